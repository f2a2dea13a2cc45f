#pragma once
// The dialogs' font: 9-point "ＭＳ Ｐゴシック", else its metric counterpart
// IPAPGothic, else any Japanese font.

#include <QFont>

namespace tabulon {

QFont DialogFont();

}  // namespace tabulon

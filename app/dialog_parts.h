#pragma once
// What every dialog of the program shares: the 9-point "ＭＳ Ｐゴシック" font (else
// its metric counterpart IPAPGothic, else any Japanese font) and the OK and
// キャンセル buttons.

#include <QFont>

class QDialog;
class QDialogButtonBox;

namespace tabulon {

QFont DialogFont();

// OK and キャンセル, connected to the dialog's accept() and reject().
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

}  // namespace tabulon

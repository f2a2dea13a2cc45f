#pragma once
// What every dialog of the program shares: the 9-point "ＭＳ Ｐゴシック" font (else
// its metric counterpart IPAPGothic, else any Japanese font) and the OK and
// キャンセル buttons.

#include <QFont>
#include <QStringList>

#include "core/column_choice.h"

class QDialog;
class QDialogButtonBox;

namespace tabulon {

QFont DialogFont();

// OK and キャンセル, connected to the dialog's accept() and reject().
QDialogButtonBox* OkCancelButtons(QDialog* dialog);

// The four entries of the format list.
QStringList FileKindLabels();

// A column entry ("1  :【value】") as a list shows it, its value read in the
// file's encoding.
QString ColumnEntryShown(const CDataFile& file, const ColumnEntry& entry);

}  // namespace tabulon

#include "app/dialog_parts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "views/japanese_font.h"

namespace tabulon {

QFont DialogFont() {
  static const QFont font = [] {
    const QString family = PGothicFamily();
    QFont f = family.isEmpty() ? QFont() : QFont(family);
    f.setPointSize(9);
    return f;
  }();
  return font;
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QStringList FileKindLabels() {
  return {QStringLiteral("自動判別"), QStringLiteral("CSV形式"), QStringLiteral("TAB形式"), QStringLiteral("Text形式")};
}

}  // namespace tabulon

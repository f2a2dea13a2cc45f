/*
 * Supplies the font, buttons and texts that several dialogs share. Text from the core arrives as
 * Shift_JIS and is converted here for display.
 */
#include "app/dialog_parts.h"

#include "views/qt_text.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "views/japanese_font.h"

namespace tabulon {

QFont DialogFont() {
  // The family is looked up on the first call and then kept; an empty answer means Qt's default
  // family at the same size.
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

QString ColumnEntryShown(const CDataFile& file, const ColumnEntry& entry) {
  if (file.encoding != TextEncoding::Utf8) return FromSjis(ColumnEntryText(entry));
  // The entry's frame from the program's words, the value put in as UTF-8.
  const QString frame = FromSjis(ColumnEntryText({entry.source, std::string()}));
  // The frame is built with an empty value, so its last "】" is the closing one. Inserting "山"
  // before it turns "1  :【】" into "1  :【山】", and a "】" inside the value cannot disturb the search.
  const int at = frame.lastIndexOf(QStringLiteral("】"));
  return frame.left(at) + QString::fromUtf8(entry.value.data(), static_cast<qsizetype>(entry.value.size())) +
         frame.mid(at);
}

}  // namespace tabulon

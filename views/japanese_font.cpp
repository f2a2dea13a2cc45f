/*
 * Chooses installed fonts for Japanese text and turns a font dialog to that script.
 */
#include "views/japanese_font.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QList>

namespace tabulon {

QString JapaneseFamily(const QStringList& preferred) {
  const QStringList families = QFontDatabase::families();
  for (const QString& f : preferred)
    if (families.contains(f)) return f;
  for (const QString& f : families)
    if (QFontDatabase::writingSystems(f).contains(QFontDatabase::Japanese)) return f;
  return QString();
}

QString PGothicFamily() {
  // Looked up once, at the first call, and kept even when empty; fonts installed later are not
  // noticed.
  static const QString family = JapaneseFamily({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                                                QStringLiteral("IPAPGothic"), QStringLiteral("IPAPゴシック")});
  return family;
}

void PreferJapaneseWriting(QFontDialog& dialog) {
  const QString japanese = QFontDatabase::writingSystemName(QFontDatabase::Japanese);
  for (QComboBox* list : dialog.findChildren<QComboBox*>()) {
    // The list is recognised by holding Qt's own name for the script; findText gives -1 for the
    // others, and the first match ends the search.
    const int at = list->findText(japanese);
    if (at >= 0) {
      list->setCurrentIndex(at);
      emit list->activated(at);  // the dialog follows the list's activation, not its index
      return;
    }
  }
}

}  // namespace tabulon

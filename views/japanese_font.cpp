#include "views/japanese_font.h"

#include <QFontDatabase>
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
  static const QString family =
      JapaneseFamily({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAPゴシック")});
  return family;
}

}  // namespace tabulon

/*
 * Picks the dialogs' 9-point font from the installed families: preferred names first, then the
 * first family that supports Japanese, then Qt's default font.
 */
#include "app/dialog_font.h"

#include <QFontDatabase>
#include <QList>
#include <QStringList>

namespace tabulon {

QFont DialogFont() {
  static const QFont font = [] {
    // Runs once, on the first call; the font database needs the GUI application to exist by then.
    const QStringList families = QFontDatabase::families();
    QString chosen;
    for (const QString& f : {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                             QStringLiteral("IPAPゴシック")}) {
      if (families.contains(f)) {
        chosen = f;
        break;
      }
    }
    if (chosen.isEmpty()) {
      for (const QString& f : families) {
        if (QFontDatabase::writingSystems(f).contains(QFontDatabase::Japanese)) {
          chosen = f;
          break;
        }
      }
    }
    QFont f = chosen.isEmpty() ? QFont() : QFont(chosen);
    f.setPointSize(9);
    return f;
  }();
  return font;
}

}  // namespace tabulon

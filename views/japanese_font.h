#pragma once
// Picks the first installed family of a preference list, else any family that
// writes Japanese; the windows ask for their fonts through it.

#include <QString>
#include <QStringList>

class QFontDialog;

namespace tabulon {

// The first of preferred that is installed, else any Japanese family; empty when
// there is none.
QString JapaneseFamily(const QStringList& preferred);

// The family standing for "ＭＳ Ｐゴシック" (IPAPGothic here), or the fallback above.
QString PGothicFamily();

// Sets a font dialog's writing system to Japanese: its list then holds the families
// that write Japanese and its sample is Japanese text, not "AaBbYyZz".
void PreferJapaneseWriting(QFontDialog& dialog);

}  // namespace tabulon

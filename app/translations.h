#pragma once
// Qt's own Japanese translations, so the standard dialogs and buttons (file
// dialogs, Yes/No, print preview, page set-up, fonts) speak the program's
// language.

#include <QByteArray>

class QObject;

namespace tabulon {

// The toolkit takes the locale of dates and sizes it shows (the file dialogs')
// from the environment when the application starts. Made before the application,
// this gives it a Japanese one; Restore, once the application exists, gives the
// environment back, so that programs started from here get the user's own.
class CJapaneseLocale {
 public:
  CJapaneseLocale();
  void Restore();

 private:
  bool m_had;
  QByteArray m_saved;
};

// Installs Qt's Japanese catalogue in the application; false when it is not
// installed on this machine (the standard texts then stay English).
bool InstallQtTranslations(QObject* owner);

}  // namespace tabulon

#pragma once
// Qt's own Japanese translations, so the standard dialogs and buttons (file
// dialogs, Yes/No, print preview, page set-up, fonts) speak the program's
// language.

class QObject;

namespace tabulon {

// Installs Qt's Japanese catalogue in the application; false when it is not
// installed on this machine (the standard texts then stay English).
bool InstallQtTranslations(QObject* owner);

}  // namespace tabulon

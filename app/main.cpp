// tabulon: the desktop program.
#include <QApplication>
#include <QScreen>

#include "app/command_icons.h"
#include "app/main_frame.h"
#include "app/tabulon_app.h"
#include "app/translations.h"
#include "core/file_io.h"
#include "core/huge_pages.h"
#include "settings/qt_settings_backend.h"

// Sets up the process and the Qt application, then hands over to CTabulonApp for the life of the
// event loop. The store is declared before app, so it is destroyed after it and stays valid for
// the whole of app's life.
int main(int argc, char** argv) {
  tabulon::PreferHugePages(argv);
  tabulon::InstallWriteSignalHandling();
  tabulon::CJapaneseLocale japanese;
  QApplication application(argc, argv);
  // The QApplication constructor must stay between the declaration of japanese and this call.
  japanese.Restore();
  QApplication::setApplicationName(QStringLiteral("Tabulon"));
  QApplication::setOrganizationName(QStringLiteral("Pelmar"));
  QApplication::setApplicationVersion(QStringLiteral(TABULON_VERSION));
  QApplication::setWindowIcon(tabulon::AppIcon());
  QApplication::setDesktopFileName(QStringLiteral("tabulon"));
  tabulon::InstallQtTranslations(&application);

  tabulon::CQtSettingsBackend store;
  tabulon::CTabulonApp app(store);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen reported, a 1280 by 1024 area stands in for placing the window.
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
  // mid(1) drops the program's own name; a failed start ends here, without the event loop or
  // ExitInstance.
  if (!app.InitInstance(QApplication::arguments().mid(1), area)) return 1;
  const int status = QApplication::exec();
  app.ExitInstance();
  return status;
}

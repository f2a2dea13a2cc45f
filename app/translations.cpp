/*
 * Makes Qt work in Japanese, first through LC_ALL while the application starts, then through the
 * default locale and the qtbase catalogue.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tabulon {

CJapaneseLocale::CJapaneseLocale() : m_had(qEnvironmentVariableIsSet("LC_ALL")), m_saved(qgetenv("LC_ALL")) {
  qputenv("LC_ALL", "ja_JP.UTF-8");
}

void CJapaneseLocale::Restore() {
  // qgetenv gives an empty array for an unset variable as well as an empty one, so m_had decides
  // between restoring and removing.
  if (m_had)
    qputenv("LC_ALL", m_saved);
  else
    qunsetenv("LC_ALL");
}

bool InstallQtTranslations(QObject* owner) {
  // What the toolkit formats by the default locale (file types among them).
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  auto* translator = new QTranslator(owner);
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    // The default locale set above stays Japanese even on this path.
    delete translator;
    return false;
  }
  // Installing does not take ownership: the translator lives as long as owner, its parent.
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace tabulon

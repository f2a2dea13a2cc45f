#pragma once
// The dialog "バージョン情報 Tabulon": version, copyright, the report on the
// machine, the launch count, and the Readme and home page buttons.

#include <QDialog>

#include "app/dialog_port.h"
#include "settings/reg_store.h"
#include "core/ports.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tabulon {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  // report: the system report (CSysInfo::Report), given so the tests need not
  // read the machine; store: the settings, for the home page.
  CAboutDlg(int launches, const QString& startDirectory, const QString& report, ISettingsBackend& store,
            IUiDialogs& dialogs, IMessagePort& messages, QWidget* parent = nullptr);

  QLabel* Version() const { return m_version; }
  QLabel* Copyright() const { return m_copyright; }
  QLabel* Launches() const { return m_launches; }
  QPlainTextEdit* Report() const { return m_report; }
  QPushButton* ReadmeButton() const { return m_readme; }
  QPushButton* HomePageButton() const { return m_homePage; }

  // Where Readme.txt is looked for, in order: the start directory, the installed
  // data folder, beside the program, the source tree.
  static QStringList ReadmeCandidates(const QString& startDirectory);
  // The maker's home page: the setting "HomePage" in store, else the built-in address.
  static QString HomePage(ISettingsBackend& store);

 private:
  void Open(const QString& shown, const QUrl& url, bool exists);

  IUiDialogs& m_dialogs;
  IMessagePort& m_messages;
  QString m_startDirectory;
  QLabel* m_version;
  QLabel* m_copyright;
  QLabel* m_launches;
  QPlainTextEdit* m_report;
  QPushButton* m_readme;
  QPushButton* m_homePage;
};

}  // namespace tabulon

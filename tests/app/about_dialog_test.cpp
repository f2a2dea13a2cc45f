// The about box.

#include "main_window_fixture.h"

using namespace tabulon;
using namespace tabulon::test;

// Checks the about box by opening it with the main window's command and working its buttons from
// inside. Each test sets dialogs.modal before RunCommand, because the steps have to run while the
// box is open. The fixture records what happens: dialogs.opened holds the addresses asked for,
// messages.errors the reported failures, and dialogs.openSucceeds sets how an opening ends.
class AboutDialogTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  // Qt Test calls init before and cleanup after every test function, so each starts with a new
  // window.
  void init() { QVERIFY(SetUpWindow()); }
  void cleanup() { TearDownWindow(); }

  // The home page comes from the settings store when it names one.
  void homePageComesFromTheSettings() {
    // Asked before the store has a HomePage value, so this is the built-in address.
    QCOMPARE(CAboutDlg::HomePage(store), QStringLiteral(TABULON_HOMEPAGE_FOR_TEST));
    store.SetText("HomePage", "https://example.test/tabulon/");
    dialogs.modal = [&](QDialog& d) {
      dynamic_cast<CAboutDlg&>(d).HomePageButton()->click();
      d.accept();
    };
    frame->RunCommand(cmd::About);
    QCOMPARE(dialogs.opened.last(), QUrl(QStringLiteral("https://example.test/tabulon/")));
  }

  void aboutBoxShowsVersionReportAndOpensItsFiles() {
    // The figures count 1,024,000 bytes as one MB: 2147483648 / 1024 / 1000 is 2097.152, shown as
    // 2097.2.
    QCOMPARE(CSysInfo::PhysicalText(2147483648ull), QStringLiteral("物理メモリ : 2097.2 MB"));
    QCOMPARE(CSysInfo::PhysicalText(8ull << 30), QStringLiteral("物理メモリ : 8388.6 MB"));  // past 32 bits
    QCOMPARE(CSysInfo::FreeText(1024000), QStringLiteral("空きメモリ : 1.0 MB"));
    QCOMPARE(CSysInfo::DiskText(QLatin1Char('?'), 0), QStringLiteral("ドライブ ? の空きDisk容量 : 0.00 GB"));
    const QString report = CSysInfo::Report();
    QVERIFY(report.startsWith(QStringLiteral(" Computer Name: ")));
    QCOMPARE(report.count(QStringLiteral("\r\n")), 5);
    QVERIFY(report.contains(QStringLiteral("\r\n 物理メモリ : ")));
    QVERIFY(report.contains(QStringLiteral(" MB    空きメモリ : ")));

    app->options.Mode1 = 5;
    app->startDirectory = tmp.path().toStdString();
    Write(Path("Readme.txt"), "readme\r\n");
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CAboutDlg&>(d);
      Screenshot(&dialog, QStringLiteral("about"));
      QCOMPARE(dialog.windowTitle(), QStringLiteral("バージョン情報 Tabulon"));
      QCOMPARE(dialog.Version()->text(), QStringLiteral("ver " TABULON_VERSION_FOR_TEST));
      // The 5 is the Mode1 set above; the closing bracket is the full-width one.
      QCOMPARE(dialog.Launches()->text(), QStringLiteral("(5）"));
      QCOMPARE(dialog.Copyright()->text(), QStringLiteral("Copyright (C) 2026 Pelmar"));
      QVERIFY(dialog.Report()->toPlainText().startsWith(QStringLiteral(" Computer Name: ")));
      dialog.ReadmeButton()->click();
      QCOMPARE(dialogs.opened.last(), QUrl::fromLocalFile(Path("Readme.txt")));
      dialog.HomePageButton()->click();
      QCOMPARE(dialogs.opened.last(), QUrl(CAboutDlg::HomePage(store)));
      dialogs.openSucceeds = false;
      dialog.ReadmeButton()->click();
      QCOMPARE(messages.errors.last(),
               QStringLiteral("表示ファイル<%1>が起動出来ませんでした。(0)").arg(Path("Readme.txt")));
      dialog.accept();
    };
    frame->RunCommand(cmd::About);
    // The readme, the home page and the failed readme: an opening that fails is recorded too.
    QCOMPARE(dialogs.opened.size(), 3);
    // Without one in the start directory, the Readme shipped with the program opens.
    QFile::remove(Path("Readme.txt"));
    dialogs.openSucceeds = true;
    dialogs.modal = [&](QDialog& d) { dynamic_cast<CAboutDlg&>(d).ReadmeButton()->click(); };
    frame->RunCommand(cmd::About);
    QVERIFY(dialogs.opened.last().toLocalFile().endsWith(QStringLiteral("Readme.txt")));
    // The copy in the start directory has been removed, so a path that exists must be a different
    // Readme.txt.
    QVERIFY(QFileInfo::exists(dialogs.opened.last().toLocalFile()));
  }
};

// A Q_OBJECT class defined in a source file needs its generated .moc included after it, as below.
TABULON_WINDOW_TEST_MAIN(AboutDialogTest)

#include "about_dialog_test.moc"

// The directory comparison dialog and its runs.

#include "main_window_fixture.h"

using namespace tabulon;
using namespace tabulon::test;

// Runs directory comparisons from their dialog and checks the messages, the report and what
// remains loaded. Files are written into two folders under the temporary directory, and files of
// the same name are compared. The runs start in three ways: by a button in the open dialog, by a
// condition file that asks for an automatic run, and by a button with a cancel queued beforehand.
// The last test needs no directory run: it places a summary's text in the view and checks where
// the next report begins.
class DirSearchDialogTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(SetUpWindow()); }
  void cleanup() { TearDownWindow(); }

  void directoryRunFromTheDialogMatchesTheCommandLine() {
    QDir(tmp.path()).mkpath(QStringLiteral("da"));
    QDir(tmp.path()).mkpath(QStringLiteral("db"));
    // x.csv is the only name in both folders. y.csv has no counterpart in db, and skip.txt does
    // not match the pattern *.csv.
    Write(Path("da/x.csv"), "same\r\nonly a\r\n");
    Write(Path("db/x.csv"), "same\r\nonly b\r\n");
    Write(Path("da/y.csv"), "no counterpart\r\n");
    Write(Path("da/skip.txt"), "not listed\r\n");
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CDirSearchDlg&>(d);
      Screenshot(&dialog, QStringLiteral("directory-comparison"));
      QCOMPARE(dialog.windowTitle(), QStringLiteral("ディレクトリ比較"));
      // Input checks first, in their order.
      dialog.Button(dir_ctl::ExtractDifferences)->click();
      // Each click stops at the first check that fails, so the input is corrected one step at a
      // time to reach the next message: folder A, folder B, equal folders, a folder that does not
      // exist, then the pattern.
      QCOMPARE(messages.errors.last(), QStringLiteral("ディレクトリＡを入力して下さい。"));
      QVERIFY(!dialog.Folder(1)->TakeDropped(Path("da/x.csv")));  // a file is refused
      QVERIFY(dialog.Folder(1)->TakeDropped(Path("da")));
      dialog.Button(dir_ctl::ExtractDifferences)->click();
      QCOMPARE(messages.errors.last(), QStringLiteral("ディレクトリＢを入力して下さい。"));
      QVERIFY(dialog.Folder(2)->TakeDropped(Path("da")));
      dialog.Button(dir_ctl::ExtractDifferences)->click();
      QCOMPARE(messages.errors.last(), QStringLiteral("ディレクトリＡとＢは異なるディレクトリを入力して下さい。"));
      dialog.Folder(2)->setText(Path("nosuch"));
      dialog.Button(dir_ctl::ExtractDifferences)->click();
      QCOMPARE(messages.errors.last(),
               QStringLiteral("ディレクトリ(%1)が見つからないか、読み込めません。").arg(Path("nosuch")));
      // This is the answer the folder chooser will give, so it is set before the button that opens
      // it.
      dialogs.folder = Path("db");
      dialog.Button(dir_ctl::ChooseFolderB)->click();  // the folder chooser
      QCOMPARE(dialog.Folder(2)->text(), Path("db"));
      dialog.Pattern()->clear();
      dialog.Button(dir_ctl::ExtractDifferences)->click();
      QCOMPARE(messages.errors.last(), QStringLiteral("検索ファイル名を入力して下さい。"));
      dialog.Pattern()->setText(QStringLiteral("*.csv"));
      dialog.Button(dir_ctl::Simple)->click();  // simple matching cannot be switched off
      QVERIFY(dialog.Button(dir_ctl::Simple)->isChecked());
      messages.errors.clear();
      // The run takes place inside this click, with the dialog still open. The reject that follows
      // ends the modal callback and lets the command return.
      dialog.Button(dir_ctl::ExtractDifferences)->click();
      QVERIFY(messages.errors.isEmpty());
      dialog.reject();
    };
    Click(cmd::DirectoryComparison);
    QCOMPARE(messages.infos.size(), 1);  // the summary
    QCOMPARE(app->options.SIMPLE, 1);
    QCOMPARE(app->dir.DIRFILE, std::string("*.csv"));  // kept for the next opening and for saving

    // The same folders and pattern go to the command line, so the two reports must agree apart
    // from what Masked hides.
    QCOMPARE(Masked(ViewText()), Masked(CliReport({QStringLiteral("--dir"), Path("da"), Path("db"),
                                                   QStringLiteral("--set"), QStringLiteral("DIRFILE=*.csv")})));

    // Reopened: the folders and pattern are still there.
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CDirSearchDlg&>(d);
      QCOMPARE(dialog.Folder(1)->text(), Path("da"));
      QCOMPARE(dialog.Pattern()->text(), QStringLiteral("*.csv"));
      dialog.reject();
    };
    Click(cmd::DirectoryComparison);
  }

  void directoryRunStartsByItselfFromAConditionFile() {
    QDir(tmp.path()).mkpath(QStringLiteral("ea"));
    QDir(tmp.path()).mkpath(QStringLiteral("eb"));
    Write(Path("ea/t.txt"), "same\r\nonly a\r\n");
    Write(Path("eb/t.txt"), "same\r\n");
    Write(Path("auto.cif"), "DIRSEARCH1=" + Path("ea").toStdString() + "\r\nDIRSEARCH2=" + Path("eb").toStdString() +
                                "\r\nDIRFILE=*.txt\r\nINFOUT=FALSE\r\nAUTOEXEC=1\r\nADIREXEC=1\r\nAMATCH=1\r\n");
    messages.answers = {true};
    int shown = 0;
    // The run starts from a queued click, not from this callback. QTRY_VERIFY keeps the event loop
    // turning until the summary arrives, and only then is the dialog closed.
    dialogs.modal = [&](QDialog& d) {
      ++shown;
      d.show();  // the queued click runs once the dialog is on screen
      QTRY_VERIFY(messages.infos.size() == 1);
      d.reject();
    };
    frame->ApplyCondition(Path("auto.cif"));
    QCOMPARE(shown, 1);
    // AMATCH=1 selects the extraction of agreements, and the question says so before the run. The
    // report then has the shared line and not the line only A holds.
    QVERIFY(messages.questions.last().endsWith(QStringLiteral("（ディレクトリ比較＆一致を抽出）")));
    QVERIFY(ViewText().contains(QStringLiteral("[same]")));  // agreements
    QVERIFY(!ViewText().contains(QStringLiteral("[only a]")));
    QCOMPARE(app->options.AUTOEXEC, 0);
  }

  void cancelDuringADirectoryRun() {
    QDir(tmp.path()).mkpath(QStringLiteral("ca"));
    QDir(tmp.path()).mkpath(QStringLiteral("cb"));
    std::string big;
    // Twenty thousand lines a file give the run enough work to be still under way when the queued
    // cancel comes.
    for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\r\n";
    for (const char* name : {"ca/1.txt", "ca/2.txt", "cb/1.txt", "cb/2.txt"}) Write(Path(QString::fromUtf8(name)), big);
    messages.fallback = true;  // "中止します。よろしいですか？" -> Yes
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CDirSearchDlg&>(d);
      dialog.Folder(1)->setText(Path("ca"));
      dialog.Folder(2)->setText(Path("cb"));
      // The timer is queued before the click because the click does not return until the run ends.
      // It fires when the run lets events through, and by then the progress window must be
      // visible.
      QTimer::singleShot(0, frame, [this] {
        auto* progress = frame->findChild<CMsgDlg*>();
        QVERIFY(progress && progress->isVisible());
        for (auto* b : progress->findChildren<QPushButton*>())
          if (b->text() == QStringLiteral("中止")) b->click();
      });
      dialog.Button(dir_ctl::ExtractAgreements)->click();
      dialog.reject();
    };
    Click(cmd::DirectoryComparison);
    QVERIFY(messages.questions.contains(QStringLiteral("中止します。\nよろしいですか？")));
    // The summary still follows a cancel, counting only the files finished.
    QCOMPARE(messages.infos.size(), 1);
    // The cancel comes during the first file, so no file and no line counts as finished.
    QVERIFY(messages.infos.first().contains(QStringLiteral("0ファイルの0行のチェック後")));
    QVERIFY(app->fileA.path.empty() && app->fileB.path.empty());
  }

  void aReportAfterADirectorySummaryStartsOnItsOwnLine() {
    frame->View()->Clear();
    frame->View()->Append(Sjis("ディレクトリマッチングが終了しました。\n\n2026/12/17 10:00:00->2026/12/17 10:00:01"));
    // The text appended above has no final line break, which is the state the next report must
    // cope with.
    QVERIFY(frame->View()->EndsInsideLine());
    LoadPair("k,1\r\n", "k,2\r\n");
    messages.answers = {false};  // keep the text
    Click(cmd::ExtractDifferences);
    const QStringList lines = frame->View()->toPlainText().split(QLatin1Char('\n'));
    // indexOf matches whole entries. Had the report been joined to the timestamp, that line would
    // not be found and at would be -1.
    const qsizetype at = lines.indexOf(QStringLiteral("2026/12/17 10:00:00->2026/12/17 10:00:01"));
    QVERIFY(at >= 0);
    QVERIFY(lines[at + 1].startsWith(QStringLiteral("# <")));
    frame->View()->Clear();
    QVERIFY(!frame->View()->EndsInsideLine());
  }
};

TABULON_WINDOW_TEST_MAIN(DirSearchDialogTest)

#include "dir_search_dialog_test.moc"

// Choosing, dropping, loading, reloading and releasing the data files, and the file dialogs.

#include "main_window_fixture.h"

using namespace tabulon;
using namespace tabulon::test;

class DataFilesTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(SetUpWindow()); }
  void cleanup() { TearDownWindow(); }

  void fileDialogsTellTypesWithoutReadingFiles() {
    // A FIFO nobody writes to: reading it to tell its type would never return, as
    // reading /proc/kmsg does not. Done in a child, so that a hang fails the test.
    const QString fifo = Path("nobody-writes");
    QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
    QFileDialog dialog;
    PrepareFileDialog(dialog);
    QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(dialog.width() >= 820);
    // The type database is loaded here first, so that the child finds it ready.
    QCOMPARE(dialog.iconProvider()->type(QFileInfo(tmp.path())), QStringLiteral("フォルダー"));
    dialog.iconProvider()->type(QFileInfo(Path("x.csv")));
    const pid_t child = ::fork();
    if (child == 0) {
      const QString type = dialog.iconProvider()->type(QFileInfo(fifo));
      dialog.iconProvider()->icon(QFileInfo(fifo));
      ::_exit(type.isEmpty() ? 1 : 0);
    }
    int status = -1;
    for (int i = 0; i < 100 && ::waitpid(child, &status, WNOHANG) == 0; ++i) QTest::qWait(50);
    if (::waitpid(child, &status, WNOHANG) == 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      QFAIL("telling a FIFO's type blocked");
    }
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  // A load's first half second has only the wait cursor; past it, the progress
  // window with its cancel, which calls the load off, and nothing is left up.
  void aLongLoadShowsTheProgressWindowAndItsCancel() {
    frame->BeginWait();
    QVERIFY(frame->KeepLoading("/data/big.csv", 10, 100));
    QVERIFY(frame->findChild<CMsgDlg*>() == nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QTest::qWait(600);
    QVERIFY(frame->KeepLoading("/data/big.csv", 20, 100));
    auto* progress = frame->findChild<CMsgDlg*>();
    QVERIFY(progress && progress->isVisible());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);  // its cancel takes clicks
    Screenshot(progress, QStringLiteral("load-progress"));
    messages.answers = {true};
    progress->AskCancel();
    QVERIFY(!frame->KeepLoading("/data/big.csv", 30, 100));
    frame->EndWait();
    QVERIFY(frame->findChild<CMsgDlg*>() == nullptr);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void fileDialogsStartInAFolderThatExists() {
    app->options.DIR = ".\\";  // the Windows default names no folder here
    frame->RunCommand(cmd::ReadConditions);
    QCOMPARE(dialogs.lastDir, QDir::currentPath());
    app->options.DIR = tmp.path().toStdString();
    frame->RunCommand(cmd::OpenText);
    QCOMPARE(dialogs.lastDir, tmp.path());
  }

  void dropsPresetTheirTarget() {
    Write(Path("x.csv"), "a\r\n");
    Write(Path("y.csv"), "b\r\n");
    Write(Path("z.csv"), "c\r\n");
    Write(Path("c.CIF"), "UPP=0\r\n");
    frame->DropFiles({Path("x.csv"), Path("y.csv")});
    QCOMPARE(dialogs.dropPresets, (QList<int>{0, 1}));
    QCOMPARE(QString::fromStdString(app->fileA.path), Path("x.csv"));
    QCOMPARE(QString::fromStdString(app->fileB.path), Path("y.csv"));
    dialogs.dropPresets.clear();
    dialogs.dropAnswers = {-1};  // Cancel: the next name still comes
    frame->DropFiles({Path("z.csv"), Path("c.CIF")});
    QCOMPARE(dialogs.dropPresets, (QList<int>{0, 2}));
    QCOMPARE(app->options.UPP, 0);  // the condition file was applied
    dialogs.dropPresets.clear();
    frame->DropFiles({Path("z.csv")});
    QCOMPARE(dialogs.dropPresets, QList<int>{0});
  }

  void dropDialogLooksRight() {
    DropOptDlg dialog(frame);
    dialog.fileName = Path("データ.csv");
    dialog.target = DropOptDlg::kFileB;
    dialog.ToControls();
    dialog.show();
    Screenshot(&dialog, QStringLiteral("drop-dialog"));
    dialog.FromControls();
    QCOMPARE(dialog.target, int(DropOptDlg::kFileB));
  }

  void aFileThatCannotBeOpenedIsReported() {
    dialogs.dataFile = ChosenDataFile{Path("missing.csv"), 0};
    frame->Action(cmd::ChooseFileA)->trigger();
    QCOMPARE(messages.errors,
             QStringList{Path("missing.csv") + QStringLiteral(" ファイルがオープン出来ませんでした。")});
    QVERIFY(frame->Bar()->Field(ctl::FileNameA)->text().isEmpty());
  }

  void reloadShowsEachFileAsIfLoadedOneAfterTheOther() {
    // Both files load at once; the bar, the column reset and a failure come out as
    // they would one file after the other.
    LoadPair("a,b,c\r\nd,e,f\r\n", "x,y\r\nz,w\r\nq,r\r\n");
    app->options.LOADCLEAR = 1;
    app->options.KEYCOL = "2";
    app->options.DATACOL = "3";
    frame->ShowColumnTexts("2", "3");
    Write(Path("a.csv"), "a,b,c,d\r\n");
    Write(Path("b.csv"), "x\r\ny\r\n");
    frame->RunCommand(cmd::Reload);
    const auto field = [&](int id) { return frame->Bar()->Field(id)->text(); };
    QCOMPARE(field(ctl::FileNameA), QStringLiteral("a.csv"));
    QCOMPARE(field(ctl::RecordsA), QStringLiteral("1"));
    QCOMPARE(field(ctl::ColumnsA), QStringLiteral("4"));
    QCOMPARE(field(ctl::FileNameB), QStringLiteral("b.csv"));
    QCOMPARE(field(ctl::RecordsB), QStringLiteral("2"));
    QCOMPARE(field(ctl::ColumnsB), QStringLiteral("1"));
    QCOMPARE(field(ctl::KeyColumns), QStringLiteral("全項目"));
    QCOMPARE(field(ctl::CompareColumns), QStringLiteral("全項目"));
    frame->resize(750, 530);  // the window's default size
    frame->show();
    QCoreApplication::processEvents();
    Screenshot(frame, QStringLiteral("main-window-reloaded"));
    QCOMPARE(app->options.KEYCOL, AllColumnsText());
    QCOMPARE(app->options.DATACOL, AllColumnsText());
    QVERIFY(messages.errors.isEmpty());
    QCOMPARE(QApplication::overrideCursor(), nullptr);  // the wait cursor is gone again

    QFile::remove(Path("b.csv"));
    frame->RunCommand(cmd::Reload);
    QCOMPARE(messages.errors, QStringList{Path("b.csv") + QStringLiteral(" ファイルがオープン出来ませんでした。")});
    QCOMPARE(field(ctl::RecordsA), QStringLiteral("1"));
    QCOMPARE(app->fileB.recordCount, 0);
  }

  void releaseClearsFieldsAndRefusesExtraction() {
    LoadPair("a\r\n", "b\r\n");
    frame->Action(cmd::ReleaseFiles)->trigger();
    QVERIFY(frame->Bar()->Field(ctl::FileNameA)->text().isEmpty());
    QVERIFY(app->fileA.path.empty());
    Click(cmd::ExtractDifferences);
    QCOMPARE(messages.errors.last(), QStringLiteral("ファイル名を全て入力して下さい。"));
  }

  void choosingAFileClearsTheResultEvenWhenCancelled() {
    frame->View()->Append(Sjis("古い結果\n"));
    frame->View()->FlushPending();
    messages.answers = {false};
    frame->Action(cmd::ChooseFileA)->trigger();  // keep the edits: nothing happens
    QVERIFY(!ViewText().isEmpty());
    messages.answers = {true};
    frame->Action(cmd::ChooseFileA)->trigger();  // discard, then Cancel in the file dialog
    QVERIFY(ViewText().isEmpty());
    Write(Path("chosen.csv"), "a\tb\r\n");
    dialogs.dataFile = ChosenDataFile{Path("chosen.csv"), 2};
    frame->Action(cmd::ChooseFileB)->trigger();
    QCOMPARE(app->fileB.kind, 2);
    QCOMPARE(frame->Bar()->Field(ctl::ColumnsB)->text(), QStringLiteral("2"));
    QCOMPARE(frame->Bar()->Field(ctl::EncodingB)->text(), QStringLiteral("SJIS"));
    // The encoding chosen with the file: plain ASCII read as UTF-8 when asked.
    dialogs.dataFile = ChosenDataFile{Path("chosen.csv"), 2, 2};
    frame->Action(cmd::ChooseFileB)->trigger();
    QCOMPARE(app->fileB.code, 2);
    QCOMPARE(frame->Bar()->Field(ctl::EncodingB)->text(), QStringLiteral("UTF-8"));
  }
};

TABULON_WINDOW_TEST_MAIN(DataFilesTest)

#include "data_files_test.moc"

// Writing and reading condition files from the window.

#include "main_window_fixture.h"

using namespace tabulon;
using namespace tabulon::test;

// Takes the conditions of a comparison through a file and back. The first test sets options
// directly, writes them with the write dialog, looks at the file's text, then overwrites the
// options and reads the file through the window to see the old values return. The second covers
// the file name typed into the dialog. Answers to the file choosers and questions have to be in
// place before RunCommand, because the dialogs open inside it.
class ConditionFilesTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(SetUpWindow()); }
  void cleanup() { TearDownWindow(); }

  void conditionsSavedFromTheWindowComeBack() {
    LoadPair("k,a,b\r\n", "k,b,a\r\n");
    app->options.KEYCOL = "1";
    app->options.DATACOL = "2,3";
    app->fileB.columnOrder = {1, 3, 2};
    app->options.UPP = 0;
    app->options.EXPENT = "x*";
    app->options.EXECMODE = 2;
    dialogs.saveFile = Path("saved.cif");
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CCtlWriteOpt&>(d);
      Screenshot(&dialog, QStringLiteral("write-options"));
      QVERIFY(dialog.Group(1140)->isChecked());
      QVERIFY(!dialog.Group(1131)->isChecked());  // no directories named
      dialog.Group(1131)->click();
      QVERIFY(!dialog.Group(1131)->isChecked());  // and it cannot be chosen
      // These four choices depend on radio button 1134: they are disabled until it is chosen and
      // enabled right after.
      for (int id : {1135, 1136, 1040, 1042}) QVERIFY(!dialog.Radio(id)->isEnabled());
      dialog.Radio(1134)->click();
      for (int id : {1135, 1136, 1040, 1042}) QVERIFY(dialog.Radio(id)->isEnabled());
      dialog.Radio(1042)->click();
      dialog.accept();
      // Accepting without a file name gives the message and leaves the dialog open, so its result
      // is still Rejected.
      QCOMPARE(messages.errors.last(), QStringLiteral("書き込みファイルを指定して下さい。"));
      QCOMPARE(dialog.result(), int(QDialog::Rejected));
      dialog.BrowseButton()->click();
      QCOMPARE(dialog.NameEdit()->text(), Path("saved.cif"));
      dialog.accept();
    };
    frame->RunCommand(cmd::WriteConditions);
    QCOMPARE(app->options.AUTOEXEC, 0);  // the file asks for the run, the program does not
    QCOMPARE(app->options.AMATCH, 1);
    // The file is read in binary so that its \r\n line ends reach the checks below unchanged.
    std::ifstream in(Path("saved.cif").toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const QString written = FromSjis(text.str());
    QVERIFY(written.startsWith(QStringLiteral("* Tabulon専用制御ファイル\r\n* 更新日=")));
    // Each text begins and ends with a line break, so it matches a whole line only: KEYCOL=1 would
    // not be found in KEYCOL=1,2.
    for (const char* line : {"\r\nKEYCOL=1\r\n", "\r\nSORT2=1,3,2\r\n", "\r\nAUTOEXEC=1\r\n", "\r\nAMATCH=1\r\n"})
      QVERIFY2(written.contains(QString::fromUtf8(line)), line);
    QVERIFY(!written.contains(QStringLiteral("DIRSEARCH1=")));

    // Everything back to other values, then the file read through the window.
    app->options.KEYCOL = app->options.DATACOL = AllColumnsText();
    app->fileB.columnOrder.clear();
    app->options.UPP = 1;
    app->options.EXPENT.clear();
    app->options.EXECMODE = 0;
    dialogs.openFile = Path("saved.cif");
    // The file holds AUTOEXEC=1, so reading it asks about the run. Answering no leaves just the
    // options to compare.
    messages.answers = {false};  // no automatic run now
    frame->RunCommand(cmd::ReadConditions);
    QCOMPARE(app->options.KEYCOL, std::string("1"));
    QCOMPARE(app->options.DATACOL, std::string("2,3"));
    QCOMPARE(app->fileB.columnOrder, (std::vector<std::int32_t>{1, 3, 2}));
    QCOMPARE(app->options.UPP, 0);
    QCOMPARE(app->options.EXPENT, std::string("x*"));
    QCOMPARE(app->options.EXECMODE, 2);
    QCOMPARE(frame->Bar()->Field(ctl::CompareColumns)->text(), QStringLiteral("2,3"));
    QVERIFY(messages.questions.last().startsWith(QStringLiteral("自動実行オプションが指定されています。")));

    // Cancel writes nothing.
    std::filesystem::remove(Path("saved.cif").toStdString());
    // The file was removed first, so finding none afterwards shows that the cancelled command
    // wrote nothing.
    dialogs.modal = [](QDialog& d) { d.reject(); };
    frame->RunCommand(cmd::WriteConditions);
    QVERIFY(!QFileInfo::exists(Path("saved.cif")));
  }

  void conditionNamesTypedWithoutExtensionGetIt() {
    // A name without an extension gets .cif, while kept.txt stays as typed.
    for (const auto& [typed, written] : {std::pair{QStringLiteral("typed"), QStringLiteral("typed.cif")},
                                         std::pair{QStringLiteral("kept.txt"), QStringLiteral("kept.txt")}}) {
      // typed is captured by name because a structured binding cannot be captured through a plain
      // & before C++20.
      dialogs.modal = [&, typed = typed](QDialog& d) {
        auto& dialog = dynamic_cast<CCtlWriteOpt&>(d);
        dialog.NameEdit()->setText(Path(typed));
        dialog.accept();
      };
      frame->RunCommand(cmd::WriteConditions);
      QVERIFY2(QFileInfo::exists(Path(written)), qPrintable(written));
    }
    QVERIFY(!QFileInfo::exists(Path("typed")));
    dialogs.modal = nullptr;
  }
};

TABULON_WINDOW_TEST_MAIN(ConditionFilesTest)

#include "condition_files_test.moc"

// The options dialog.

#include "main_window_fixture.h"

using namespace tabulon;
using namespace tabulon::test;

// Runs the options command three times against one started window and compares the stored options
// after each run. A callback placed in dialogs.modal before each command plays the user, working
// the dialog's controls and ending it with reject or accept. The runs build on each other: the
// first leaves the options unchanged, the second stores them, and the third starts from what the
// second stored, so their order matters.
class OptionDialogTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(SetUpWindow()); }
  void cleanup() { TearDownWindow(); }

  void optionsDialogMapsListsAndStoresOnlyOnOk() {
    // A reference, so later reads see what the dialog stored; the copy in before keeps the
    // starting values.
    CAppOptions& o = app->options;
    o.MAXOUTNUM = 65535;
    o.FILENUM = 250;  // possible from a condition file
    o.VIEWAPL = "/usr/bin/old-viewer";
    o.UPP = 1;
    const CAppOptions before = o;
    // QVERIFY and QCOMPARE return on failure, which here leaves only this callback; the test
    // function itself carries on after RunCommand.
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<COptionDlg&>(d);
      Screenshot(&dialog, QStringLiteral("options"));
      QCOMPARE(dialog.windowTitle(), QStringLiteral("オプション設定"));
      // 65535 is shown as the entry 50000, and accepting that entry untouched in the second run
      // still leaves 65535 stored.
      QCOMPARE(dialog.Combo(option_ctl::ScreenLines)->currentText(), QStringLiteral("50000"));
      // 250 is not among the choices, so 1000 is shown. Cancel leaves 250 stored, while OK
      // replaces it with 1000.
      QCOMPARE(dialog.Combo(option_ctl::ViewerRows)->currentText(), QStringLiteral("1000"));
      // The lists as they have always read, from the option table's choices.
      const auto items = [&](int id) {
        QStringList out;
        for (int i = 0; i < dialog.Combo(id)->count(); ++i) out << dialog.Combo(id)->itemText(i);
        return out;
      };
      QCOMPARE(items(option_ctl::ViewerRows), QStringList({"100", "1000", "5000", "10000", "ALL"}));
      QCOMPARE(items(option_ctl::DetailRows), QStringList({"100", "1000", "5000", "10000", "ALL"}));
      QCOMPARE(items(option_ctl::ScreenLines), QStringList({"1000", "5000", "10000", "50000"}));
      QCOMPARE(items(option_ctl::CommentKind), QStringList({"なし", "＃", "＠", "！", "＊"}));
      dialog.Button(option_ctl::CaseSensitive)->click();  // untick UPP
      dialog.reject();
    };
    frame->RunCommand(cmd::Options);
    QCOMPARE(o.UPP, before.UPP);  // Cancel keeps everything
    QCOMPARE(o.FILENUM, 250);

    dialogs.folder = Path("");
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<COptionDlg&>(d);
      QVERIFY(dialog.Combo(option_ctl::ViewerRows)->isEnabled());
      QVERIFY(!dialog.Edit(option_ctl::ProgramPath)->isEnabled());
      QVERIFY(!dialog.Button(option_ctl::ChooseProgram)->isEnabled());
      dialog.Button(option_ctl::CaseSensitive)->click();
      dialog.Button(option_ctl::ViewerProgram)->click();  // a program of one's own
      QVERIFY(!dialog.Combo(option_ctl::ViewerRows)->isEnabled());
      QVERIFY(dialog.Edit(option_ctl::ProgramPath)->isEnabled());
      QVERIFY(!dialog.Button(option_ctl::CaseSensitive)->isChecked());  // the other choices stay
      dialog.Edit(option_ctl::ProgramPath)->clear();
      // With the program name empty, accept reports an error and the result stays Rejected, so the
      // same dialog can be corrected and accepted again below.
      dialog.accept();
      QCOMPARE(messages.errors.last(), QStringLiteral("外部プログラム名を入力して下さい。"));
      QCOMPARE(dialog.result(), int(QDialog::Rejected));
      dialog.Edit(option_ctl::ProgramPath)->setText(QStringLiteral("/usr/bin/viewer"));
      dialog.Button(option_ctl::ViewerAssociated)->click();       // then the associated application after all
      // Index 2 is stored twice over: as the number 2 in COMENT and as the half-width "@" in CHAR,
      // though the list shows the full-width sign.
      dialog.Combo(option_ctl::CommentKind)->setCurrentIndex(2);  // "＠"
      dialog.Combo(option_ctl::NullKind)->setCurrentIndex(1);
      dialog.Button(option_ctl::ChooseFolder)->click();  // the folder chooser
      QCOMPARE(dialog.Edit(option_ctl::BaseFolder)->text(), Path(""));
      dialog.Button(option_ctl::OnMemory)->click();  // ONMEMORY off with no file named: no message
      dialog.accept();
    };
    // Emptied first so that the isEmpty check below covers this run alone.
    messages.infos.clear();
    frame->RunCommand(cmd::Options);
    QCOMPARE(o.UPP, 0);
    QCOMPARE(o.VIEWPRG, 1);
    QCOMPARE(o.VIEWAPL, std::string());  // cleared with the associated application
    QCOMPARE(o.MAXOUTNUM, 65535);
    QCOMPARE(o.FILENUM, 1000);
    QCOMPARE(o.COMENT, 2);
    QCOMPARE(o.CHAR, std::string("@"));
    QCOMPARE(o.NULL_, 1);
    QCOMPARE(o.ONMEMORY, 0);
    QCOMPARE(o.DIR, Path("").toStdString());
    QVERIFY(messages.infos.isEmpty());

    // With a pair loaded, changing ONMEMORY now brings the reload message that the second run had
    // to do without.
    LoadPair("a\r\n", "b\r\n");
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<COptionDlg&>(d);
      dialog.Button(option_ctl::OnMemory)->click();         // back on, with files named
      dialog.Button(option_ctl::WriteConditions)->click();  // and saving conditions off
      dialog.accept();
    };
    frame->RunCommand(cmd::Options);
    QCOMPARE(messages.infos.last(), QStringLiteral("オンメモリ解析が変更されました。再読込して下さい。"));
    QCOMPARE(o.ONMEMORY, 1);
    QCOMPARE(o.CTLWRITE, 0);
  }
};

TABULON_WINDOW_TEST_MAIN(OptionDialogTest)

#include "option_dialog_test.moc"

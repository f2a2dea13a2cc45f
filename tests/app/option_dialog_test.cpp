// The options dialog.

#include "main_window_fixture.h"

using namespace tabulon;
using namespace tabulon::test;

class OptionDialogTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(SetUpWindow()); }
  void cleanup() { TearDownWindow(); }

  void optionsDialogMapsListsAndStoresOnlyOnOk() {
    CAppOptions& o = app->options;
    o.MAXOUTNUM = 65535;
    o.FILENUM = 250;  // possible from a condition file
    o.VIEWAPL = "/usr/bin/old-viewer";
    o.UPP = 1;
    const CAppOptions before = o;
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<COptionDlg&>(d);
      Screenshot(&dialog, QStringLiteral("options"));
      QCOMPARE(dialog.windowTitle(), QStringLiteral("オプション設定"));
      QCOMPARE(dialog.Combo(1106)->currentText(), QStringLiteral("50000"));
      QCOMPARE(dialog.Combo(1100)->currentText(), QStringLiteral("1000"));
      dialog.Button(1006)->click();  // untick UPP
      dialog.reject();
    };
    frame->RunCommand(cmd::Options);
    QCOMPARE(o.UPP, before.UPP);  // Cancel keeps everything
    QCOMPARE(o.FILENUM, 250);

    dialogs.folder = Path("");
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<COptionDlg&>(d);
      QVERIFY(dialog.Combo(1100)->isEnabled());
      QVERIFY(!dialog.Edit(1127)->isEnabled());
      QVERIFY(!dialog.Button(1116)->isEnabled());
      dialog.Button(1006)->click();
      dialog.Button(1114)->click();  // a program of one's own
      QVERIFY(!dialog.Combo(1100)->isEnabled());
      QVERIFY(dialog.Edit(1127)->isEnabled());
      QVERIFY(!dialog.Button(1006)->isChecked());  // the other choices stay
      dialog.Edit(1127)->clear();
      dialog.accept();
      QCOMPARE(messages.errors.last(), QStringLiteral("外部プログラム名を入力して下さい。"));
      QCOMPARE(dialog.result(), int(QDialog::Rejected));
      dialog.Edit(1127)->setText(QStringLiteral("/usr/bin/viewer"));
      dialog.Button(1109)->click();            // then the associated application after all
      dialog.Combo(1124)->setCurrentIndex(2);  // "＠"
      dialog.Combo(1071)->setCurrentIndex(1);
      dialog.Button(1112)->click();  // the folder chooser
      QCOMPARE(dialog.Edit(1111)->text(), Path(""));
      dialog.Button(32793)->click();  // ONMEMORY off with no file named: no message
      dialog.accept();
    };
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

    LoadPair("a\r\n", "b\r\n");
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<COptionDlg&>(d);
      dialog.Button(32793)->click();  // back on, with files named
      dialog.Button(1142)->click();   // and saving conditions off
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

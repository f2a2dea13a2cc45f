// The column order and target column dialogs.

#include "main_window_fixture.h"

using namespace tabulon;
using namespace tabulon::test;

// Drives the column order and target column dialogs from the main window. A test loads a pair of
// files and puts a callback in dialogs.modal, then issues the command. The callback runs while the
// modal dialog is open, so it has to be set before Click. Once Click returns, the test looks at
// what the dialog stored in the options, the files' columnOrder and the bar. The last test makes
// its choices through three dialogs in turn and expects the report a condition file with the same
// choices gives on the command line.
class ColumnDialogsTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(SetUpWindow()); }
  void cleanup() { TearDownWindow(); }

  void columnOrderMovesPagesAndStores() {
    // A gets a second record so that paging has somewhere to go. The files differ in width, so the
    // stored orders must differ in length too.
    LoadPair("a,b,c\r\nd,e,f\r\n", "x,y\r\n");
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CSeqSet&>(d);
      Screenshot(&dialog, QStringLiteral("column-order"));
      CSeqSet::Side& a = dialog.SideOf(1);
      CSeqSet::Side& b = dialog.SideOf(2);
      QCOMPARE(dialog.windowTitle(), QStringLiteral("項目順番設定"));
      QCOMPARE(Entries(a.list),
               (QStringList{QStringLiteral("1  :【a】"), QStringLiteral("2  :【b】"), QStringLiteral("3  :【c】")}));
      QCOMPARE(a.number->text(), QStringLiteral("1"));
      b.up->click();  // nothing selected
      QCOMPARE(messages.errors, QStringList{QStringLiteral("「ファイルＢ」リストを選択して下さい。")});
      a.previous->click();  // already at record 1
      QCOMPARE(a.number->text(), QStringLiteral("1"));
      // List rows count from 0, so row 2 is the third entry. Moving it to the top turns 1,2,3 into
      // 3,1,2.
      a.list->setCurrentRow(2);
      a.top->click();
      QCOMPARE(Entries(a.list).first(), QStringLiteral("3  :【c】"));
      QVERIFY(a.list->item(0)->isSelected());  // the moved entry stays selected
      a.up->click();                           // at the top: nothing
      QCOMPARE(Entries(a.list).first(), QStringLiteral("3  :【c】"));
      // Paging shows the next record in the stored order, dropping the move.
      a.next->click();
      QCOMPARE(a.number->text(), QStringLiteral("2"));
      QCOMPARE(Entries(a.list),
               (QStringList{QStringLiteral("1  :【d】"), QStringLiteral("2  :【e】"), QStringLiteral("3  :【f】")}));
      a.next->click();  // the last line held
      QCOMPARE(a.number->text(), QStringLiteral("2"));
      // Paging dropped the first move, so it is made again on record 2. This second move is the
      // one that accept stores.
      a.list->setCurrentRow(2);
      a.top->click();
      b.list->setCurrentRow(0);
      b.bottom->click();
      dialog.accept();
    };
    Click(cmd::ColumnOrder);
    // Orders are stored as column numbers from 1, in display order. B had two entries and its
    // first went to the bottom, which gives 2,1.
    QCOMPARE(app->fileA.columnOrder, (std::vector<std::int32_t>{3, 1, 2}));
    QCOMPARE(app->fileB.columnOrder, (std::vector<std::int32_t>{2, 1}));
    // Reopened: the stored order; OK without moves stores the natural list.
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CSeqSet&>(d);
      QCOMPARE(Entries(dialog.SideOf(1).list).first(), QStringLiteral("3  :【c】"));
      dialog.reject();
    };
    Click(cmd::ColumnOrder);
    QCOMPARE(app->fileA.columnOrder, (std::vector<std::int32_t>{3, 1, 2}));
    // With no stored order the dialog starts from the natural one, and accepting it writes that
    // order out in full rather than leaving the vector empty.
    app->fileA.columnOrder.clear();
    dialogs.modal = [&](QDialog& d) { dynamic_cast<CSeqSet&>(d).accept(); };
    Click(cmd::ColumnOrder);
    QCOMPARE(app->fileA.columnOrder, (std::vector<std::int32_t>{1, 2, 3}));
  }

  void targetColumnsSelectCheckAndStore() {
    LoadPair("a1,a2,a3,a4,a5\r\n", "b1,b2,b3\r\n");
    // The callback copies drive because it stays in dialogs.modal after open returns, when the
    // temporary function passed in is gone.
    const auto open = [&](const std::function<void(CPosSetDlg&)>& drive) {
      dialogs.modal = [drive](QDialog& d) { drive(dynamic_cast<CPosSetDlg&>(d)); };
      Click(cmd::TargetColumns);
    };
    open([&](CPosSetDlg& dialog) {
      Screenshot(&dialog, QStringLiteral("target-columns"));
      QCOMPARE(dialog.windowTitle(), QStringLiteral("対象項目選択"));
      QCOMPARE(dialog.KeyList()->count(), 5);
      QCOMPARE(SelectedRows(dialog.KeyList()), (QList<int>{0, 1, 2, 3, 4}));  // "全項目"
      QCOMPARE(SelectedRows(dialog.CompareList()), (QList<int>{0, 1, 2, 3, 4}));
      dialog.FileButton(1)->click();
      QCOMPARE(Entries(dialog.KeyList()),
               (QStringList{QStringLiteral("1  :【b1】"), QStringLiteral("2  :【b2】"), QStringLiteral("3  :【b3】")}));
      dialog.FileButton(0)->click();
      // An empty key selection is refused and accept returns with the dialog still open, so the
      // same callback can go on and correct the input.
      SelectRows(dialog.KeyList(), {});
      dialog.accept();
      QCOMPARE(messages.errors.last(), QStringLiteral("キー項目は１個以上選択して下さい。"));
      // Row 3 is column 4. A has five columns and allows it, but B has only three, so the choice
      // is refused.
      SelectRows(dialog.KeyList(), {3});
      dialog.accept();
      QCOMPARE(messages.errors.last(), QStringLiteral("キー項目がファイルＢの項目数を超えています。"));
      QCOMPARE(dialog.result(), int(QDialog::Rejected));  // still open
      // Rows 2 and 0 are stored as "1,3": each row plus one, in ascending order whatever order
      // they were given in. An empty compare selection is accepted, unlike an empty key selection.
      SelectRows(dialog.KeyList(), {2, 0});
      SelectRows(dialog.CompareList(), {});
      dialog.accept();
    });
    QCOMPARE(app->options.KEYCOL, std::string("1,3"));
    QCOMPARE(app->options.DATACOL, std::string());
    QCOMPARE(frame->Bar()->Field(ctl::KeyColumns)->text(), QStringLiteral("1,3"));
    QCOMPARE(frame->Bar()->Field(ctl::CompareColumns)->text(), QString());
    open([&](CPosSetDlg& dialog) {
      QCOMPARE(SelectedRows(dialog.KeyList()), (QList<int>{0, 2}));
      QCOMPARE(SelectedRows(dialog.CompareList()), QList<int>{});
      SelectRows(dialog.CompareList(), {1});
      dialog.reject();  // Cancel keeps everything
    });
    QCOMPARE(app->options.DATACOL, std::string());
    open([&](CPosSetDlg& dialog) {
      // Choosing all keys decides both fields: the compare field also reads 全項目, although only row
      // 1 was selected in its list.
      dialog.SelectAllKeys()->click();
      SelectRows(dialog.CompareList(), {1});
      dialog.accept();
    });
    QCOMPARE(frame->Bar()->Field(ctl::KeyColumns)->text(), QStringLiteral("全項目"));
    QCOMPARE(frame->Bar()->Field(ctl::CompareColumns)->text(), QStringLiteral("全項目"));
  }

  void columnChoiceFromTheWindowMatchesTheCommandLine() {
    // Five columns each; B holds them in another order.
    LoadPair("K1,x,A,p,1\r\nK2,y,B,q,2\r\nK3,z,C,r,3\r\nK4,w,D,s,4\r\n",
             "x,K1,A,1,p\r\ny2,K2,B,2,q\r\nz2,K3,C,3,r\r\nw9,K4,Q,4,s\r\n");
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CSeqSet&>(d);
      CSeqSet::Side& b = dialog.SideOf(2);
      // B's first record is x,K1,A,1,p. Read in the order 2,1,3,5,4 it becomes K1,x,A,p,1, which
      // is A's first record.
      b.list->setCurrentRow(1);
      b.top->click();  // 2,1,3,4,5
      b.list->setCurrentRow(4);
      b.up->click();  // 2,1,3,5,4
      dialog.accept();
    };
    Click(cmd::ColumnOrder);
    QCOMPARE(app->fileB.columnOrder, (std::vector<std::int32_t>{2, 1, 3, 5, 4}));
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CPosSetDlg&>(d);
      // Rows 0 and 2 are key columns 1 and 3, and row 1 is compare column 2. The condition file
      // below repeats them as KEYCOL=1,3 and DATACOL=2.
      SelectRows(dialog.KeyList(), {0, 2});
      SelectRows(dialog.CompareList(), {1});
      dialog.accept();
    };
    Click(cmd::TargetColumns);
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CExpentDlg&>(d);
      // The pattern bears on record 3, whose compared items are z and z2.
      dialog.SetText(QStringLiteral("z*"));
      Screenshot(&dialog, QStringLiteral("exceptions"));
      dialog.accept();
    };
    frame->Bar()->Check(ctl::Exceptions)->click();
    QVERIFY(frame->Bar()->Check(ctl::Exceptions)->isChecked());
    Click(cmd::ExtractDifferences);
    // The key items K2 and B are joined to K2B in the report, and y differs from y2.
    QVERIFY(ViewText().contains(QStringLiteral("差異(00000002):(00000002)\t[K2B]\t<y>,<y2>")));

    Write(Path("choice.cif"), "FILE1=" + Path("a.csv").toStdString() + "\r\nFILE2=" + Path("b.csv").toStdString() +
                                  "\r\nKEYCOL=1,3\r\nDATACOL=2\r\nSORT2=2,1,3,5,4\r\nEXPENT=z*\r\n");
    // Both reports pass through Masked before they are compared, so only what it leaves in place
    // has to agree.
    QCOMPARE(Masked(ViewText()), Masked(CliReport({QStringLiteral("--cif"), Path("choice.cif")})));
  }
};

TABULON_WINDOW_TEST_MAIN(ColumnDialogsTest)

#include "column_dialogs_test.moc"

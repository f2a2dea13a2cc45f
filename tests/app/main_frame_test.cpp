// The desktop program's windows, offscreen, driven through their own controls.
// Message boxes and file dialogs are answered through the ports, never shown.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QFileInfo>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/wait.h>
#include <signal.h>
#include <QSignalSpy>
#include <QTest>
#include <QHeaderView>
#include <QTreeView>
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QStatusBar>
#include <QUrl>

#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <functional>
#include <sstream>

#include "app/dialog_bar.h"
#include "app/elided_label.h"
#include "app/dir_search_dlg.h"
#include "app/drop_edit.h"
#include "app/about_dlg.h"
#include "app/command_ids.h"
#include "app/sys_info.h"
#include "app/drop_opt_dlg.h"
#include "app/main_frame.h"
#include "app/ctl_write_opt.h"
#include "app/expent_dlg.h"
#include "app/dialog_port.h"
#include "app/msg_dlg.h"
#include "app/qt_messages.h"
#include "app/option_dlg.h"
#include "app/pos_set_dlg.h"
#include "app/seq_set.h"
#include "app/tabulon_app.h"
#include "app/translations.h"
#include "core/codec.h"
#include "settings/reg_store.h"
#include "views/qt_text.h"
#include "views/find_dialog.h"
#include "views/result_view.h"
#include "widget_fakes.h"

using namespace tabulon;
using namespace tabulon::test;

namespace {}  // namespace

class MainFrameTest : public FrameFixture {
  Q_OBJECT

 private:
  QString ViewText() {
    frame->View()->FlushPending();
    return frame->View()->toPlainText();
  }
  void Click(int id) { frame->Bar()->Button(id)->click(); }

  // What tabulon-cli reports for args (it must report something: exit 1), as the
  // view shows it.
  QString CliReport(const QStringList& args) {
    QProcess cli;
    cli.start(QStringLiteral(TABULON_CLI), args);
    if (!cli.waitForFinished(30000) || cli.exitCode() != 1) return QStringLiteral("tabulon-cli failed");
    const QByteArray bytes = cli.readAllStandardOutput();
    QString report = FromSjis(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return report;
  }
  QStringList Entries(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  QList<int> SelectedRows(QListWidget* list) {
    QList<int> out;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) out << i;
    return out;
  }
  void SelectRows(QListWidget* list, QList<int> rows) {
    list->clearSelection();
    for (int r : rows) list->item(r)->setSelected(true);
  }

 private slots:
  void init() {
    QVERIFY(StartProgram());
    // The bar layout is kept between runs; every test starts with the dialog bar shown.
    if (frame->findChild<QDockWidget*>()->isHidden()) frame->RunCommand(cmd::DialogBar);
  }
  void cleanup() {
    messages.answers.clear();
    messages.fallback = false;  // a modified result is discarded, not saved
    EndProgram();
  }

  void startUpShowsDefaultsAndCountsLaunches() {
    QCOMPARE(frame->Bar()->Field(ctl::KeyColumns)->text(), QStringLiteral("全項目"));
    QCOMPARE(frame->Bar()->Field(ctl::CompareColumns)->text(), QStringLiteral("全項目"));
    QVERIFY(frame->Bar()->Check(ctl::ShowDifferences)->isChecked());
    QVERIFY(!frame->Bar()->Check(ctl::Simple)->isChecked());
    QCOMPARE(app->options.Mode1, 1);
    QCOMPARE(frame->windowTitle(), QStringLiteral("抽出結果.txt - Tabulon"));
    // Offscreen there are no lock states to show, so no panes for them.
    QVERIFY(!frame->findChild<QLabel*>(QStringLiteral("CAP")));
  }

  void rankMessagesAndWindowFitting() {
    QCOMPARE(CTabulonApp::RankMessage(50), QStringLiteral("おめでとうございます！\nランクが《初級》になりました！"));
    QCOMPARE(CTabulonApp::RankMessage(1000),
             QStringLiteral("おめでとうございます！\nランクが《スペシャリスト》になりました！"));
    for (int n : {49, 51, 1001}) QVERIFY(CTabulonApp::RankMessage(n).isEmpty());
    QCOMPARE(CTabulonApp::RankStars(99), QStringLiteral("*"));
    QCOMPARE(CTabulonApp::RankStars(100), QStringLiteral("**"));
    const QSize screen(1280, 1024);
    const auto ltrb = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); };
    QCOMPARE(CTabulonApp::FitRect(ltrb(100, 100, 900, 700), screen), ltrb(100, 100, 900, 700));
    QCOMPARE(CTabulonApp::FitRect(ltrb(1000, 100, 1800, 700), screen), ltrb(0, 0, 1280, 700));
    QCOMPARE(CTabulonApp::FitRect(ltrb(-50, 20, 700, 500), screen), ltrb(0, 0, 700, 500));

    // The 50th start shows its message once; TOFILE never survives a restart.
    frame->close();
    app->options.Mode1 = 49;
    app->options.TOFILE = 1;
    app->ExitInstance();
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    QVERIFY(app->InitInstance({}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    QCOMPARE(messages.infos, QStringList{QStringLiteral("おめでとうございます！\nランクが《初級》になりました！")});
    QCOMPARE(app->options.TOFILE, 0);
    QVERIFY(!frame->Action(cmd::ResultToFile)->isChecked());
  }

  void extractionMatchesTheCommandLineReport() {
    LoadPair("K1,100\r\nK2,200\r\nK3,300\r\n", "K1,100\r\nK2,250\r\nK4,400\r\n");
    QCOMPARE(frame->Bar()->Field(ctl::FileNameA)->text(), QStringLiteral("a.csv"));
    QCOMPARE(frame->Bar()->Field(ctl::RecordsB)->text(), QStringLiteral("3"));
    frame->Bar()->Direction()->setCurrentIndex(2);
    Click(cmd::ExtractDifferences);
    QCOMPARE(messages.infos.size(), 2);  // a summary after each pass
    Screenshot(frame, QStringLiteral("main-window"));

    QCOMPARE(Masked(ViewText()),
             Masked(CliReport({Path("a.csv"), Path("b.csv"), QStringLiteral("--direction"), QStringLiteral("2")})));
    QVERIFY(ViewText().contains(QStringLiteral("差異(00000002):(なし)\t[K2200]\t<なし>")));
  }

  void columnOrderMovesPagesAndStores() {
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
      a.list->setCurrentRow(2);
      a.top->click();
      b.list->setCurrentRow(0);
      b.bottom->click();
      dialog.accept();
    };
    Click(cmd::ColumnOrder);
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
    app->fileA.columnOrder.clear();
    dialogs.modal = [&](QDialog& d) { dynamic_cast<CSeqSet&>(d).accept(); };
    Click(cmd::ColumnOrder);
    QCOMPARE(app->fileA.columnOrder, (std::vector<std::int32_t>{1, 2, 3}));
  }

  void targetColumnsSelectCheckAndStore() {
    LoadPair("a1,a2,a3,a4,a5\r\n", "b1,b2,b3\r\n");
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
      SelectRows(dialog.KeyList(), {});
      dialog.accept();
      QCOMPARE(messages.errors.last(), QStringLiteral("キー項目は１個以上選択して下さい。"));
      SelectRows(dialog.KeyList(), {3});
      dialog.accept();
      QCOMPARE(messages.errors.last(), QStringLiteral("キー項目がファイルＢの項目数を超えています。"));
      QCOMPARE(dialog.result(), int(QDialog::Rejected));  // still open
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
      SelectRows(dialog.KeyList(), {0, 2});
      SelectRows(dialog.CompareList(), {1});
      dialog.accept();
    };
    Click(cmd::TargetColumns);
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CExpentDlg&>(d);
      dialog.SetText(QStringLiteral("z*"));
      Screenshot(&dialog, QStringLiteral("exceptions"));
      dialog.accept();
    };
    frame->Bar()->Check(ctl::Exceptions)->click();
    QVERIFY(frame->Bar()->Check(ctl::Exceptions)->isChecked());
    Click(cmd::ExtractDifferences);
    QVERIFY(ViewText().contains(QStringLiteral("差異(00000002):(00000002)\t[K2B]\t<y>,<y2>")));

    Write(Path("choice.cif"), "FILE1=" + Path("a.csv").toStdString() + "\r\nFILE2=" + Path("b.csv").toStdString() +
                                  "\r\nKEYCOL=1,3\r\nDATACOL=2\r\nSORT2=2,1,3,5,4\r\nEXPENT=z*\r\n");
    QCOMPARE(Masked(ViewText()), Masked(CliReport({QStringLiteral("--cif"), Path("choice.cif")})));
  }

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
      for (int id : {1135, 1136, 1040, 1042}) QVERIFY(!dialog.Radio(id)->isEnabled());
      dialog.Radio(1134)->click();
      for (int id : {1135, 1136, 1040, 1042}) QVERIFY(dialog.Radio(id)->isEnabled());
      dialog.Radio(1042)->click();
      dialog.accept();
      QCOMPARE(messages.errors.last(), QStringLiteral("書き込みファイルを指定して下さい。"));
      QCOMPARE(dialog.result(), int(QDialog::Rejected));
      dialog.BrowseButton()->click();
      QCOMPARE(dialog.NameEdit()->text(), Path("saved.cif"));
      dialog.accept();
    };
    frame->RunCommand(cmd::WriteConditions);
    QCOMPARE(app->options.AUTOEXEC, 0);  // the file asks for the run, the program does not
    QCOMPARE(app->options.AMATCH, 1);
    std::ifstream in(Path("saved.cif").toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const QString written = FromSjis(text.str());
    QVERIFY(written.startsWith(QStringLiteral("* Tabulon専用制御ファイル\r\n* 更新日=")));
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
    dialogs.modal = [](QDialog& d) { d.reject(); };
    frame->RunCommand(cmd::WriteConditions);
    QVERIFY(!QFileInfo::exists(Path("saved.cif")));
  }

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

  void aboutBoxShowsVersionReportAndOpensItsFiles() {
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
      QCOMPARE(dialog.Launches()->text(), QStringLiteral("(5）"));
      QCOMPARE(dialog.Copyright()->text(), QStringLiteral("Copyright (C) 2026 Pelmar"));
      QVERIFY(dialog.Report()->toPlainText().startsWith(QStringLiteral(" Computer Name: ")));
      dialog.ReadmeButton()->click();
      QCOMPARE(dialogs.opened.last(), QUrl::fromLocalFile(Path("Readme.txt")));
      dialog.HomePageButton()->click();
      QCOMPARE(dialogs.opened.last(), QUrl(CAboutDlg::HomePage()));
      dialogs.openSucceeds = false;
      dialog.ReadmeButton()->click();
      QCOMPARE(messages.errors.last(),
               QStringLiteral("表示ファイル<%1>が起動出来ませんでした。(0)").arg(Path("Readme.txt")));
      dialog.accept();
    };
    frame->RunCommand(cmd::About);
    QCOMPARE(dialogs.opened.size(), 3);
    // Without one in the start directory, the Readme shipped with the program opens.
    QFile::remove(Path("Readme.txt"));
    dialogs.openSucceeds = true;
    dialogs.modal = [&](QDialog& d) { dynamic_cast<CAboutDlg&>(d).ReadmeButton()->click(); };
    frame->RunCommand(cmd::About);
    QVERIFY(dialogs.opened.last().toLocalFile().endsWith(QStringLiteral("Readme.txt")));
    QVERIFY(QFileInfo::exists(dialogs.opened.last().toLocalFile()));
  }

  void directoryRunFromTheDialogMatchesTheCommandLine() {
    QDir(tmp.path()).mkpath(QStringLiteral("da"));
    QDir(tmp.path()).mkpath(QStringLiteral("db"));
    Write(Path("da/x.csv"), "same\r\nonly a\r\n");
    Write(Path("db/x.csv"), "same\r\nonly b\r\n");
    Write(Path("da/y.csv"), "no counterpart\r\n");
    Write(Path("da/skip.txt"), "not listed\r\n");
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CDirSearchDlg&>(d);
      Screenshot(&dialog, QStringLiteral("directory-comparison"));
      QCOMPARE(dialog.windowTitle(), QStringLiteral("ディレクトリ比較"));
      // Input checks first, in their order.
      dialog.Button(1040)->click();
      QCOMPARE(messages.errors.last(), QStringLiteral("ディレクトリＡを入力して下さい。"));
      QVERIFY(!dialog.Folder(1)->TakeDropped(Path("da/x.csv")));  // a file is refused
      QVERIFY(dialog.Folder(1)->TakeDropped(Path("da")));
      dialog.Button(1040)->click();
      QCOMPARE(messages.errors.last(), QStringLiteral("ディレクトリＢを入力して下さい。"));
      QVERIFY(dialog.Folder(2)->TakeDropped(Path("da")));
      dialog.Button(1040)->click();
      QCOMPARE(messages.errors.last(), QStringLiteral("ディレクトリＡとＢは異なるディレクトリを入力して下さい。"));
      dialog.Folder(2)->setText(Path("nosuch"));
      dialog.Button(1040)->click();
      QCOMPARE(messages.errors.last(),
               QStringLiteral("ディレクトリ(%1)が見つからないか、読み込めません。").arg(Path("nosuch")));
      dialogs.folder = Path("db");
      dialog.Button(1120)->click();  // the folder chooser
      QCOMPARE(dialog.Folder(2)->text(), Path("db"));
      dialog.Pattern()->clear();
      dialog.Button(1040)->click();
      QCOMPARE(messages.errors.last(), QStringLiteral("検索ファイル名を入力して下さい。"));
      dialog.Pattern()->setText(QStringLiteral("*.csv"));
      dialog.Button(1087)->click();  // simple matching cannot be switched off
      QVERIFY(dialog.Button(1087)->isChecked());
      messages.errors.clear();
      dialog.Button(1040)->click();
      QVERIFY(messages.errors.isEmpty());
      dialog.reject();
    };
    Click(cmd::DirectoryComparison);
    QCOMPARE(messages.infos.size(), 1);  // the summary
    QCOMPARE(app->options.SIMPLE, 1);
    QCOMPARE(app->dir.DIRFILE, std::string("*.csv"));  // kept for the next opening and for saving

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
    dialogs.modal = [&](QDialog& d) {
      ++shown;
      d.show();  // the queued click runs once the dialog is on screen
      QTRY_VERIFY(messages.infos.size() == 1);
      d.reject();
    };
    frame->ApplyCondition(Path("auto.cif"));
    QCOMPARE(shown, 1);
    QVERIFY(messages.questions.last().endsWith(QStringLiteral("（ディレクトリ比較＆一致を抽出）")));
    QVERIFY(ViewText().contains(QStringLiteral("[same]")));  // agreements
    QVERIFY(!ViewText().contains(QStringLiteral("[only a]")));
    QCOMPARE(app->options.AUTOEXEC, 0);
  }

  void cancelDuringADirectoryRun() {
    QDir(tmp.path()).mkpath(QStringLiteral("ca"));
    QDir(tmp.path()).mkpath(QStringLiteral("cb"));
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\r\n";
    for (const char* name : {"ca/1.txt", "ca/2.txt", "cb/1.txt", "cb/2.txt"}) Write(Path(QString::fromUtf8(name)), big);
    messages.fallback = true;  // "中止します。よろしいですか？" -> Yes
    dialogs.modal = [&](QDialog& d) {
      auto& dialog = dynamic_cast<CDirSearchDlg&>(d);
      dialog.Folder(1)->setText(Path("ca"));
      dialog.Folder(2)->setText(Path("cb"));
      QTimer::singleShot(0, frame, [this] {
        auto* progress = frame->findChild<CMsgDlg*>();
        QVERIFY(progress && progress->isVisible());
        for (auto* b : progress->findChildren<QPushButton*>())
          if (b->text() == QStringLiteral("中止")) b->click();
      });
      dialog.Button(1042)->click();
      dialog.reject();
    };
    Click(cmd::DirectoryComparison);
    QVERIFY(messages.questions.contains(QStringLiteral("中止します。\nよろしいですか？")));
    // The summary still follows a cancel, counting only the files finished.
    QCOMPARE(messages.infos.size(), 1);
    QVERIFY(messages.infos.first().contains(QStringLiteral("0ファイルの0行のチェック後")));
    QVERIFY(app->fileA.path.empty() && app->fileB.path.empty());
  }

  void closingOffersToSaveAModifiedResult() {
    // Cancel keeps the window open; No closes it; Yes saves, through save as for a
    // new text, and closes only when the text was saved.
    frame->View()->setPlainText(QStringLiteral("結果"));
    frame->View()->document()->setModified(true);
    messages.cancels = 1;
    QVERIFY(!frame->close());
    QVERIFY(frame->isVisible());
    QCOMPARE(messages.questions.last(), QStringLiteral("抽出結果.txt への変更を保存しますか？"));
    messages.answers = {true};
    dialogs.saveFile.reset();  // save as cancelled: the window stays
    QVERIFY(!frame->close());
    messages.answers = {true};
    dialogs.saveFile = Path("kept.txt");
    QVERIFY(frame->close());
    std::ifstream in(Path("kept.txt").toStdString(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    QCOMPARE(bytes.str(), Sjis("結果"));
    frame->show();
    frame->View()->document()->setModified(true);
    messages.answers = {false};
    QVERIFY(frame->close());
    // Opening a text asks the same question.
    frame->show();
    frame->View()->document()->setModified(true);
    messages.cancels = 1;
    dialogs.openFile = Path("kept.txt");
    frame->RunCommand(cmd::OpenText);
    QCOMPARE(frame->View()->toPlainText(), QStringLiteral("結果"));  // cancelled: nothing opened over it
    QVERIFY(frame->View()->IsModified());
  }

  void aRunOverAnOpenedReportMakesANewDocument() {
    // A report saved earlier, opened in the view (エディタ読込), then a run.
    Write(Path("old-report.txt"), "前の結果\r\n");
    frame->View()->Clear();
    dialogs.openFile = Path("old-report.txt");
    frame->RunCommand(cmd::OpenText);
    QCOMPARE(frame->windowTitle(), QStringLiteral("old-report.txt - Tabulon"));
    LoadPair("k,1\r\n", "k,2\r\n");
    Click(cmd::ExtractDifferences);
    QVERIFY(frame->View()->toPlainText().contains(QStringLiteral("差異")));
    QVERIFY(frame->View()->FilePath().isEmpty());
    QVERIFY(frame->windowTitle().startsWith(QStringLiteral("抽出結果.txt")));
    // はい to the close question asks for a name; cancelling it keeps the old file.
    messages.answers = {true};
    dialogs.saveFile.reset();
    QVERIFY(!frame->close());
    std::ifstream in(Path("old-report.txt").toStdString(), std::ios::binary);
    QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), Sjis("前の結果\r\n"));
    frame->View()->Clear();
    frame->show();
  }

  void hiddenBarsStayHiddenAfterARestart() {
    frame->Action(cmd::ToolBar)->trigger();
    frame->Action(cmd::StatusBar)->trigger();
    QVERIFY(frame->statusBar()->isHidden());
    QVERIFY(frame->close());
    app->ExitInstance();
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    QVERIFY(app->InitInstance({}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    QVERIFY(frame->statusBar()->isHidden());
    QVERIFY(frame->findChild<QToolBar*>(QStringLiteral("ToolBar"))->isHidden());
    QVERIFY(!frame->Action(cmd::ToolBar)->isChecked());
    QVERIFY(!frame->Action(cmd::StatusBar)->isChecked());
    // Shown again, and so they stay for the next start (and the other tests).
    frame->Action(cmd::ToolBar)->trigger();
    frame->Action(cmd::StatusBar)->trigger();
    QVERIFY(!frame->statusBar()->isHidden());
    QVERIFY(!frame->findChild<QToolBar*>(QStringLiteral("ToolBar"))->isHidden());
  }

  void idlePromptAndEditCommandStates() {
    QCOMPARE(frame->statusBar()->currentMessage(), QStringLiteral("レディ"));
    frame->statusBar()->showMessage(QStringLiteral("a status tip"));
    frame->statusBar()->clearMessage();
    QCOMPARE(frame->statusBar()->currentMessage(), QStringLiteral("レディ"));
    frame->View()->setPlainText(QString());
    QVERIFY(!frame->Action(cmd::Copy)->isEnabled());
    QVERIFY(!frame->Action(cmd::Cut)->isEnabled());
    QVERIFY(!frame->Action(cmd::Undo)->isEnabled());
    QTest::keyClicks(frame->View(), QStringLiteral("abc"));
    QVERIFY(frame->Action(cmd::Undo)->isEnabled());
    frame->View()->selectAll();
    QVERIFY(frame->Action(cmd::Copy)->isEnabled());
    QVERIFY(frame->Action(cmd::Cut)->isEnabled());
    frame->Action(cmd::Undo)->trigger();
    QVERIFY(frame->Action(cmd::Redo)->isEnabled());
  }

  void standardButtonsSpeakJapanese() {
    QVERIFY(InstallQtTranslations(this));
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("はい(Y)"));
    QVERIFY(!box.button(QDialogButtonBox::Cancel)->text().contains(QStringLiteral("Cancel")));
    QCOMPARE(QLocale().language(), QLocale::Japanese);
  }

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

  void fileDialogsStartInAFolderThatExists() {
    app->options.DIR = ".\\";  // the Windows default names no folder here
    frame->RunCommand(cmd::ReadConditions);
    QCOMPARE(dialogs.lastDir, QDir::currentPath());
    app->options.DIR = tmp.path().toStdString();
    frame->RunCommand(cmd::OpenText);
    QCOMPARE(dialogs.lastDir, tmp.path());
  }

  void charactersWithTwoCodesShowAsThemselvesAndAnUneditedSaveKeepsTheBytes() {
    CTabulonView* view = frame->View();
    view->Clear();
    // 髙 and 﨑 in their NEC-selected codes, 纊 in its IBM code, ≒ in row 13, a lone CR.
    const std::string report = Sjis("差異(00000001):(00000001)\t[") + "\xEE\xE0\x8B\xB4" + Sjis("]\t<山") + "\xED\x95" +
                               Sjis(">,<") + "\xFA\x5C\x87\x90" + ">\n\rnext\n";
    view->Append(report);
    view->FlushPending();
    const QString shown = view->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("[髙橋]\t<山﨑>,<纊≒>")));
    for (const QChar c : shown) QVERIFY(c.unicode() < 0xE000 || c.unicode() > 0xF8FF);  // no private use, no box
    QString error;
    QVERIFY(view->SaveFile(Path("unedited.txt"), error));
    std::ifstream in(Path("unedited.txt").toStdString(), std::ios::binary);
    std::string expected = report;
    expected.replace(expected.find("\n\r"), 2, "\r\n\r\n");
    expected.replace(expected.rfind('\n'), 1, "\r\n");
    QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), expected);
    // Edited, the text is saved as its characters encode: each in its standard code.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, QStringLiteral("x"));
    QVERIFY(view->SaveFile(Path("edited.txt"), error));
    std::ifstream edited(Path("edited.txt").toStdString(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(edited), {});
    QVERIFY(bytes.find("\xFB\xFC\x8B\xB4") != std::string::npos);  // 髙橋
    QVERIFY(bytes.find("\xFA\xB1") != std::string::npos);          // 﨑
    QVERIFY(bytes.ends_with("x"));
    view->Clear();
  }

  void printingWrapsLongLinesWithinHalfInchMargins() {
    CTabulonView* view = frame->View();
    const QString longLine = QStringLiteral("差異(00000001):(00000001)\t[K1]\t") + QString(600, QLatin1Char('x'));
    view->setPlainText(QStringLiteral("short\n") + longLine);
    QPrinter& printer = view->Printer();
    QCOMPARE(&view->Printer(), &printer);  // page set-up, print and preview share it
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("report.pdf"));
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Inch);
    QCOMPARE(margins, QMarginsF(0.5, 0.5, 0.5, 0.5));
    const std::unique_ptr<QTextDocument> doc = view->PrintDocument(printer);
    QCOMPARE(doc->pageSize(), QSizeF(printer.width(), printer.height()));
    const QTextLayout* layout = doc->lastBlock().layout();
    QVERIFY(layout->lineCount() > 1);  // wrapped, not cut off at the edge
    for (int i = 0; i < layout->lineCount(); ++i) QVERIFY(layout->lineAt(i).naturalTextWidth() <= printer.width());
    view->PrintTo(printer);
    QVERIFY(QFileInfo(Path("report.pdf")).size() > 0);
    if (const QByteArray dir = qgetenv("TABULON_SCREENSHOTS"); !dir.isEmpty())
      QFile::copy(Path("report.pdf"), QString::fromLocal8Bit(dir) + QStringLiteral("/report.pdf"));
    // A change made through page set-up reaches the next print.
    printer.setPageOrientation(QPageLayout::Landscape);
    QVERIFY(view->PrintDocument(printer)->pageSize().width() > doc->pageSize().width());
  }

  void progressWindowKeepsTheFileNameOfALongPath() {
    CMsgDlg progress(frame, messages);
    progress.Create();
    const QString path = QStringLiteral("/") + QString(40, QLatin1Char('d')) +
                         QStringLiteral("/深い/フォルダ/の/とても/長い/名前/") + QString(120, QLatin1Char('x')) +
                         QStringLiteral("/target.csv");
    progress.SetFileTexts(*ToSjis(path), "b.csv");
    const QSize size = progress.size();
    bool found = false;
    for (auto* label : progress.findChildren<CElidedLabel*>()) {
      if (label->FullText() != path) continue;
      found = true;
      QVERIFY(label->text().endsWith(QStringLiteral("target.csv")));
      QVERIFY(label->text().contains(QChar(0x2026)));  // shortened in the middle
      QCOMPARE(label->toolTip(), path);
    }
    QVERIFY(found);
    QCOMPARE(progress.size(), size);  // the window did not grow for it
    progress.Destroy();
  }

  void messageBoxesFitTheirLongestLine() {
    const QString text = QStringLiteral(
        "最大出力行数を超えたのでマッチングを中止します。\n結果をファイル出力にすれば全件出力出来ます。");
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tabulon"), text, QMessageBox::Ok);
    FitMessageWidth(box);
    box.adjustSize();
    Screenshot(&box, QStringLiteral("message"));
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    QVERIFY(label->minimumWidth() >= label->fontMetrics().horizontalAdvance(text.section(QLatin1Char('\n'), 0, 0)));
  }

  void defaultSizeShowsEveryControlInFull() {
    auto* dock = frame->findChild<QDockWidget*>();
    if (!dock->isVisible()) frame->RunCommand(cmd::DialogBar);  // an earlier test may have hidden it
    frame->resize(750, 530);
    frame->show();
    QCoreApplication::processEvents();
    QVERIFY(dock->isVisible());
    Screenshot(frame, QStringLiteral("main-window-750x530"));
    auto* scroller = frame->findChild<QScrollArea*>();
    QVERIFY(scroller);
    QVERIFY(!scroller->horizontalScrollBar()->isVisible());
    const QRect visible = scroller->viewport()->rect();
    int checked = 0;
    for (QWidget* w : frame->Bar()->findChildren<QWidget*>()) {
      if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w)) continue;
      QVERIFY(w->isVisible());
      ++checked;
      const QRect r(w->mapTo(scroller->viewport(), QPoint(0, 0)), w->size());
      QVERIFY2(visible.contains(r),
               qPrintable(w->objectName() + QLatin1Char(' ') +
                          (qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text() : QString())));
    }
    QVERIFY(checked >= 24);  // every field, button and check box of the bar
    QLineEdit* records = frame->Bar()->Field(ctl::RecordsA);
    QVERIFY(records->fontMetrics().horizontalAdvance(QStringLiteral("9999999")) <= records->contentsRect().width());
    QVERIFY(dock->height() < 530 * 2 / 5);
  }

  void mnemonicsAndNoAmbiguousKeys() {
    QCOMPARE(frame->Action(cmd::OpenText)->text(), QStringLiteral("エディタ読込.(&O)"));
    QCOMPARE(frame->Action(cmd::Options)->text(), QStringLiteral("オプション設定(&O)"));
    QCOMPARE(frame->Action(cmd::EditResults)->text(), QStringLiteral("抽出結果編集(&E)"));
    // Every key runs one thing: no action shortcut equals another or a menu's Alt+letter,
    // but for Alt+E and Alt+O, which the window gives to their accelerators (tested above).
    QStringList keys;
    for (QMenu* menu : frame->menuBar()->findChildren<QMenu*>()) {
      const QString title = menu->title();
      const qsizetype amp = title.indexOf(QLatin1Char('&'));
      if (amp >= 0 && amp + 1 < title.size()) keys << QStringLiteral("Alt+") + title.at(amp + 1).toUpper();
    }
    for (QAction* a : frame->findChildren<QAction*>())
      for (const QKeySequence& k : a->shortcuts()) keys << k.toString();
    QStringList seen, shared;
    for (const QString& k : keys) {
      if (seen.contains(k)) shared << k;
      seen << k;
    }
    shared.sort();
    QCOMPARE(shared, (QStringList{QStringLiteral("Alt+E"), QStringLiteral("Alt+O")}));
    QStringList texts;
    const std::unique_ptr<QMenu> context = frame->View()->ContextMenu();
    for (QAction* a : context->actions())
      if (!a->isSeparator()) texts << a->text();
    QCOMPARE(texts,
             (QStringList{QStringLiteral("元に戻す(&U)"), QStringLiteral("切り取り(&T)"), QStringLiteral("コピー(&C)"),
                          QStringLiteral("貼り付け(&P)"), QStringLiteral("すべて選択(&L)"),
                          QStringLiteral("検索...(&F)"), QStringLiteral("次を検索(&I)"), QStringLiteral("置換(&E)")}));
    frame->View()->setPlainText(QStringLiteral("abc"));
    frame->View()->selectAll();
    const std::unique_ptr<QMenu> now = frame->View()->ContextMenu();
    QAction* copy = now->actions()[3];
    QCOMPARE(copy->text(), QStringLiteral("コピー(&C)"));
    QVERIFY(copy->isEnabled());
    copy->trigger();  // runs the main window's copy
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
  }

  void simpleMatchingAsksFirst() {
    app->options.KEYCOL = "1";
    messages.answers = {false};
    Click(ctl::Simple);
    QCOMPARE(app->options.SIMPLE, 0);
    QVERIFY(!frame->Bar()->Check(ctl::Simple)->isChecked());
    QCOMPARE(messages.questions.size(), 1);
    messages.answers = {true};
    Click(ctl::Simple);
    QCOMPARE(app->options.SIMPLE, 1);
    QVERIFY(frame->Bar()->Check(ctl::Simple)->isChecked());
    QCOMPARE(frame->Bar()->Field(ctl::KeyColumns)->text(), QStringLiteral("全項目"));
    Click(ctl::Simple);  // turning it off asks nothing
    QCOMPARE(app->options.SIMPLE, 0);
    QCOMPARE(messages.questions.size(), 2);
    // The column commands refuse while simple matching is on, before the file check.
    messages.answers = {true};
    Click(ctl::Simple);
    Click(cmd::ColumnOrder);
    QCOMPARE(messages.errors.last(), QStringLiteral("単純マッチングがＯＮの場合はこの機能は使用出来ません。"));
  }

  void cancelDuringARun() {
    std::string a;
    for (int i = 0; i < 5000; ++i) a += "k" + std::to_string(i) + ",x\r\n";
    LoadPair(a, a);
    messages.fallback = true;  // "中止します。よろしいですか？" -> Yes
    QTimer::singleShot(0, frame, [this] {
      auto* dlg = frame->findChild<CMsgDlg*>();
      QVERIFY(dlg && dlg->isVisible());
      Screenshot(dlg, QStringLiteral("progress"));
      for (auto* b : dlg->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("中止")) b->click();
    });
    Click(cmd::ExtractDifferences);
    QVERIFY(messages.questions.contains(QStringLiteral("中止します。\nよろしいですか？")));
    QVERIFY(ViewText().endsWith(QStringLiteral("マッチングが中止されました。\n")));
    QVERIFY(messages.infos.isEmpty());  // cancelled while building: no summary
  }

  void altEAndAltORunTheirCommandsAndTheKeyboardComesBack() {
    frame->show();
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame));
    QCOMPARE(frame->Action(cmd::EditResults)->shortcut(), QKeySequence(QStringLiteral("Alt+E")));
    QCOMPARE(frame->Action(cmd::Options)->shortcut(), QKeySequence(QStringLiteral("Alt+O")));
    QSignalSpy edit(frame->Action(cmd::EditResults), &QAction::triggered);
    QSignalSpy options(frame->Action(cmd::Options), &QAction::triggered);
    dialogs.modal = [](QDialog& d) { d.reject(); };
    QTest::keyClick(frame->View(), Qt::Key_E, Qt::AltModifier);
    QCOMPARE(edit.count(), 1);
    QTest::keyClick(frame->View(), Qt::Key_O, Qt::AltModifier);
    QCOMPARE(options.count(), 1);
    QVERIFY(!QApplication::activePopupWidget());  // no menu opened instead
    dialogs.modal = nullptr;
    // After a run through the progress window, the keyboard is here again.
    LoadPair("k,1\r\n", "k,2\r\n");
    Click(cmd::ExtractDifferences);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(frame));
    QTest::keyClick(frame->View(), Qt::Key_O, Qt::AltModifier);
    QCOMPARE(options.count(), 2);
  }

  void tabsAlwaysAdvanceWhateverTheFontSize() {
    CTabulonView* view = frame->View();
    view->Clear();
    QStringList lines;
    // Text before the tab of every width up to five stops, in half- and full-width characters.
    for (int n = 0; n <= 40; ++n) {
      lines << QString(n, QLatin1Char('0')) + QStringLiteral("\t[K003]");
      lines << QString(n / 2, QChar(0x3042)) + QString(n % 2, QLatin1Char('x')) + QStringLiteral("\t[K003]");
    }
    lines << QStringLiteral("差異(00000004):(なし)\t[K003]");
    view->setPlainText(lines.join(QLatin1Char('\n')));
    const QFont original = view->font();
    for (int points : {9, 10, 11, 12, 14, 16, 20}) {
      QFont font = original;
      font.setPointSize(points);
      view->setFont(font);
      const qreal space = QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
      for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        // Laid out as the view lays out its blocks: its font and text option.
        QTextLayout layout(block.text(), view->font());
        layout.setTextOption(view->document()->defaultTextOption());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const int tab = block.text().indexOf(QLatin1Char('\t'));
        const qreal advance = line.cursorToX(tab + 1) - line.cursorToX(tab);
        QVERIFY2(advance >= space * 0.99,
                 qPrintable(QStringLiteral("%1 pt: %2 (%3 px)").arg(points).arg(block.text()).arg(advance)));
      }
    }
    view->setFont(original);
    view->Clear();
  }

  void aPipeWithoutWriterWaitsInAWindowThatCanCallItOff() {
    const QString fifo = Path("late-pipe");
    QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
    // While the load waits, the progress window is up; its 中止 (answered yes) ends the wait.
    bool sawWindow = false;
    QTimer::singleShot(400, this, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<CMsgDlg*>(w); progress && progress->isVisible()) {
          sawWindow = true;
          messages.answers = {true};
          progress->AskCancel();
        }
    });
    messages.errors.clear();
    dialogs.dropAnswers = {DropOptDlg::kFileA};
    frame->DropFiles({fifo});
    QVERIFY(sawWindow);
    QVERIFY(messages.errors.isEmpty());  // called off by the user: no failure to report
    QVERIFY(app->fileA.recordCount == 0);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
  }

  void conditionNamesTypedWithoutExtensionGetIt() {
    for (const auto& [typed, written] : {std::pair{QStringLiteral("typed"), QStringLiteral("typed.cif")},
                                         std::pair{QStringLiteral("kept.txt"), QStringLiteral("kept.txt")}}) {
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

  void aReportAfterADirectorySummaryStartsOnItsOwnLine() {
    frame->View()->Clear();
    frame->View()->Append(Sjis("ディレクトリマッチングが終了しました。\n\n2026/12/17 10:00:00->2026/12/17 10:00:01"));
    QVERIFY(frame->View()->EndsInsideLine());
    LoadPair("k,1\r\n", "k,2\r\n");
    messages.answers = {false};  // keep the text
    Click(cmd::ExtractDifferences);
    const QStringList lines = frame->View()->toPlainText().split(QLatin1Char('\n'));
    const qsizetype at = lines.indexOf(QStringLiteral("2026/12/17 10:00:00->2026/12/17 10:00:01"));
    QVERIFY(at >= 0);
    QVERIFY(lines[at + 1].startsWith(QStringLiteral("# <")));
    frame->View()->Clear();
    QVERIFY(!frame->View()->EndsInsideLine());
  }

  void screenLineLimitStopsTheRun() {
    std::string a, b;
    for (int i = 0; i < 1500; ++i) a += "k" + std::to_string(i) + ",x\r\n";
    b = "z,1\r\n";
    LoadPair(a, b);
    app->options.MAXOUTNUM = 1000;
    // While the message is up, the progress window shows the count the report ends with.
    QString shownCount;
    messages.onError = [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<CMsgDlg*>(w); progress && progress->isVisible())
          shownCount = progress->findChildren<QLineEdit*>().last()->text();
    };
    Click(cmd::ExtractDifferences);
    messages.onError = nullptr;
    QCOMPARE(shownCount, QStringLiteral("998"));
    QCOMPARE(messages.errors,
             QStringList{QStringLiteral(
                 "最大出力行数を超えたのでマッチングを中止します。\n結果をファイル出力にすれば全件出力出来ます。")});
    QCOMPARE(frame->View()->toPlainText().count(QStringLiteral("差異(")), 998);
    QVERIFY(ViewText().contains(QStringLiteral("マッチングが中止されました。\n# 出力 998 件")));
    // The next run asks before the report is thrown away.
    messages.answers = {false};
    Click(cmd::ExtractDifferences);
    QCOMPARE(messages.questions.last(), QStringLiteral("現在の編集を破棄しますか？"));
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

  void saveAsWritesShiftJis() {
    LoadPair("K1,あ\r\n", "K1,い\r\n");
    app->options.KEYCOL = "1";
    app->options.DATACOL = "2";
    Click(cmd::ExtractDifferences);
    dialogs.saveFile = Path("saved.txt");
    frame->Action(cmd::SaveAs)->trigger();
    std::ifstream in(Path("saved.txt").toStdString(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    QVERIFY(bytes.str().find(Sjis("差異(00000001):(00000001)\t[K1]\t<あ>,<い>\r\n")) != std::string::npos);
    QVERIFY(!frame->View()->IsModified());

    // Saving through a link replaces its target and keeps the link.
    QVERIFY(QFile::link(Path("saved.txt"), Path("link.txt")));
    frame->View()->setPlainText(QStringLiteral("via link"));
    dialogs.saveFile = Path("link.txt");
    frame->Action(cmd::SaveAs)->trigger();
    QVERIFY(QFileInfo(Path("link.txt")).isSymLink());
    QFile target(Path("saved.txt"));
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("via link"));
    if (::geteuid() != 0) return;  // device nodes need root
    // A device node made here: written into, not replaced; a full one is a failure.
    for (const auto& [name, minor, ok] : {std::tuple{"null", 3, true}, std::tuple{"full", 7, false}}) {
      const QString node = Path(QString::fromLatin1(name));
      QCOMPARE(::mknod(node.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, minor)), 0);
      dialogs.saveFile = node;
      messages.errors.clear();
      frame->Action(cmd::SaveAs)->trigger();
      QCOMPARE(messages.errors.isEmpty(), ok);
      struct stat st {};
      ::stat(node.toLocal8Bit().constData(), &st);
      QVERIFY(S_ISCHR(st.st_mode));
    }
    QCOMPARE(messages.errors, QStringList{Path("full") + QStringLiteral(" : 書き込みに失敗しました。")});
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

  void progressWindowShowsTheLastExtractedCount() {
    // The count is not put on screen at every line, but the last one is shown.
    CMsgDlg progress(frame, messages);
    progress.Create();
    QLineEdit* extracted = progress.findChildren<QLineEdit*>().last();
    for (int i = 1; i <= 5000; ++i) progress.SetExtractCount(i);
    progress.PumpMessages();
    QCOMPARE(extracted->text(), QStringLiteral("5000"));
    for (int i = 5001; i <= 6000; ++i) progress.SetExtractCount(i);
    progress.Destroy();
    QCOMPARE(extracted->text(), QStringLiteral("6000"));
    progress.Create();  // a new run starts from nothing
    QCOMPARE(extracted->text(), QStringLiteral("0"));
    progress.Destroy();
  }

  void progressBarShowsTheLastPositionAndEachPassFromItsStart() {
    // The bar, too, takes the position when the window is repainted, not at every
    // step; each pass starts from its own beginning within the one window.
    CMsgDlg progress(frame, messages);
    progress.Create();
    auto* bar = progress.findChild<QProgressBar*>();
    QVERIFY(bar);
    progress.SetProgressPos(0);
    progress.SetProgressRange(1000);
    QCOMPARE(bar->value(), 0);
    for (int i = 1; i <= 600; ++i) progress.SetProgressPos(i);
    progress.PumpMessages();
    QCOMPARE(bar->value(), 600);
    progress.SetProgressPos(1000);
    QTest::qWait(40);  // past the pause between repaints
    progress.PumpMessages();
    QCOMPARE(bar->value(), 1000);
    // The second pass of a run both ways: a shorter file.
    progress.SetProgressPos(0);
    progress.SetProgressRange(50);
    QCOMPARE(bar->maximum(), 50);
    QCOMPARE(bar->value(), 0);
    progress.SetProgressPos(50);
    progress.Destroy();
    QCOMPARE(bar->value(), 50);
    progress.Create();  // a new run starts from nothing
    QCOMPARE(bar->value(), 0);
    progress.Destroy();
  }

  void releaseClearsFieldsAndRefusesExtraction() {
    LoadPair("a\r\n", "b\r\n");
    frame->Action(cmd::ReleaseFiles)->trigger();
    QVERIFY(frame->Bar()->Field(ctl::FileNameA)->text().isEmpty());
    QVERIFY(app->fileA.path.empty());
    Click(cmd::ExtractDifferences);
    QCOMPARE(messages.errors.last(), QStringLiteral("ファイル名を全て入力して下さい。"));
  }

  void settingsSurviveARestartAndFilesReloadWithFileSave() {
    Write(Path("keep.csv"), "x,y\r\n");
    app->options.FILESAVE = 1;
    app->fileA.path = Path("keep.csv").toStdString();
    frame->resize(900, 600);
    frame->close();
    app->ExitInstance();
    QCOMPARE(store.values["FILE1"].data, Path("keep.csv").toStdString());
    QVERIFY(store.values.count("PosRigh") == 1);
    QVERIFY(store.values.count("LINE  ") == 1);
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    QVERIFY(app->InitInstance({}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    QCOMPARE(frame->Bar()->Field(ctl::FileNameA)->text(), QStringLiteral("keep.csv"));
    QCOMPARE(frame->Bar()->Field(ctl::ColumnsA)->text(), QStringLiteral("2"));

    // The bars' layout goes to the same store as the options.
    frame->Action(cmd::StatusBar)->trigger();
    QVERIFY(frame->statusBar()->isHidden());
    frame->close();
    app->ExitInstance();
    QCOMPARE(store.values["General/StatusBar"].data, std::string("false"));
    QVERIFY(store.values["General/WindowState"].kind == StoredValue::Kind::Bytes);
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    QVERIFY(app->InitInstance({}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    QVERIFY(frame->statusBar()->isHidden());
    frame->Action(cmd::StatusBar)->trigger();

    // A kept file that is gone is reported with the window already on screen.
    QFile::remove(Path("keep.csv"));
    frame->close();
    app->ExitInstance();
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    bool windowShown = false;
    messages.onError = [&] { windowShown = app->Frame() && app->Frame()->isVisible(); };
    QVERIFY(app->InitInstance({}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    QCOMPARE(messages.errors, QStringList{Path("keep.csv") + QStringLiteral(" ファイルがオープン出来ませんでした。")});
    QVERIFY(windowShown);
  }

  void damagedSettingsAreToldOnceWithTheWindowUp() {
    frame->close();
    app->ExitInstance();
    store.damagedKeptAs = "/home/u/.config/Pelmar/Tabulon.conf.damaged";
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    messages.errors.clear();
    bool windowShown = false;
    messages.onError = [&] { windowShown = app->Frame() && app->Frame()->isVisible(); };
    QVERIFY(app->InitInstance({}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    QCOMPARE(messages.errors.size(), 1);
    QVERIFY(
        messages.errors[0].contains(QStringLiteral("/home/u/.config/Pelmar/Tabulon.conf.damaged として残します。")));
    QVERIFY(windowShown);
    messages.onError = nullptr;
    store.damagedKeptAs.clear();
  }

  void commandLineFiles() {
    Write(Path("report.txt"), "前の結果\r\n");
    Write(Path("start.cif"), "UPP=0\r\nAUTOEXEC=1\r\n");
    frame->close();
    app->ExitInstance();
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    QVERIFY(app->InitInstance({QStringLiteral("-Embedding"), Path("report.txt")}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    QCOMPARE(frame->View()->toPlainText(), QStringLiteral("前の結果\n"));
    QCOMPARE(frame->windowTitle(), QStringLiteral("report.txt - Tabulon"));
    frame->close();
    app->ExitInstance();
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    messages.answers = {false};
    QVERIFY(app->InitInstance({Path("start.cif")}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    QCOMPARE(app->options.UPP, 0);
    QVERIFY(messages.questions.last().startsWith(QStringLiteral("自動実行オプションが指定されています。")));

    // A file that cannot be opened, an absolute path included, still starts the
    // program and says what is wrong; only the known switches are switches.
    for (const QString& arg : {Path("missing.csv"), QStringLiteral("nosuch.csv"), tmp.path()}) {
      frame->close();
      app->ExitInstance();
      app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
      messages.errors.clear();
      QVERIFY(app->InitInstance({QStringLiteral("/Automation"), arg}, QRect(0, 0, 1280, 900)));
      frame = app->Frame();
      QVERIFY(frame->isVisible());
      QCOMPARE(messages.errors, QStringList{arg + QStringLiteral(" ファイルがオープン出来ませんでした。")});
      QCOMPARE(frame->View()->toPlainText(), QString());
    }
  }

  void findReplaceAndCommandStates() {
    frame->View()->setPlainText(QStringLiteral("abc\nxabc\nabc"));
    frame->View()->moveCursor(QTextCursor::Start);
    frame->View()->ShowReplace();
    auto* dialog = frame->View()->findChild<CFindDialog*>();
    QVERIFY(dialog);
    dialog->SetText(QStringLiteral("abc"), QStringLiteral("あ"));
    QVERIFY(dialog->FindNext());
    // The search goes round from the top, and says when nothing is there.
    frame->View()->moveCursor(QTextCursor::End);
    QVERIFY(dialog->FindNext());
    QCOMPARE(frame->View()->textCursor().selectionStart(), 0);
    QCOMPARE(dialog->StatusText(), QStringLiteral("先頭から検索しました。"));
    dialog->SetText(QStringLiteral("zzz"), QStringLiteral("あ"));
    QVERIFY(!dialog->FindNext());
    QCOMPARE(dialog->StatusText(), QStringLiteral("「zzz」が見つかりません。"));
    Screenshot(dialog, QStringLiteral("find"));
    dialog->SetText(QStringLiteral("abc"), QStringLiteral("あ"));
    QCOMPARE(dialog->ReplaceAll(), 3);
    QCOMPARE(frame->View()->toPlainText(), QStringLiteral("あ\nxあ\nあ"));
    app->options.CTLREAD = 0;
    frame->RefreshStatusPanes();
    QVERIFY(!frame->Action(cmd::ReadConditions)->isEnabled());
  }

  void helpThatCannotBeFoundIsReported() {
    // Straight from the build tree the manual of the source tree opens.
    frame->Action(cmd::Help)->trigger();
    QVERIFY(messages.errors.isEmpty());
    QVERIFY(dialogs.opened.last().toLocalFile().endsWith(QStringLiteral("/resources/help/index.html")));
    dialogs.openSucceeds = false;
    frame->Action(cmd::Help)->trigger();
    QCOMPARE(messages.errors.size(), 1);
    // The manual that was found is named, and why it did not open.
    const QString manual =
        QFileInfo(QStringLiteral(TABULON_SOURCE_DIR_FOR_TEST "/resources/help/index.html")).canonicalFilePath();
    QCOMPARE(messages.errors[0], QStringLiteral("表示ファイル<%1>が起動出来ませんでした。\n"
                                                "HTMLファイルを表示するプログラム(ブラウザ)が設定されていません。")
                                     .arg(manual));
    QVERIFY(!messages.errors[0].contains(QStringLiteral("Tabulon.html")));
  }

  void samplePairInBothDirections() {
    dialogs.dropAnswers = {DropOptDlg::kFileA, DropOptDlg::kFileB};
    frame->DropFiles({QStringLiteral(TABULON_SAMPLES "/a.csv"), QStringLiteral(TABULON_SAMPLES "/b.csv")});
    app->options.KEYCOL = "1";
    app->options.DATACOL = "2,3,4,5";
    frame->ShowColumnTexts(app->options.KEYCOL, app->options.DATACOL);
    frame->Bar()->Direction()->setCurrentIndex(2);
    Click(cmd::ExtractDifferences);
    const QString text = ViewText();
    QVERIFY(text.contains(
        QStringLiteral("差異(00000003):(00000003)\t[K002]\t<みかん20502024/03/02>,<みかん25502024/03/02>")));
    QVERIFY(text.contains(QStringLiteral("差異(00000005):(なし)\t[K005]\t<なし>")));
    frame->resize(1280, 560);
    QApplication::processEvents();
    QVERIFY(frame->width() <= 1280);  // the dialog bar does not force a wider window
    Screenshot(frame, QStringLiteral("sample-pair"));
  }

  void resultFileAndBarToggles() {
    LoadPair("k1,a\r\nk2,b\r\n", "k1,a\r\n");
    frame->Action(cmd::ResultToFile)->trigger();
    QCOMPARE(app->options.TOFILE, 1);
    QVERIFY(frame->Action(cmd::ResultToFile)->isChecked());
    dialogs.result = ResultTarget{Path("result.txt").toStdString()};
    Click(cmd::ExtractDifferences);
    QVERIFY(ViewText().isEmpty());  // the report went to the file
    std::ifstream in(Path("result.txt").toStdString(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    QVERIFY(bytes.str().find(Sjis("差異(00000002):(なし)\t[k2b]\t<なし>\r\n")) != std::string::npos);

    const bool shown = frame->BarDock()->isVisible();
    frame->Action(cmd::DialogBar)->trigger();
    QCOMPARE(frame->BarDock()->isVisible(), !shown);
    QCOMPARE(frame->Action(cmd::DialogBar)->isChecked(), !shown);
  }

  // A long report is put into a document of its own on another thread, which the
  // view takes at the end. Either way, in pieces of any size, shown as they come
  // or not, the document is what the whole text inserted at once makes, and the
  // line count is its block count all along.
  void reportFilledAsideIsTheTextAppendedInPlace() {
    std::mt19937 random(20261217);
    const std::vector<std::string> pieces = {Sjis("差異(00000001):(なし)\t[K1]\t<なし>\n"),
                                             Sjis("ｱｲｳｴｵ,漢字,abc"),
                                             "\n",
                                             "\n\n",
                                             "\r",
                                             "\r\n",
                                             "x",
                                             std::string(300, 'w'),
                                             Sjis("# 出力 1 件\n")};
    for (int round = 0; round < 6; ++round) {
      // Rounds 0-2 show a little first (as the progress window does), so the
      // document aside starts with it; rounds 3-5 go aside from the first burst.
      const bool showFirst = round < 3;
      std::vector<std::string> parts;
      for (std::size_t size = 0; size < 700000;) {
        std::string part;
        for (std::size_t n = random() % 4000; part.size() <= n;) part += pieces[random() % pieces.size()];
        part += pieces[random() % pieces.size()];  // ends in any piece, a lone CR as often as a long one
        size += part.size();
        parts.push_back(std::move(part));
      }
      CTabulonView aside, inPlace;
      aside.resize(600, 400);
      inPlace.resize(600, 400);
      aside.Clear();
      const QTextDocument* before = aside.document();
      QString all;
      for (std::size_t i = 0; i < parts.size(); ++i) {
        all += FromSjis(parts[i]);
        aside.Append(parts[i]);
        inPlace.Append(parts[i]);
        if ((showFirst && i == 0) || random() % 40 == 0) {
          aside.ShowPending();
          inPlace.ShowPending();
        }
        QCOMPARE(aside.LineCount(), inPlace.LineCount());
      }
      QTextDocument whole;
      QTextCursor(&whole).insertText(all);
      QCOMPARE(aside.LineCount(), whole.blockCount());
      QVERIFY(aside.IsModified());
      aside.FlushPending();
      inPlace.FlushPending();
      QVERIFY(aside.document() != before);  // it did go aside
      QCOMPARE(aside.document()->toRawText(), whole.toRawText());
      QCOMPARE(inPlace.document()->toRawText(), whole.toRawText());
      QCOMPARE(aside.LineCount(), whole.blockCount());
      QCOMPARE(inPlace.LineCount(), whole.blockCount());
      QVERIFY(aside.IsModified());
      QVERIFY(!aside.document()->isUndoAvailable());
      QVERIFY(aside.document()->isUndoRedoEnabled());
      QCOMPARE(aside.document()->defaultFont(), aside.font());
      QCOMPARE(aside.document()->defaultTextOption().wrapMode(), QTextOption::NoWrap);
      QCOMPARE(aside.document()->documentMargin(), inPlace.document()->documentMargin());
      QCOMPARE(aside.verticalScrollBar()->maximum(), inPlace.verticalScrollBar()->maximum());
      QCOMPARE(aside.textCursor().position(), 0);
      // The view's own edits work on what it took, and can be undone.
      aside.textCursor().insertText(QStringLiteral("編集"));
      QVERIFY(aside.toPlainText().startsWith(QStringLiteral("編集")));
      aside.undo();
      QCOMPARE(aside.document()->toRawText(), whole.toRawText());
    }
  }

  void reportFilledAsideStopsCleanlyAndNeverTakesTheUsersText() {
    const std::string burst = [] {
      std::string s;
      for (int i = 0; i < 20000; ++i) s += "差異(" + std::to_string(i) + "):(なし)\n";
      return Sjis(s);
    }();
    CTabulonView view;
    // Cleared half-way through: nothing of the first report is left.
    view.Clear();
    view.Append(burst);
    QVERIFY(view.LineCount() > 20000);
    view.Clear();
    QCOMPARE(view.LineCount(), 1);
    QVERIFY(!view.IsModified());
    view.Append(Sjis("次\n"));
    view.FlushPending();
    QCOMPARE(view.toPlainText(), QStringLiteral("次\n"));
    // Text the user typed after a clear stays in its document, undo and all.
    view.Clear();
    view.textCursor().insertText(QStringLiteral("メモ\n"));
    const QTextDocument* typedInto = view.document();
    view.Append(burst);
    view.FlushPending();
    QVERIFY(view.document() == typedInto);  // compared, not printed: the old one is gone
    QVERIFY(view.toPlainText().startsWith(QStringLiteral("メモ\n差異(0):(なし)\n")));
    QCOMPARE(view.LineCount(), 20002);
    // A view destroyed while filling aside waits for the filling and frees it.
    auto gone = std::make_unique<CTabulonView>();
    gone->Clear();
    gone->Append(burst);
    gone.reset();
  }

  // A run whose report is long enough to be filled aside shows what the command
  // line reports, and the window counts its lines.
  void longReportInTheViewMatchesTheCommandLine() {
    std::string a, b;
    for (int i = 0; i < 3000; ++i) {
      a += "K" + std::to_string(i) + ",東京都千代田区千代田一丁目" + std::to_string(i) + ",ｶﾌﾞｼｷｶﾞｲｼｬ" +
           std::string(40, 'a') + "\r\n";
      b += "K" + std::to_string(i) + ",東京都千代田区千代田二丁目" + std::to_string(i) + ",ｶﾌﾞｼｷｶﾞｲｼｬ" +
           std::string(40, 'b') + "\r\n";
    }
    LoadPair(a, b);
    app->options.MAXOUTNUM = 65535;
    frame->Bar()->Direction()->setCurrentIndex(2);
    const QTextDocument* before = frame->View()->document();
    Click(cmd::ExtractDifferences);
    QVERIFY(frame->View()->document() != before);  // filled aside
    const QString shown = frame->View()->toPlainText();
    QVERIFY(shown.size() > 300000);
    const QString cli =
        Masked(CliReport({Path("a.csv"), Path("b.csv"), QStringLiteral("--direction"), QStringLiteral("2")}));
    QCOMPARE(Masked(shown), cli);
    QCOMPARE(frame->View()->LineCount(), static_cast<std::int64_t>(shown.count(QLatin1Char('\n')) + 1));
    QVERIFY(frame->View()->IsModified());
    // Scrolled a line per step, as over a document filled in place.
    QApplication::processEvents();
    QVERIFY(frame->View()->verticalScrollBar()->isVisible());
    QCOMPARE(frame->View()->verticalScrollBar()->maximum() + frame->View()->verticalScrollBar()->pageStep(),
             frame->View()->document()->blockCount());
    Screenshot(frame, QStringLiteral("main-window-long-report"));
    // The next run asks before throwing it away, as for any report.
    messages.answers = {false};
    Click(cmd::ExtractDifferences);
    QCOMPARE(messages.questions.last(), QStringLiteral("現在の編集を破棄しますか？"));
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
};

int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);  // window layout goes to a test folder
  QApplication application(argc, argv);
  MainFrameTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "main_frame_test.moc"

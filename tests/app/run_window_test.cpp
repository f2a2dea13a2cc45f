// A file run from the window and its progress window.

#include "main_window_fixture.h"

using namespace tabulon;
using namespace tabulon::test;

class RunWindowTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(SetUpWindow()); }
  void cleanup() { TearDownWindow(); }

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

  // Each pass's summary is read over the progress window's count of that pass's
  // lines, however briefly before it the last line came.
  void summaryIsReadOverThePassesOwnCount() {
    std::string a, b;
    for (int i = 0; i < 3000; ++i) {
      a += "k" + std::to_string(i) + ",髙橋" + std::to_string(i) + "\r\n";
      b += "k" + std::to_string(i) + (i % 7 == 0 ? ",髙橋" : ",山﨑") + std::to_string(i) + "\r\n";
    }
    b += "k-extra,1\r\n";
    LoadPair(a, b);
    app->options.MAXOUTNUM = 65535;
    frame->Bar()->Direction()->setCurrentIndex(2);
    QStringList shownCounts;
    messages.onInformation = [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<CMsgDlg*>(w); progress && progress->isVisible())
          shownCounts << progress->findChildren<QLineEdit*>().last()->text();
    };
    Click(cmd::ExtractDifferences);
    messages.onInformation = nullptr;
    // 3,000 records differ each way but the 429 that agree; B has one more.
    QCOMPARE(shownCounts, (QStringList{QStringLiteral("2571"), QStringLiteral("2572")}));
  }

  void screenLineLimitStopsTheRun() {
    std::string a, b;
    // Lines long enough for the view to fill its document aside.
    for (int i = 0; i < 1500; ++i) a += "k" + std::to_string(i) + "," + std::string(100, 'x') + "\r\n";
    b = "z,1\r\n";
    LoadPair(a, b);
    app->options.MAXOUTNUM = 1000;
    // While the message is up, the progress window shows the count the report ends
    // with, and the view the lines up to the limit.
    QString shownCount;
    qsizetype linesShown = 0;
    messages.onError = [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<CMsgDlg*>(w); progress && progress->isVisible())
          shownCount = progress->findChildren<QLineEdit*>().last()->text();
      linesShown = frame->View()->toPlainText().count(QStringLiteral("差異("));
    };
    Click(cmd::ExtractDifferences);
    messages.onError = nullptr;
    QCOMPARE(shownCount, QStringLiteral("998"));
    QCOMPARE(linesShown, 998);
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
};

TABULON_WINDOW_TEST_MAIN(RunWindowTest)

#include "run_window_test.moc"

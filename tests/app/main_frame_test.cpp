// The main window: start-up, its bars, keys and size, settings across restarts, closing.

#include "main_window_fixture.h"

using namespace tabulon;
using namespace tabulon::test;

// Runs the whole main window against scripted message boxes, dialogs and a settings store, and
// checks what it shows, asks and saves. Each test begins with a window put up by init. A restart
// inside a test takes a fixed order: close the frame, call ExitInstance so the settings reach the
// store, build a new app over that same store, call InitInstance, then fetch frame again, because
// the old pointer belonged to the app just replaced. Scripted answers have to be in place before
// the call that asks.
class MainFrameTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  // When init fails, Qt Test does not run the test function, so the tests can use frame without
  // checking it.
  void init() { QVERIFY(SetUpWindow()); }
  void cleanup() { TearDownWindow(); }

  void startUpShowsDefaultsAndCountsLaunches() {
    QCOMPARE(frame->Bar()->Field(ctl::KeyColumns)->text(), QStringLiteral("全項目"));
    QCOMPARE(frame->Bar()->Field(ctl::CompareColumns)->text(), QStringLiteral("全項目"));
    QVERIFY(frame->Bar()->Check(ctl::ShowDifferences)->isChecked());
    QVERIFY(!frame->Bar()->Check(ctl::Simple)->isChecked());
    // InitInstance has already counted this start by the time the test looks.
    QCOMPARE(app->options.Mode1, 1);
    QCOMPARE(frame->windowTitle(), QStringLiteral("抽出結果.txt - Tabulon"));
    // Offscreen there are no lock states to show, so no panes for them.
    QVERIFY(!frame->findChild<QLabel*>(QStringLiteral("CAP")));
  }

  void rankMessagesAndWindowFitting() {
    QCOMPARE(CTabulonApp::RankMessage(50), QStringLiteral("おめでとうございます！\nランクが《初級》になりました！"));
    QCOMPARE(CTabulonApp::RankMessage(1000),
             QStringLiteral("おめでとうございます！\nランクが《スペシャリスト》になりました！"));
    // Only the exact counts have a message; one start before or after gives an empty string.
    for (int n : {49, 51, 1001}) QVERIFY(CTabulonApp::RankMessage(n).isEmpty());
    QCOMPARE(CTabulonApp::RankStars(99), QStringLiteral("*"));
    QCOMPARE(CTabulonApp::RankStars(100), QStringLiteral("**"));
    const QSize screen(1280, 1024);
    // QRect's two-point constructor takes the bottom right pixel as inside, while r and b here are
    // outer edges, hence the minus one: 100 to 900 gives pixels 100 to 899, a width of 800.
    const auto ltrb = [](int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)); };
    QCOMPARE(CTabulonApp::FitRect(ltrb(100, 100, 900, 700), screen), ltrb(100, 100, 900, 700));
    // The right edge, 1800, lies beyond 1280, so the rectangle is not moved at its old width: it
    // starts at 0,0 and its right edge is cut to 1280, while the bottom stays at 700.
    QCOMPARE(CTabulonApp::FitRect(ltrb(1000, 100, 1800, 700), screen), ltrb(0, 0, 1280, 700));
    // A left edge of -50 sends the top to 0 as well, although 20 was on the screen; right and
    // bottom are kept.
    QCOMPARE(CTabulonApp::FitRect(ltrb(-50, 20, 700, 500), screen), ltrb(0, 0, 700, 500));

    // The 50th start shows its message once; TOFILE never survives a restart.
    frame->close();
    // ExitInstance stores 49 and the next InitInstance counts one more, which makes 50 and brings
    // up the message for that count.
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

  void closingOffersToSaveAModifiedResult() {
    // Cancel keeps the window open; No closes it; Yes saves, through save as for a
    // new text, and closes only when the text was saved.
    frame->View()->setPlainText(QStringLiteral("結果"));
    // Set after the text, because setPlainText clears the modified flag and close would then have
    // nothing to ask about.
    frame->View()->document()->setModified(true);
    messages.cancels = 1;
    QVERIFY(!frame->close());
    QVERIFY(frame->isVisible());
    QCOMPARE(messages.questions.last(), QStringLiteral("抽出結果.txt への変更を保存しますか？"));
    messages.answers = {true};
    dialogs.saveFile.reset();  // save as cancelled: the window stays
    QVERIFY(!frame->close());
    // Given again because the close before has used up its answer.
    messages.answers = {true};
    dialogs.saveFile = Path("kept.txt");
    QVERIFY(frame->close());
    // Read as raw bytes, so that the encoding on disk is compared and not just the words.
    std::ifstream in(Path("kept.txt").toStdString(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    QCOMPARE(bytes.str(), Sjis("結果"));
    // A closed window is only hidden, so the same frame can be shown and closed once more.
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
    // The file holds the same words as the view, so it is the flag still being set that tells that
    // no load took place.
    QVERIFY(frame->View()->IsModified());
  }

  void hiddenBarsStayHiddenAfterARestart() {
    frame->Action(cmd::ToolBar)->trigger();
    frame->Action(cmd::StatusBar)->trigger();
    // isHidden tells whether the bar itself was hidden. isVisible would also be false whenever the
    // window around it is not shown.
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
    // A passing message replaces the prompt; clearing it must bring the prompt back and not leave
    // the bar blank.
    frame->statusBar()->showMessage(QStringLiteral("a status tip"));
    frame->statusBar()->clearMessage();
    QCOMPARE(frame->statusBar()->currentMessage(), QStringLiteral("レディ"));
    // This empties the selection and the undo history together, so Copy, Cut and Undo all have
    // nothing to work on.
    frame->View()->setPlainText(QString());
    QVERIFY(!frame->Action(cmd::Copy)->isEnabled());
    QVERIFY(!frame->Action(cmd::Cut)->isEnabled());
    QVERIFY(!frame->Action(cmd::Undo)->isEnabled());
    // Typed keys go on the undo stack, which text set by setPlainText does not.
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
    // Built after the translators are installed, since the standard buttons take their texts as
    // they are created.
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("はい(Y)"));
    QVERIFY(!box.button(QDialogButtonBox::Cancel)->text().contains(QStringLiteral("Cancel")));
    QCOMPARE(QLocale().language(), QLocale::Japanese);
  }

  void defaultSizeShowsEveryControlInFull() {
    auto* dock = frame->findChild<QDockWidget*>();
    if (!dock->isVisible()) frame->RunCommand(cmd::DialogBar);  // an earlier test may have hidden it
    frame->resize(750, 530);
    frame->show();
    // Showing and resizing only take full effect once their events are handled; the positions
    // measured below would be early ones without this.
    QCoreApplication::processEvents();
    QVERIFY(dock->isVisible());
    Screenshot(frame, QStringLiteral("main-window-750x530"));
    auto* scroller = frame->findChild<QScrollArea*>();
    QVERIFY(scroller);
    QVERIFY(!scroller->horizontalScrollBar()->isVisible());
    const QRect visible = scroller->viewport()->rect();
    int checked = 0;
    for (QWidget* w : frame->Bar()->findChildren<QWidget*>()) {
      // Labels and plain containers are passed over; only what the user clicks or types into is
      // measured.
      if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLineEdit*>(w)) continue;
      QVERIFY(w->isVisible());
      ++checked;
      // Both rectangles must be in the viewport's coordinates. A control that is even partly
      // scrolled out or cut off then fails the contains test.
      const QRect r(w->mapTo(scroller->viewport(), QPoint(0, 0)), w->size());
      QVERIFY2(visible.contains(r),
               qPrintable(w->objectName() + QLatin1Char(' ') +
                          (qobject_cast<QAbstractButton*>(w) ? qobject_cast<QAbstractButton*>(w)->text() : QString())));
    }
    // Without a lower limit the loop would also pass if it found no controls at all.
    QVERIFY(checked >= 24);  // every field, button and check box of the bar
    QLineEdit* records = frame->Bar()->Field(ctl::RecordsA);
    // Seven digits must fit inside the field's frame, so the width is taken from contentsRect and
    // not from the whole widget.
    QVERIFY(records->fontMetrics().horizontalAdvance(QStringLiteral("9999999")) <= records->contentsRect().width());
    // The limit is 530 * 2 / 5 = 212 pixels, which leaves more than half of the window's height to
    // the rest.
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
      // A title with &F in it gives Alt+F. The size check keeps a title that ends in & from being
      // read past its end.
      if (amp >= 0 && amp + 1 < title.size()) keys << QStringLiteral("Alt+") + title.at(amp + 1).toUpper();
    }
    // The search goes through the object tree, so an action is met once even when a menu and a
    // tool bar both show it.
    for (QAction* a : frame->findChildren<QAction*>())
      for (const QKeySequence& k : a->shortcuts()) keys << k.toString();
    QStringList seen, shared;
    for (const QString& k : keys) {
      // A key found n times is added n - 1 times, so a third use of Alt+E would put it in the list
      // twice and fail the comparison below.
      if (seen.contains(k)) shared << k;
      seen << k;
    }
    // The order found depends on the object tree, so the list is sorted before it is compared.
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
    // A new menu is asked for after the selection has changed, and the caller owns it, as it did
    // the first.
    const std::unique_ptr<QMenu> now = frame->View()->ContextMenu();
    // Index 3 and not 2, because actions() also counts a separator that the list of texts above
    // leaves out.
    QAction* copy = now->actions()[3];
    QCOMPARE(copy->text(), QStringLiteral("コピー(&C)"));
    QVERIFY(copy->isEnabled());
    copy->trigger();  // runs the main window's copy
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
  }

  void altEAndAltORunTheirCommandsAndTheKeyboardComesBack() {
    frame->show();
    frame->activateWindow();
    // Qt runs a window's shortcuts only while that window is active, so the keys must wait for
    // this.
    QVERIFY(QTest::qWaitForWindowActive(frame));
    QCOMPARE(frame->Action(cmd::EditResults)->shortcut(), QKeySequence(QStringLiteral("Alt+E")));
    QCOMPARE(frame->Action(cmd::Options)->shortcut(), QKeySequence(QStringLiteral("Alt+O")));
    QSignalSpy edit(frame->Action(cmd::EditResults), &QAction::triggered);
    QSignalSpy options(frame->Action(cmd::Options), &QAction::triggered);
    // Rejects a dialog as soon as a command opens it, so that the key press returns and its count
    // can be read.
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
    // Activation comes back through events after the progress window has gone, so this retries
    // instead of looking once.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(frame));
    QTest::keyClick(frame->View(), Qt::Key_O, Qt::AltModifier);
    // The spy keeps counting from the earlier key press, so the second run makes two.
    QCOMPARE(options.count(), 2);
  }

  void settingsSurviveARestartAndFilesReloadWithFileSave() {
    Write(Path("keep.csv"), "x,y\r\n");
    app->options.FILESAVE = 1;
    // Put straight into the app, without loading: the next start has to read the file from the
    // stored path alone.
    app->fileA.path = Path("keep.csv").toStdString();
    frame->resize(900, 600);
    frame->close();
    app->ExitInstance();
    QCOMPARE(store.values["FILE1"].data, Path("keep.csv").toStdString());
    // Keys must match to the letter, down to the two blanks that end the one on the next line.
    // count looks without adding, where operator[] would create a missing key.
    QVERIFY(store.values.count("PosRigh") == 1);
    QVERIFY(store.values.count("LINE  ") == 1);
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    QVERIFY(app->InitInstance({}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    QCOMPARE(frame->Bar()->Field(ctl::FileNameA)->text(), QStringLiteral("keep.csv"));
    // The one record x,y has two columns, which shows that the file was really read again and not
    // just named.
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
    // Runs at the moment the error is reported. It captures app by reference and so sees the new
    // one, already assigned before InitInstance is called.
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
    // Errors from earlier starts are dropped, so the count of one below belongs to this start.
    messages.errors.clear();
    bool windowShown = false;
    messages.onError = [&] { windowShown = app->Frame() && app->Frame()->isVisible(); };
    QVERIFY(app->InitInstance({}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    QCOMPARE(messages.errors.size(), 1);
    QVERIFY(
        messages.errors[0].contains(QStringLiteral("/home/u/.config/Pelmar/Tabulon.conf.damaged として残します。")));
    QVERIFY(windowShown);
    // The callback refers to a local variable, so it must be gone before the test returns.
    messages.onError = nullptr;
    store.damagedKeptAs.clear();
  }

  void commandLineFiles() {
    Write(Path("report.txt"), "前の結果\r\n");
    Write(Path("start.cif"), "UPP=0\r\nAUTOEXEC=1\r\n");
    frame->close();
    app->ExitInstance();
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    // The switch is skipped and the name after it is opened as the result text.
    QVERIFY(app->InitInstance({QStringLiteral("-Embedding"), Path("report.txt")}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    // The file's \r\n becomes a single \n in the view.
    QCOMPARE(frame->View()->toPlainText(), QStringLiteral("前の結果\n"));
    QCOMPARE(frame->windowTitle(), QStringLiteral("report.txt - Tabulon"));
    frame->close();
    app->ExitInstance();
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    // AUTOEXEC=1 makes InitInstance ask before it runs anything, so the answer must be ready
    // beforehand. Declining stops the run, but UPP from the file still applies.
    messages.answers = {false};
    QVERIFY(app->InitInstance({Path("start.cif")}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    QCOMPARE(app->options.UPP, 0);
    QVERIFY(messages.questions.last().startsWith(QStringLiteral("自動実行オプションが指定されています。")));
    // Named from the folder it was started in, while DIR names another: the
    // program moves to DIR as it starts and still reads the file named.
    QVERIFY(QDir().mkpath(Path("elsewhere")));
    // UPP is 1 this time, so that a value left from the previous start, 0, cannot pass for a fresh
    // read.
    Write(Path("start.cif"), "UPP=1\r\nAUTOEXEC=1\r\n");
    const QString startedIn = QDir::currentPath();
    frame->close();
    app->ExitInstance();
    // Written between the old app's exit, which stores its own settings, and the new start, which
    // reads this one.
    store.values["DIR"] = {StoredValue::Kind::Text, Path("elsewhere").toStdString()};
    QVERIFY(QDir::setCurrent(tmp.path()));
    app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
    messages.answers = {false};
    messages.errors.clear();
    messages.questions.clear();
    // The bare name must be tied to the starting folder before the move to DIR; looked up
    // afterwards it would mean elsewhere/start.cif, which does not exist.
    QVERIFY(app->InitInstance({QStringLiteral("start.cif")}, QRect(0, 0, 1280, 900)));
    frame = app->Frame();
    QCOMPARE(QDir::currentPath(), Path("elsewhere"));
    QCOMPARE(messages.errors, QStringList());
    QCOMPARE(app->options.UPP, 1);
    QCOMPARE(messages.questions.size(), 1);
    // The current folder belongs to the whole process, so it is put back for what follows.
    QVERIFY(QDir::setCurrent(startedIn));

    // A file that cannot be opened, an absolute path included, still starts the
    // program and says what is wrong; only the known switches are switches.
    for (const QString& arg : {Path("missing.csv"), QStringLiteral("nosuch.csv"), tmp.path()}) {
      frame->close();
      app->ExitInstance();
      app = std::make_unique<CTabulonApp>(store, &messages, &dialogs);
      messages.errors.clear();
      // /Automation and an absolute path both begin with a slash, yet only the first is dropped as
      // a switch. The last argument tried is a folder, which exists but cannot be opened as a
      // file.
      QVERIFY(app->InitInstance({QStringLiteral("/Automation"), arg}, QRect(0, 0, 1280, 900)));
      frame = app->Frame();
      QVERIFY(frame->isVisible());
      // One error, naming the argument just as it was given, with no folder put before a bare
      // name.
      QCOMPARE(messages.errors, QStringList{arg + QStringLiteral(" ファイルがオープン出来ませんでした。")});
      QCOMPARE(frame->View()->toPlainText(), QString());
    }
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
    // k1,a is in both files and drops out. Record 2 of the first, k2,b, has no partner, so it is
    // reported under 00000002 with its columns joined as k2b.
    QVERIFY(bytes.str().find(Sjis("差異(00000002):(なし)\t[k2b]\t<なし>\r\n")) != std::string::npos);

    // Read and not assumed, as an earlier test may have left the bar either way; the toggle must
    // turn over both the dock and the check mark.
    const bool shown = frame->BarDock()->isVisible();
    frame->Action(cmd::DialogBar)->trigger();
    QCOMPARE(frame->BarDock()->isVisible(), !shown);
    QCOMPARE(frame->Action(cmd::DialogBar)->isChecked(), !shown);
  }

  void helpThatCannotBeFoundIsReported() {
    // Straight from the build tree the manual of the source tree opens.
    frame->Action(cmd::Help)->trigger();
    QVERIFY(messages.errors.isEmpty());
    QVERIFY(dialogs.opened.last().toLocalFile().endsWith(QStringLiteral("/resources/help/index.html")));
    // From here the desktop refuses to open the file, although the manual itself is still found.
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

  void messageBoxesFitTheirLongestLine() {
    const QString text = QStringLiteral(
        "最大出力行数を超えたのでマッチングを中止します。\n結果をファイル出力にすれば全件出力出来ます。");
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tabulon"), text, QMessageBox::Ok);
    FitMessageWidth(box);
    box.adjustSize();
    Screenshot(&box, QStringLiteral("message"));
    // This is the name Qt itself gives the label that holds a message box's text.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(label);
    // The first line is the longer, 24 characters against 22, so a label at least that wide need
    // not break either line.
    QVERIFY(label->minimumWidth() >= label->fontMetrics().horizontalAdvance(text.section(QLatin1Char('\n'), 0, 0)));
  }
};

TABULON_WINDOW_TEST_MAIN(MainFrameTest)

#include "main_frame_test.moc"

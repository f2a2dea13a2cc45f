/*
 * Builds the main window around the result text and keeps its bars, menus and status panes in step
 * with the program's options. Menu, tool bar and shortcut commands are actions made from one table
 * and stored by id, and they share the OnCommand route with the dialog bar's commands. Option
 * changes do not announce themselves, so a timer polls the options and refreshes the panes and
 * several commands' enabled states. Loading code reports back through the Show, Begin, Keep and
 * End methods, where a Keep method returning false asks the caller to stop. The window layout is
 * restored in CreateFrame and written back in closeEvent.
 */
#include "app/main_frame.h"
#include "app/about_dlg.h"
#include "app/command_ids.h"
#include "app/ctl_write_opt.h"
#include "app/dir_search_dlg.h"
#include "app/option_dlg.h"
#include "app/pos_set_dlg.h"
#include "app/seq_set.h"
#include "app/sys_info.h"

#include <QAction>
#include <memory>
#include <optional>
#include <tuple>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "app/command_icons.h"
#include "app/dialog_bar.h"
#include "app/drop_opt_dlg.h"
#include "app/expent_dlg.h"
#include "app/msg_dlg.h"
#include "app/app_state.h"
#include "core/codec.h"
#include "core/load_sequence.h"
#include "core/match_engine.h"
#include "views/file_view_dlg.h"
#include "views/view_data_dlg.h"
#include "views/view_data_dlg2.h"
#include "core/str_format.h"
#include "views/qt_text.h"
#include "views/result_view.h"

namespace tabulon {
namespace {

// Turns a UTF-8 literal of this source into the Shift-JIS text the message windows are given.
std::string S(const char* utf8) { return Sjis(utf8); }

// One row of the command table. The id is the key of the action in m_actions, the text is UTF-8
// with its mnemonic after &, and the shortcut is plain Latin-1 in Qt's key notation.
struct CommandDef {
  int id;
  const char* text;
  const char* shortcut;  // "" for none
};

// The main menu's commands, their mnemonics and their accelerators. Alt+E and Alt+O run
// 抽出結果編集 and オプション設定, as the accelerator table wins over the menu titles'
// letters on the platform the program comes from (see eventFilter).
const CommandDef kCommands[] = {
    {cmd::OpenText, "エディタ読込.(&O)", "Ctrl+O"},
    {cmd::ChooseFileA, "ﾌｧｲﾙＡを開く...(&B)", "Ctrl+B"},
    {cmd::ChooseFileB, "ﾌｧｲﾙＢを開く...(&D)", "Ctrl+D"},
    {cmd::ReleaseFiles, "データファイル解放(&C)", ""},
    {cmd::SaveAs, "名前を付けて保存(&S)", "Ctrl+S"},
    {cmd::Reload, "再読込(&R)", "Ctrl+R"},
    {cmd::ReadConditions, "マッチング条件の読込", ""},
    {cmd::WriteConditions, "マッチング条件の保存", ""},
    {cmd::Print, "印刷...(&P)", "Ctrl+P"},
    {cmd::PrintPreview, "印刷プレビュー(&V)", ""},
    {cmd::PrintSetup, "プリンタの設定(&R)...", ""},
    {cmd::Exit, "アプリケーションの終了(&X)", ""},
    {cmd::ColumnOrder, "①項目順番変更(&1)", "Alt+1"},
    {cmd::TargetColumns, "②対象項目選択", "Alt+2"},
    {cmd::ExtractDifferences, "③差分を抽出(&3)", "Alt+3"},
    {cmd::ExtractAgreements, "③一致を抽出(&4)", "Alt+4"},
    {cmd::DirectoryComparison, "ﾃﾞｨﾚｸﾄﾘ比較(&5)", "Alt+5"},
    {cmd::ShowFileA, "ファイルＡ照会(&A)", "Alt+A"},
    {cmd::ShowFileB, "ファイルＢ照会(&B)", "Alt+B"},
    {cmd::EditResults, "抽出結果編集(&E)", "Alt+E"},
    {cmd::Undo, "元に戻す(&Z)", "Ctrl+Z"},
    {cmd::Redo, "やり直し", "Ctrl+Y"},
    {cmd::Cut, "切り取り(&X)", "Ctrl+X"},
    {cmd::Copy, "コピー(&C)", "Ctrl+C"},
    {cmd::Paste, "貼り付け(&V)", "Ctrl+V"},
    {cmd::SelectAll, "すべて選択(&A)", "Ctrl+A"},
    {cmd::Find, "検索...(&F)", "Ctrl+F"},
    {cmd::FindNext, "次を検索(&I)", "F3"},
    {cmd::Replace, "置換(&H)", "Ctrl+H"},
    {cmd::ClearEditState, "編集状態初期化", ""},
    {cmd::Font, "フォント(&F)", ""},
    {cmd::Options, "オプション設定(&O)", "Alt+O"},
    {cmd::ResultToFile, "結果はファイルに出力する", ""},
    {cmd::ToolBar, "ツール バー(&T)", ""},
    {cmd::StatusBar, "ステータス バー(&S)", ""},
    {cmd::DialogBar, "ダイアログ　バー(&D)", ""},
    {cmd::Help, "ヘルプ(&H)", ""},
    {cmd::About, "バージョン情報(&A)...", ""},
};

}  // namespace

CMainFrame::CMainFrame(CAppState& app) : m_app(app) {
  setWindowIcon(AppIcon());
  m_view = new CTabulonView(this);
  m_view->SetWaits(m_app.Dialogs(), m_app.Messages());
  setCentralWidget(m_view);
  m_bar = new CDialogBar(this);
  m_dock = new QDockWidget(QStringLiteral("Tabulon"), this);
  // saveState() and restoreState() recognise docks and tool bars by object name; changing it loses
  // the bar's saved place.
  m_dock->setObjectName(QStringLiteral("DialogBar"));
  // On a narrow screen the bar scrolls sideways instead of widening the window.
  auto* scroller = new QScrollArea(m_dock);
  scroller->setWidget(m_bar);
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroller->setMinimumWidth(200);
  // The height includes the horizontal scroll bar, so that its appearing does not cover controls
  // that cannot be reached by vertical scrolling, which is off.
  scroller->setFixedHeight(m_bar->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
  m_dock->setWidget(scroller);
  m_dock->setAllowedAreas(Qt::AllDockWidgetAreas);
  // No title row: the bar's height goes to its controls.
  m_dock->setTitleBarWidget(new QWidget(m_dock));
  addDockWidget(Qt::TopDockWidgetArea, m_dock);
  // Actions come first: the menus, the tool bar and the status bar all look them up in m_actions.
  // BuildActions itself needs m_view for the context menu.
  BuildActions();
  // Installed on the application, the filter sees the events of its other objects too, not just
  // those sent to this window.
  qApp->installEventFilter(this);
  BuildMenus();
  BuildToolBar();
  BuildStatusBar();
  ConnectBar();
  setAcceptDrops(true);
  connect(m_view, &QPlainTextEdit::modificationChanged, this, [this] { UpdateTitle(); });
  connect(m_view, &CTabulonView::titleChanged, this, [this] { UpdateTitle(); });
  auto* idle = new QTimer(this);
  connect(idle, &QTimer::timeout, this, &CMainFrame::RefreshStatusPanes);
  // Four refreshes a second keep the panes current without the code that changes an option having
  // to notify the window.
  idle->start(250);
  UpdateTitle();
}

CMainFrame::~CMainFrame() {
  // A window destroyed while shown hides its bars in the base destructor, and their
  // signals would reach members already gone; hide it while they still exist.
  hide();
  // The viewers are children of this window; the files must not keep them.
  m_app.fileA.CloseViewer();
  m_app.fileB.CloseViewer();
}

void CMainFrame::BuildActions() {
  for (const CommandDef& c : kCommands) {
    auto* a = new QAction(CommandIcon(c.id), QString::fromUtf8(c.text), this);
    // An empty shortcut string starts with its terminating zero, so such commands get no key
    // sequence.
    if (*c.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
    a->setStatusTip(StatusPrompt(c.id));
    // Without a text of its own, Qt derives the tool tip from the action's text.
    if (!ToolTipText(c.id).isEmpty()) a->setToolTip(ToolTipText(c.id));
    const int id = c.id;
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions.insert(id, a);
  }
  // Second accelerators of the editing commands.
  m_actions[cmd::Undo]->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+Z")), QKeySequence(QStringLiteral("Alt+Backspace"))});
  // setShortcuts() replaces the whole list, so the table's accelerator is repeated next to the
  // second one.
  m_actions[cmd::Cut]->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+X")), QKeySequence(QStringLiteral("Shift+Delete"))});
  m_actions[cmd::Copy]->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+C")), QKeySequence(QStringLiteral("Ctrl+Insert"))});
  m_actions[cmd::Paste]->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+V")), QKeySequence(QStringLiteral("Shift+Insert"))});
  // A checkable action flips its mark before triggered is emitted, so OnCommand sees the new state
  // for these four.
  for (int id : {cmd::ResultToFile, cmd::ToolBar, cmd::StatusBar, cmd::DialogBar}) m_actions[id]->setCheckable(true);
  // The result text's context menu has mnemonics of its own.
  m_view->SetContextActions(
      {m_actions[cmd::Undo], nullptr, m_actions[cmd::Cut], m_actions[cmd::Copy], m_actions[cmd::Paste],
       m_actions[cmd::SelectAll], nullptr, m_actions[cmd::Find], m_actions[cmd::FindNext], m_actions[cmd::Replace]},
      {QStringLiteral("元に戻す(&U)"), QString(), QStringLiteral("切り取り(&T)"), QStringLiteral("コピー(&C)"),
       QStringLiteral("貼り付け(&P)"), QStringLiteral("すべて選択(&L)"), QString(), QStringLiteral("検索...(&F)"),
       QStringLiteral("次を検索(&I)"), QStringLiteral("置換(&E)")});
}

void CMainFrame::BuildMenus() {
  // An id of 0 stands for a separator. Every other id must be in kCommands, because m_actions[id]
  // would otherwise insert a null action.
  const auto add = [this](const QString& title, std::initializer_list<int> ids) {
    QMenu* menu = menuBar()->addMenu(title);
    for (int id : ids) {
      if (id == 0)
        menu->addSeparator();
      else
        menu->addAction(m_actions[id]);
    }
    return menu;
  };
  add(QStringLiteral("ファイル(&F)"),
      {cmd::OpenText, 0, cmd::ChooseFileA, cmd::ChooseFileB, cmd::ReleaseFiles, 0, cmd::SaveAs, 0, cmd::Reload, 0,
       cmd::ReadConditions, cmd::WriteConditions, 0, cmd::Print, cmd::PrintPreview, cmd::PrintSetup, 0, cmd::Exit});
  add(QStringLiteral("実行(&X)"),
      {cmd::ColumnOrder, cmd::TargetColumns, 0, cmd::ExtractDifferences, cmd::ExtractAgreements, 0,
       cmd::DirectoryComparison, 0, cmd::ShowFileA, cmd::ShowFileB, 0, cmd::EditResults});
  // Redo is not in this menu; it is offered on the tool bar.
  add(QStringLiteral("編集(&E)"), {cmd::Undo, 0, cmd::Cut, cmd::Copy, cmd::Paste, cmd::SelectAll, 0, cmd::Find,
                                   cmd::FindNext, cmd::Replace, 0, cmd::ClearEditState});
  add(QStringLiteral("書式(&D)"), {cmd::Font});
  add(QStringLiteral("オプション(&O)"), {cmd::Options, 0, cmd::ResultToFile});
  add(QStringLiteral("表示(&V)"), {cmd::ToolBar, cmd::StatusBar, cmd::DialogBar});
  add(QStringLiteral("ヘルプ(&H)"), {cmd::Help, 0, cmd::About});
}

void CMainFrame::BuildToolBar() {
  QToolBar* tools = addToolBar(QStringLiteral("ツール バー"));
  // The saved window state finds the tool bar by this name, and so does CreateFrame.
  tools->setObjectName(QStringLiteral("ToolBar"));
  tools->setIconSize(QSize(16, 16));
  for (int id : {cmd::ChooseFileA,
                 cmd::ChooseFileB,
                 cmd::SaveAs,
                 0,
                 cmd::Undo,
                 cmd::Redo,
                 0,
                 cmd::Cut,
                 cmd::Copy,
                 cmd::Paste,
                 cmd::Find,
                 0,
                 cmd::TargetColumns,
                 cmd::ColumnOrder,
                 cmd::ExtractDifferences,
                 cmd::ExtractAgreements,
                 0,
                 cmd::DirectoryComparison,
                 0,
                 cmd::EditResults,
                 0,
                 cmd::Options,
                 0,
                 cmd::About}) {
    if (id == 0)
      tools->addSeparator();
    else
      tools->addAction(m_actions[id]);
  }
  // The two connections keep mark and bar in step both ways. They do not loop, since setChecked()
  // emits toggled only when the mark really changes.
  connect(m_actions[cmd::ToolBar], &QAction::toggled, tools, &QToolBar::setVisible);
  connect(tools, &QToolBar::visibilityChanged, m_actions[cmd::ToolBar], &QAction::setChecked);
  insertToolBarBreak(tools);
}

void CMainFrame::BuildStatusBar() {
  statusBar()->showMessage(QStringLiteral("レディ"));
  m_linePane = new QLabel(this);
  m_linePane->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("XXXXX")));
  m_linePane->setAlignment(Qt::AlignRight);
  m_rankPane = new QLabel(this);
  m_rankPane->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("      ")));
  statusBar()->addPermanentWidget(m_linePane);
  // CAP, NUM and SCRL show only where the display tells the lock states.
  if (m_locks.Available()) {
    for (const char* text : {"CAP", "NUM", "SCRL"}) {
      auto* pane = new QLabel(this);
      pane->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("SCRL ")));
      pane->setAlignment(Qt::AlignCenter);
      pane->setObjectName(QString::fromLatin1(text));
      // The order CAP, NUM, SCRL fixes the indexes 0, 1 and 2 that RefreshStatusPanes writes to.
      m_lockPanes << pane;
      statusBar()->addPermanentWidget(pane);
    }
  }
  statusBar()->addPermanentWidget(m_rankPane);
  connect(m_actions[cmd::StatusBar], &QAction::toggled, statusBar(), &QStatusBar::setVisible);
  // The prompt pane falls back to its idle text whenever a status tip or a
  // passing message goes away.
  connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
    // showMessage() emits messageChanged again, this time with a text that is not empty, so the
    // handler stops there.
    if (text.isEmpty()) statusBar()->showMessage(QStringLiteral("レディ"));
  });
  // Undo, redo, cut and copy are offered only when they can do something.
  for (int id : {cmd::Undo, cmd::Redo, cmd::Cut, cmd::Copy}) m_actions[id]->setEnabled(false);
  connect(m_view, &QPlainTextEdit::undoAvailable, m_actions[cmd::Undo], &QAction::setEnabled);
  connect(m_view, &QPlainTextEdit::redoAvailable, m_actions[cmd::Redo], &QAction::setEnabled);
  connect(m_view, &QPlainTextEdit::copyAvailable, m_actions[cmd::Cut], &QAction::setEnabled);
  connect(m_view, &QPlainTextEdit::copyAvailable, m_actions[cmd::Copy], &QAction::setEnabled);
}

void CMainFrame::ConnectBar() {
  connect(m_bar, &CDialogBar::command, this, &CMainFrame::OnCommand);
  // The direction goes into the options at once, so a later run reads it from there and not from
  // the bar.
  connect(m_bar, &CDialogBar::directionChanged, this, [this](int index) { m_app.options.EXECMODE = index; });
  // The dock can be shown or hidden without the menu, for instance by restoreState(), and the menu
  // mark has to follow.
  connect(m_dock, &QDockWidget::visibilityChanged, this, [this] { RefreshCheckMarks(); });
}

void CMainFrame::CreateFrame() {
  // The layout lives in the settings store with the options, so that a damaged
  // store is kept aside before anything is written to it.
  ISettingsBackend& layout = m_app.Store().Backend();
  // A missing value, or one stored as another kind than bytes, leaves the default layout. The bars
  // must already exist, because restoreState() only arranges what it finds by name.
  if (const std::optional<StoredValue> state = layout.Get("General/WindowState");
      state && state->kind == StoredValue::Kind::Bytes)
    restoreState(QByteArray(state->data.data(), static_cast<qsizetype>(state->data.size())));
  ResetColumnChoice(m_app.options);
  // Shown after ResetColumnChoice, so the fields display the column texts that call leaves in the
  // options.
  ShowColumnTexts(m_app.options.KEYCOL, m_app.options.DATACOL);
  ShowOptionBoxes();
  // The bars come back as the user left them: the tool bar through the saved
  // window state, the status bar through its own value.
  const auto* tools = findChild<QToolBar*>(QStringLiteral("ToolBar"));
  // isHidden() rather than isVisible(): while the main window itself is not yet shown, isVisible()
  // is false for every child, whereas isHidden() tells whether the bar was hidden explicitly.
  m_actions[cmd::ToolBar]->setChecked(tools && !tools->isHidden());
  const std::optional<StoredValue> shown = layout.Get("General/StatusBar");
  // The status bar is shown when nothing is stored; only "false" or "0" hides it, and closeEvent
  // writes "true" or "false".
  const bool status = !shown || (shown->data != "false" && shown->data != "0");
  statusBar()->setVisible(status);
  m_actions[cmd::StatusBar]->setChecked(status);
}

void CMainFrame::UpdateTitle() {
  setWindowTitle(m_view->Title() + QStringLiteral(" - Tabulon"));
  // The title comes wholly from the view, so Qt's own modified flag is kept off.
  setWindowModified(false);
}

void CMainFrame::RefreshCheckMarks() {
  m_actions[cmd::ResultToFile]->setChecked(m_app.options.TOFILE != 0);
  // Reads the dock's real visibility, so the mark is right whichever way the dock was shown or
  // hidden.
  m_actions[cmd::DialogBar]->setChecked(m_dock->isVisible());
}

void CMainFrame::RefreshStatusPanes() {
  // The count is padded to four places and never cut: 7 gives three spaces and "7", 12345 keeps
  // its five digits.
  m_linePane->setText(QString::asprintf("%4lld", static_cast<long long>(m_view->LineCount())));
  m_rankPane->setText(CAppState::RankStars(m_app.options.Mode1));
  // Without the three panes the locks are not read at all. A failed read gives nullopt and leaves
  // the last texts standing.
  if (const std::optional<LockStates> locks = m_lockPanes.size() == 3 ? m_locks.Read() : std::nullopt) {
    m_lockPanes[0]->setText(locks->caps ? QStringLiteral("CAP") : QString());
    m_lockPanes[1]->setText(locks->num ? QStringLiteral("NUM") : QString());
    m_lockPanes[2]->setText(locks->scroll ? QStringLiteral("SCRL") : QString());
  }
  // Reading and writing conditions are each enabled only by the exact value 1 of their option.
  m_actions[cmd::ReadConditions]->setEnabled(m_app.options.CTLREAD == 1);
  // Editing results needs the in-memory mode, the information output and both files; losing any of
  // them disables the command at the next refresh.
  m_actions[cmd::EditResults]->setEnabled(m_app.options.ONMEMORY != 0 && m_app.options.INF != 0 &&
                                          !m_app.fileA.path.empty() && !m_app.fileB.path.empty());
  m_actions[cmd::WriteConditions]->setEnabled(m_app.options.CTLWRITE == 1);
}

// ---- what other code asks of the main window

void CMainFrame::ShowFileLoaded(int which, const std::string& name, std::int32_t records, std::int32_t columns) {
  // which is 1 for file A, and any other value means file B, throughout this method.
  m_bar->Field(which == 1 ? ctl::FileNameA : ctl::FileNameB)->setText(FromSjis(name));
  m_bar->Field(which == 1 ? ctl::RecordsA : ctl::RecordsB)->setText(QString::number(records));
  m_bar->Field(which == 1 ? ctl::ColumnsA : ctl::ColumnsB)->setText(QString::number(columns));
  // The encoding is not passed in but read from the file object, so fileEncoding must be set
  // before this is called.
  const CDataFile& file = which == 1 ? m_app.fileA : m_app.fileB;
  m_bar->Field(which == 1 ? ctl::EncodingA : ctl::EncodingB)
      ->setText(file.fileEncoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("SJIS"));
}

void CMainFrame::ShowColumnTexts(const std::string& keyColumns, const std::string& compareColumns) {
  m_bar->Field(ctl::KeyColumns)->setText(FromSjis(keyColumns));
  m_bar->Field(ctl::CompareColumns)->setText(FromSjis(compareColumns));
}

void CMainFrame::ShowOptionBoxes() {
  const CAppOptions& o = m_app.options;
  m_bar->Check(ctl::Simple)->setChecked(o.SIMPLE != 0);
  m_bar->Check(ctl::ShowDifferences)->setChecked(o.DIFDISP != 0);
  m_bar->Check(ctl::ShowMissing)->setChecked(o.NONDISP != 0);
  m_bar->Check(ctl::Information)->setChecked(o.INF != 0);
  m_bar->Check(ctl::LineOutput)->setChecked(o.LINE != 0);
  // This box stands for no option flag: it is ticked exactly when there is exception text.
  m_bar->Check(ctl::Exceptions)->setChecked(!o.EXPENT.empty());
  m_bar->Direction()->setCurrentIndex(static_cast<int>(ClampDirection(o.EXECMODE)));
}

void CMainFrame::ShowFilesReleased() {
  // Only what describes the two files is cleared; the key and compare column texts stay.
  for (int id : {ctl::FileNameA, ctl::RecordsA, ctl::ColumnsA, ctl::EncodingA, ctl::FileNameB, ctl::RecordsB,
                 ctl::ColumnsB, ctl::EncodingB})
    m_bar->Field(id)->clear();
}

// rect is the outer frame, title bar included, but resize() sets the inner size. How much the
// frame adds is known only after the window manager has drawn it, so the window is first placed
// roughly and then corrected by a short poll.
void CMainFrame::PlaceFrame(const QRect& rect) {
  move(rect.topLeft());
  resize(rect.size());
  show();
  auto* poll = new QTimer(this);
  // The counter has to outlive this function, so the timer's handler holds it through a shared
  // pointer.
  auto tries = std::make_shared<int>(0);
  connect(poll, &QTimer::timeout, this, [this, poll, tries, rect] {
    // Zero in both directions means the window has no frame yet. With rect 800 by 600 and a frame
    // adding 10 by 30, the inner size becomes 790 by 570.
    const QSize extra = frameGeometry().size() - geometry().size();
    const bool framed = extra.width() > 0 || extra.height() > 0;
    // A window that was maximized in the meantime keeps its size, but the polling still ends.
    if (framed && !isMaximized()) {
      resize(rect.size() - extra);
      move(rect.topLeft());
    }
    // Framed, or no window manager to frame it within a second.
    if (framed || ++*tries >= 20) poll->deleteLater();
  });
  // Every 50 ms, so the limit of 20 tries comes to about one second.
  poll->start(50);
}

void CMainFrame::BeginWait() {
  // The wait cursor, and past half a second the progress window with its cancel.
  m_loadWait = std::make_unique<CLongWait>(this, m_app.Dialogs(), m_app.Messages(), std::string(), std::string(),
                                           msg::Dir().reading, false);
}

// Destroys the wait begun by BeginWait; calling it with none under way does nothing.
void CMainFrame::EndWait() { m_loadWait.reset(); }

bool CMainFrame::KeepLoading(const std::string& path, std::uint64_t done, std::uint64_t all) {
  // Loads outside BeginWait and EndWait have no window to cancel from and simply go on.
  if (!m_loadWait) return true;
  m_loadWait->SetFile(PathForDisplay(path));
  // False tells the loader to stop. The unsigned byte counts are converted because the wait takes
  // signed ones.
  return m_loadWait->Going(static_cast<std::int64_t>(done), static_cast<std::int64_t>(all));
}

// Meant to be called repeatedly while a pipe has no writer: the first call opens the window, and
// each call handles pending events. False means the user has cancelled, but the window stays until
// EndWaitForWriter.
bool CMainFrame::KeepWaitingForWriter(const std::string& path) {
  if (!m_writerWait) {
    m_writerWait = new CMsgDlg(this, m_app.Messages());
    m_writerWait->Create();
    m_writerWait->SetFileTexts(PathForDisplay(path), std::string());
    m_writerWait->SetMessageText(S("パイプに書き込むプログラムを待っています。"));
    // The load's wait cursor would say the window takes no clicks; its cancel does.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  // The caller is busy waiting and does not return to the event loop, so without this a click on
  // cancel would not be noticed.
  m_writerWait->PumpMessages();
  return !m_writerWait->CancelRequested();
}

void CMainFrame::EndWaitForWriter() {
  // Without a window no cursor was pushed either, and restoring one here would remove the load's
  // wait cursor.
  if (!m_writerWait) return;
  QApplication::restoreOverrideCursor();
  m_writerWait->Destroy();
  delete m_writerWait;
  // The null pointer lets the next wait create its own window and makes a second call of this
  // method do nothing.
  m_writerWait = nullptr;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A modified result text is offered for saving; Cancel keeps the window open.
  if (!SaveModified()) {
    event->ignore();
    return;
  }
  // normalGeometry() is the size before maximizing, so a window closed while maximized is saved
  // with the size it would return to.
  const QRect r = normalGeometry();
  if (r.isValid()) {
    // The frame's corner, so that the next start puts the title bar where it was.
    const QPoint corner = r.topLeft() - (geometry().topLeft() - frameGeometry().topLeft());
    // Frame margins are added back, the reverse of PlaceFrame. An inner area of 790 by 570 at
    // (105, 125) in an 800 by 600 frame at (100, 100) gives the corner (100, 100) and the size 800
    // by 600.
    const QSize frame = r.size() + (frameGeometry().size() - geometry().size());
    m_app.options.PosLeft = corner.x();
    m_app.options.PosTop = corner.y();
    // Right and bottom are corner plus size, 900 and 700 in that example, one more than QRect's
    // own right() and bottom() would give.
    m_app.options.PosRigh = corner.x() + frame.width();
    m_app.options.PosBottom = corner.y() + frame.height();
  }
  ISettingsBackend& layout = m_app.Store().Backend();
  const QByteArray state = saveState();
  // The length is passed explicitly because the state is binary and may contain zero bytes, at
  // which a plain C string would end.
  layout.SetBytes("General/WindowState", std::string(state.constData(), static_cast<std::size_t>(state.size())));
  // isHidden() reports the bar's own setting, independent of whether the window around it is
  // visible at this moment.
  layout.SetText("General/StatusBar", statusBar()->isHidden() ? "false" : "true");
  event->accept();
}

}  // namespace tabulon

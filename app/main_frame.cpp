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

std::string S(const char* utf8) { return Sjis(utf8); }

struct CommandDef {
  int id;
  const char* text;
  const char* shortcut;  // "" for none
};

// Menu 103's commands, their mnemonics and their accelerators. Alt+E and Alt+O run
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
  setCentralWidget(m_view);
  m_bar = new CDialogBar(this);
  m_dock = new QDockWidget(QStringLiteral("Tabulon"), this);
  m_dock->setObjectName(QStringLiteral("DialogBar"));
  // On a narrow screen the bar scrolls sideways instead of widening the window.
  auto* scroller = new QScrollArea(m_dock);
  scroller->setWidget(m_bar);
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroller->setMinimumWidth(200);
  scroller->setFixedHeight(m_bar->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
  m_dock->setWidget(scroller);
  m_dock->setAllowedAreas(Qt::AllDockWidgetAreas);
  // No title row: the bar's height goes to its controls.
  m_dock->setTitleBarWidget(new QWidget(m_dock));
  addDockWidget(Qt::TopDockWidgetArea, m_dock);
  BuildActions();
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
    if (*c.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
    a->setStatusTip(StatusPrompt(c.id));
    if (!ToolTipText(c.id).isEmpty()) a->setToolTip(ToolTipText(c.id));
    const int id = c.id;
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions.insert(id, a);
  }
  // Second accelerators of the editing commands.
  m_actions[cmd::Undo]->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+Z")), QKeySequence(QStringLiteral("Alt+Backspace"))});
  m_actions[cmd::Cut]->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+X")), QKeySequence(QStringLiteral("Shift+Delete"))});
  m_actions[cmd::Copy]->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+C")), QKeySequence(QStringLiteral("Ctrl+Insert"))});
  m_actions[cmd::Paste]->setShortcuts(
      {QKeySequence(QStringLiteral("Ctrl+V")), QKeySequence(QStringLiteral("Shift+Insert"))});
  for (int id : {cmd::ResultToFile, cmd::ToolBar, cmd::StatusBar, cmd::DialogBar}) m_actions[id]->setCheckable(true);
  // Menu 112 has mnemonics of its own.
  m_view->SetContextActions(
      {m_actions[cmd::Undo], nullptr, m_actions[cmd::Cut], m_actions[cmd::Copy], m_actions[cmd::Paste],
       m_actions[cmd::SelectAll], nullptr, m_actions[cmd::Find], m_actions[cmd::FindNext], m_actions[cmd::Replace]},
      {QStringLiteral("元に戻す(&U)"), QString(), QStringLiteral("切り取り(&T)"), QStringLiteral("コピー(&C)"),
       QStringLiteral("貼り付け(&P)"), QStringLiteral("すべて選択(&L)"), QString(), QStringLiteral("検索...(&F)"),
       QStringLiteral("次を検索(&I)"), QStringLiteral("置換(&E)")});
}

void CMainFrame::BuildMenus() {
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
  add(QStringLiteral("編集(&E)"), {cmd::Undo, 0, cmd::Cut, cmd::Copy, cmd::Paste, cmd::SelectAll, 0, cmd::Find,
                                   cmd::FindNext, cmd::Replace, 0, cmd::ClearEditState});
  add(QStringLiteral("書式(&D)"), {cmd::Font});
  add(QStringLiteral("オプション(&O)"), {cmd::Options, 0, cmd::ResultToFile});
  add(QStringLiteral("表示(&V)"), {cmd::ToolBar, cmd::StatusBar, cmd::DialogBar});
  add(QStringLiteral("ヘルプ(&H)"), {cmd::Help, 0, cmd::About});
}

void CMainFrame::BuildToolBar() {
  QToolBar* tools = addToolBar(QStringLiteral("ツール バー"));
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
      m_lockPanes << pane;
      statusBar()->addPermanentWidget(pane);
    }
  }
  statusBar()->addPermanentWidget(m_rankPane);
  connect(m_actions[cmd::StatusBar], &QAction::toggled, statusBar(), &QStatusBar::setVisible);
  // The prompt pane falls back to its idle text whenever a status tip or a
  // passing message goes away.
  connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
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
  connect(m_bar, &CDialogBar::directionChanged, this, [this](int index) { m_app.options.EXECMODE = index; });
  connect(m_dock, &QDockWidget::visibilityChanged, this, [this] { RefreshCheckMarks(); });
}

void CMainFrame::CreateFrame() {
  // The layout lives in the settings store with the options, so that a damaged
  // store is kept aside before anything is written to it.
  ISettingsBackend& layout = m_app.Store().Backend();
  if (const std::optional<StoredValue> state = layout.Get("General/WindowState");
      state && state->kind == StoredValue::Kind::Bytes)
    restoreState(QByteArray(state->data.data(), static_cast<qsizetype>(state->data.size())));
  ResetColumnChoice(m_app.options);
  ShowColumnTexts(m_app.options.KEYCOL, m_app.options.DATACOL);
  ShowOptionBoxes();
  // The bars come back as the user left them: the tool bar through the saved
  // window state, the status bar through its own value.
  const auto* tools = findChild<QToolBar*>(QStringLiteral("ToolBar"));
  m_actions[cmd::ToolBar]->setChecked(tools && !tools->isHidden());
  const std::optional<StoredValue> shown = layout.Get("General/StatusBar");
  const bool status = !shown || (shown->data != "false" && shown->data != "0");
  statusBar()->setVisible(status);
  m_actions[cmd::StatusBar]->setChecked(status);
}

void CMainFrame::UpdateTitle() {
  setWindowTitle(m_view->Title() + QStringLiteral(" - Tabulon"));
  setWindowModified(false);
}

void CMainFrame::RefreshCheckMarks() {
  m_actions[cmd::ResultToFile]->setChecked(m_app.options.TOFILE != 0);
  m_actions[cmd::DialogBar]->setChecked(m_dock->isVisible());
}

void CMainFrame::RefreshStatusPanes() {
  m_linePane->setText(QString::asprintf("%4lld", static_cast<long long>(m_view->LineCount())));
  m_rankPane->setText(CAppState::RankStars(m_app.options.Mode1));
  if (const std::optional<LockStates> locks = m_lockPanes.size() == 3 ? m_locks.Read() : std::nullopt) {
    m_lockPanes[0]->setText(locks->caps ? QStringLiteral("CAP") : QString());
    m_lockPanes[1]->setText(locks->num ? QStringLiteral("NUM") : QString());
    m_lockPanes[2]->setText(locks->scroll ? QStringLiteral("SCRL") : QString());
  }
  m_actions[cmd::ReadConditions]->setEnabled(m_app.options.CTLREAD == 1);
  m_actions[cmd::EditResults]->setEnabled(m_app.options.ONMEMORY != 0 && m_app.options.INF != 0 &&
                                          !m_app.fileA.path.empty() && !m_app.fileB.path.empty());
  m_actions[cmd::WriteConditions]->setEnabled(m_app.options.CTLWRITE == 1);
}

// ---- what other code asks of the main window

void CMainFrame::ShowFileLoaded(int which, const std::string& name, std::int32_t records, std::int32_t columns) {
  m_bar->Field(which == 1 ? ctl::FileNameA : ctl::FileNameB)->setText(FromSjis(name));
  m_bar->Field(which == 1 ? ctl::RecordsA : ctl::RecordsB)->setText(QString::number(records));
  m_bar->Field(which == 1 ? ctl::ColumnsA : ctl::ColumnsB)->setText(QString::number(columns));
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
  m_bar->Check(ctl::Exceptions)->setChecked(!o.EXPENT.empty());
  if (o.EXECMODE >= 0 && o.EXECMODE <= 2) m_bar->Direction()->setCurrentIndex(o.EXECMODE);
}

void CMainFrame::ShowFilesReleased() {
  for (int id : {ctl::FileNameA, ctl::RecordsA, ctl::ColumnsA, ctl::FileNameB, ctl::RecordsB, ctl::ColumnsB})
    m_bar->Field(id)->clear();
}

void CMainFrame::PlaceFrame(const QRect& rect) {
  move(rect.topLeft());
  resize(rect.size());
  show();
  auto* poll = new QTimer(this);
  auto tries = std::make_shared<int>(0);
  connect(poll, &QTimer::timeout, this, [this, poll, tries, rect] {
    const QSize extra = frameGeometry().size() - geometry().size();
    const bool framed = extra.width() > 0 || extra.height() > 0;
    if (framed && !isMaximized()) {
      resize(rect.size() - extra);
      move(rect.topLeft());
    }
    // Framed, or no window manager to frame it within a second.
    if (framed || ++*tries >= 20) poll->deleteLater();
  });
  poll->start(50);
}

void CMainFrame::BeginWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void CMainFrame::EndWait() { QApplication::restoreOverrideCursor(); }

bool CMainFrame::KeepWaitingForWriter(const std::string& path) {
  if (!m_writerWait) {
    m_writerWait = new CMsgDlg(this, m_app.Messages());
    m_writerWait->Create();
    m_writerWait->SetFileTexts(PathForDisplay(path), std::string());
    m_writerWait->SetMessageText(S("パイプに書き込むプログラムを待っています。"));
    // The load's wait cursor would say the window takes no clicks; its cancel does.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  m_writerWait->PumpMessages();
  return !m_writerWait->CancelRequested();
}

void CMainFrame::EndWaitForWriter() {
  if (!m_writerWait) return;
  QApplication::restoreOverrideCursor();
  m_writerWait->Destroy();
  delete m_writerWait;
  m_writerWait = nullptr;
}

void CMainFrame::RunCommand(int command) { OnCommand(command); }

// ---- commands

void CMainFrame::OnCommand(int command) {
  RunCommandOf(command);
  // A message box over a dialog, or the progress window, can leave no window
  // active when it goes: the keyboard comes back here, as a click would bring it.
  // A window the command opened (a content viewer) keeps it.
  if (isVisible() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
      !QApplication::activeWindow()) {
    activateWindow();
    if (!focusWidget()) m_view->setFocus();
  }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
    return QMainWindow::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const int id = key->modifiers() != Qt::AltModifier ? 0
                 : key->key() == Qt::Key_E           ? cmd::EditResults
                 : key->key() == Qt::Key_O           ? cmd::Options
                                                     : 0;
  if (id == 0 || QApplication::activeWindow() != this || QApplication::activePopupWidget() ||
      QApplication::activeModalWidget())
    return QMainWindow::eventFilter(watched, event);
  // Taken before the menu bar's letters can open their menus.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (!key->isAutoRepeat() && m_actions[id]->isEnabled()) m_actions[id]->trigger();
  return true;
}

void CMainFrame::RunCommandOf(int command) {
  switch (command) {
    case cmd::ChooseFileA:
      ChooseFile(Side::A);
      break;
    case cmd::ChooseFileB:
      ChooseFile(Side::B);
      break;
    case cmd::ShowFileA:
      ShowFile(Side::A);
      break;
    case cmd::ShowFileB:
      ShowFile(Side::B);
      break;
    case cmd::Reload:
      Reload();
      break;
    case cmd::ReleaseFiles:
      ReleaseFiles();
      break;
    case cmd::ClearEditState:
      ClearEditState();
      break;
    case cmd::ExtractDifferences:
      ExtractRecords(Extract::Differences);
      break;
    case cmd::ExtractAgreements:
      ExtractRecords(Extract::Agreements);
      break;
    case ctl::Simple:
      ToggleSimple();
      break;
    case ctl::ShowDifferences:
    case ctl::ShowMissing:
    case ctl::Information:
    case ctl::LineOutput:
      ToggleFlag(command);
      break;
    case ctl::Exceptions:
      EditExceptions();
      break;
    case cmd::ColumnOrder:
    case cmd::TargetColumns:
      ColumnCommand(command);
      break;
    case cmd::ReadConditions:
      ReadConditionFile();
      break;
    case cmd::WriteConditions:
      WriteConditionFile();
      break;
    case cmd::Options:
      EditOptions();
      break;
    case cmd::DirectoryComparison:
      CompareDirectories();
      break;
    case cmd::EditResults:
      OpenDifferenceDetail();
      break;
    case cmd::About: {
      CAboutDlg dialog(m_app.options.Mode1, QString::fromStdString(m_app.startDirectory), CSysInfo::Report(),
                       m_app.Dialogs(), m_app.Messages(), this);
      m_app.Dialogs().RunModal(dialog);
      break;
    }
    case cmd::ResultToFile:
      m_app.options.TOFILE = m_app.options.TOFILE != 0 ? 0 : 1;
      RefreshCheckMarks();
      break;
    case cmd::DialogBar:
      m_dock->setVisible(!m_dock->isVisible());
      RefreshCheckMarks();
      break;
    case cmd::OpenText:
      OpenText();
      break;
    case cmd::SaveAs:
      SaveAs();
      break;
    case cmd::Print:
      m_view->Print();
      break;
    case cmd::PrintPreview:
      m_view->PrintPreview();
      break;
    case cmd::PrintSetup:
      m_view->PageSetup();
      break;
    case cmd::Exit:
      close();
      break;
    case cmd::Undo:
      m_view->undo();
      break;
    case cmd::Redo:
      m_view->redo();
      break;
    case cmd::Cut:
      m_view->cut();
      break;
    case cmd::Copy:
      m_view->copy();
      break;
    case cmd::Paste:
      m_view->paste();
      break;
    case cmd::SelectAll:
      m_view->selectAll();
      break;
    case cmd::Find:
      m_view->ShowFind();
      break;
    case cmd::FindNext:
      m_view->FindNext();
      break;
    case cmd::Replace:
      m_view->ShowReplace();
      break;
    case cmd::Font:
      m_view->ChooseFont();
      break;
    case cmd::Help:
      OpenHelp();
      break;
    default:
      break;
  }
}

bool CMainFrame::ConfirmDiscard() {
  return !m_view->IsModified() || m_app.Messages().AskYesNo(S("現在の編集を破棄しますか？"));
}

void CMainFrame::ChooseFile(Side side) {
  if (!ConfirmDiscard()) return;
  m_view->Clear();
  CDataFile& file = side == Side::A ? m_app.fileA : m_app.fileB;
  const QString saved = QDir::currentPath();
  const QString path = FromNative(file.path);
  const QString dir = !path.isEmpty() ? QFileInfo(path).absolutePath() : StartFolder(m_app.options.DIR);
  const std::optional<ChosenDataFile> chosen = m_app.Dialogs().ChooseDataFile(
      side == Side::A ? QStringLiteral("ファイルＡ選択") : QStringLiteral("ファイルＢ選択"), path, dir, file.kind);
  QDir::setCurrent(saved);
  if (!chosen) return;
  file.path = ToNative(chosen->path);
  file.kind = chosen->kind;
  LoadFile(side);
}

void CMainFrame::LoadFile(Side side) {
  CDataFile& file = side == Side::A ? m_app.fileA : m_app.fileB;
  LoadContext load{m_app.options, m_app.Messages(), this};
  // The loader itself says nothing of a file it cannot open; a user who chose the
  // file is told here.
  if (LoadSide(side, file, true, load) == LoadOutcome::Failed) ReportLoadFailure(file);
}

void CMainFrame::ReportLoadFailure(const CDataFile& file) {
  m_app.Messages().Error(LoadFailureText(file, S("%s ファイルがオープン出来ませんでした。")));
}

void CMainFrame::ShowFile(Side side) {
  CDataFile& file = side == Side::A ? m_app.fileA : m_app.fileB;
  if (file.path.empty()) return;
  const QString path = FromNative(file.path);
  switch (m_app.options.VIEWPRG) {
    case 0:
      OpenFileViewer(file, m_app.options.FILENUM, this);
      break;
    case 1:
      if (!QFileInfo::exists(path)) return;
      if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        m_app.Messages().Error(
            StrFormatS(S("表示ファイル<%s>が起動出来ませんでした。(%d)"), PathForDisplay(file.path).c_str(), 0));
      }
      break;
    case 2:
      StartProgram(FromNative(m_app.options.VIEWAPL), path);
      break;
    default:
      break;
  }
}

void CMainFrame::StartProgram(const QString& program, const QString& path) {
  // The program gets the path as its one argument; nothing goes through a shell.
  QProcess process;
  process.setProgram(program);
  process.setArguments({path});
  qint64 pid = 0;
  if (!process.startDetached(&pid)) {
    const std::string line = ToNative(program) + " \"" + ToNative(path) + "\"";
    m_app.Messages().Error(StrFormatS(S("%sは起動できませんでした。(%d)"), PathForDisplay(line).c_str(),
                                      static_cast<int>(process.error())));
  }
}

void CMainFrame::Reload() {
  if (!m_app.fileA.path.empty() && !m_app.fileB.path.empty()) {
    LoadContext load{m_app.options, m_app.Messages(), this};
    LoadPair(m_app.fileA, m_app.fileB, load, [this](Side, const CDataFile& file) { ReportLoadFailure(file); });
    return;
  }
  if (!m_app.fileA.path.empty()) LoadFile(Side::A);
  if (!m_app.fileB.path.empty()) LoadFile(Side::B);
}

void CMainFrame::ReleaseFiles() {
  m_app.fileA.Release();
  m_app.fileB.Release();
  ShowFilesReleased();
}

void CMainFrame::ClearEditState() {
  if (!ConfirmDiscard()) return;
  m_view->Clear();
}

void CMainFrame::ToggleFlag(int command) {
  CAppOptions& o = m_app.options;
  std::int32_t& flag = command == ctl::ShowDifferences ? o.DIFDISP
                       : command == ctl::ShowMissing   ? o.NONDISP
                       : command == ctl::Information   ? o.INF
                                                       : o.LINE;
  flag = flag != 0 ? 0 : 1;
  m_bar->Check(command)->setChecked(flag != 0);
}

void CMainFrame::ToggleSimple() {
  CAppOptions& o = m_app.options;
  if (o.SIMPLE == 0 &&
      !m_app.Messages().AskYesNo(S("単純マッチングでは、オプション値の設定＆項目順番＆対象項目指定は無視されます。\n"
                                   "行単位での単純な比較になります。宜しいですか？"))) {
    m_bar->Check(ctl::Simple)->setChecked(false);
    return;
  }
  o.SIMPLE = o.SIMPLE != 0 ? 0 : 1;
  m_bar->Check(ctl::Simple)->setChecked(o.SIMPLE != 0);
  if (o.SIMPLE != 0) {
    ResetColumnChoice(o);
    ShowColumnTexts(o.KEYCOL, o.DATACOL);
  }
}

void CMainFrame::EditExceptions() {
  CExpentDlg dialog(this);
  dialog.SetText(FromSjis(m_app.options.EXPENT));
  if (m_app.Dialogs().RunModal(dialog)) {
    if (const std::optional<std::string> text = ToSjis(dialog.Text())) m_app.options.EXPENT = *text;
  }
  m_bar->Check(ctl::Exceptions)->setChecked(!m_app.options.EXPENT.empty());
}

void CMainFrame::ColumnCommand(int command) {
  if (m_app.options.SIMPLE != 0) {
    m_app.Messages().Error(S("単純マッチングがＯＮの場合はこの機能は使用出来ません。"));
    return;
  }
  if (m_app.fileA.path.empty() || m_app.fileB.path.empty()) {
    m_app.Messages().Error(S("ファイル名を全て入力して下さい。"));
    return;
  }
  if (command == cmd::ColumnOrder) {
    CSeqSet dialog(m_app.fileA, m_app.fileB, m_app.Messages(), this);
    m_app.Dialogs().RunModal(dialog);
    return;
  }
  // The texts start from the dialog bar's fields, as the user sees them.
  const std::optional<std::string> key = ToSjis(m_bar->Field(ctl::KeyColumns)->text());
  const std::optional<std::string> compare = ToSjis(m_bar->Field(ctl::CompareColumns)->text());
  CPosSetDlg dialog(m_app.fileA, m_app.fileB, key.value_or(m_app.options.KEYCOL),
                    compare.value_or(m_app.options.DATACOL), m_app.Messages(), this);
  if (!m_app.Dialogs().RunModal(dialog)) return;
  m_app.options.KEYCOL = dialog.key;
  m_app.options.DATACOL = dialog.compare;
  ShowColumnTexts(m_app.options.KEYCOL, m_app.options.DATACOL);
}

void CMainFrame::ExtractRecords(Extract mode) {
  m_app.options.EXECMODE = m_bar->Direction()->currentIndex();
  CMsgDlg progress(this, m_app.Messages());
  progress.SetBeforePump([this] { m_view->ShowPending(); });
  EngineContext ctx{m_app.options, m_app.fileA, m_app.fileB,      m_app.dates,  m_app.Messages(),
                    progress,      *m_view,     &m_app.Dialogs(), &m_screenSave};
  CMatchEngine engine(ctx);
  const RunOutcome outcome = engine.RunCommand(mode);
  m_view->FlushPending();
  RefreshStatusPanes();
  // Records that share a key are told in the status bar; the report is as it is.
  QStringList shared;
  for (const RunOutcome::FileSharedKeys& s : outcome.sharedKeys) shared << FromSjis(SharedKeysText(*s.file, s.keys));
  if (!shared.isEmpty()) statusBar()->showMessage(shared.join(QStringLiteral("　")));
}

void CMainFrame::OpenDifferenceDetail() {
  CAppOptions& o = m_app.options;
  if (o.VIEWDLG != 0 && o.VIEWDLG != 1) return;
  o.EXECMODE = m_bar->Direction()->currentIndex();
  if (o.EXECMODE != 0 && o.EXECMODE != 1) return;
  const bool baseIsA = o.EXECMODE == 0;
  const CDataFile& base = baseIsA ? m_app.fileA : m_app.fileB;
  const CDataFile& other = baseIsA ? m_app.fileB : m_app.fileA;
  m_view->FlushPending();
  RecordPairs pairs = m_view->CollectPairs(base.recordCount, other.recordCount);
  if (pairs.Size() == 0) return;
  DetailContext context{o, base, other, m_app.dates, m_app.Messages(), m_app.Dialogs(), std::move(pairs), baseIsA};
  std::unique_ptr<CViewDataBase> dialog;
  if (o.VIEWDLG == 0)
    dialog = std::make_unique<CViewDataDlg>(std::move(context), this);
  else
    dialog = std::make_unique<CViewDataDlg2>(std::move(context), this);
  dialog->Open();
  m_app.Dialogs().RunModal(*dialog);
  const bool firstPattern = dialog->Pattern() == 1;
  dialog.reset();
  if (firstPattern) {
    m_bar->Field(ctl::RecordsA)->setText(QString::number(m_app.fileA.recordCount));
    m_bar->Field(ctl::RecordsB)->setText(QString::number(m_app.fileB.recordCount));
  }
}

void CMainFrame::CompareDirectories() {
  CDirSearchDlg dialog(
      m_app.options, m_app.dir, m_app.Dialogs(), m_app.Messages(),
      [this](Extract mode, const DirRunValues& values) {
        CMsgDlg progress(this, m_app.Messages());
        progress.SetBeforePump([this] { m_view->ShowPending(); });
        DirRunContext ctx{{m_app.options, m_app.fileA, m_app.fileB, m_app.dates, m_app.Messages(), progress, *m_view,
                           &m_app.Dialogs(), &m_screenSave},
                          m_app.dir,
                          this};
        RunDirectoryComparison(mode, values, ctx);
        m_view->FlushPending();
        RefreshStatusPanes();
      },
      this);
  m_app.Dialogs().RunModal(dialog);
}

void CMainFrame::EditOptions() {
  COptionDlg dialog(m_app.options, !m_app.fileA.path.empty() || !m_app.fileB.path.empty(), m_app.Dialogs(),
                    m_app.Messages(), this);
  if (!m_app.Dialogs().RunModal(dialog)) return;
  ShowOptionBoxes();
  RefreshStatusPanes();
}

void CMainFrame::WriteConditionFile() {
  CAppOptions& o = m_app.options;
  CCtlWriteOpt dialog(!m_app.fileA.path.empty() && !m_app.fileB.path.empty(),
                      !m_app.dir.DIRSEARCH1.empty() && !m_app.dir.DIRSEARCH2.empty(), StartFolder(o.DIR),
                      m_app.Dialogs(), m_app.Messages(), this);
  if (!m_app.Dialogs().RunModal(dialog)) return;
  o.AUTOEXEC = dialog.autoRun;
  o.ADIREXEC = dialog.runKind;
  o.AMATCH = dialog.extraction;
  CCtrlFile().WriteConditions(ToNative(dialog.fileName), dialog.groups, m_app.Refs(), m_app.Messages());
  // The file asks for the run; the running program does not.
  o.AUTOEXEC = 0;
}

void CMainFrame::ReadConditionFile() {
  const QString saved = QDir::currentPath();
  const std::optional<QString> path = m_app.Dialogs().ChooseOpenFile(
      QStringLiteral("条件ファイル読込"), QStringLiteral("条件ﾌｧｲﾙ(*.cif) (*.cif);;全てのﾌｧｲﾙ(*.*) (*)"),
      StartFolder(m_app.options.DIR));
  QDir::setCurrent(saved);
  if (path) ApplyCondition(*path);
}

void CMainFrame::ApplyCondition(const QString& path) {
  ConditionContext ctx{m_app.Refs(), m_app.Messages(), this, this};
  ApplyConditionFile(ToNative(path), ctx);
}

bool CMainFrame::SaveModified() {
  if (!m_view->IsModified()) return true;
  const std::optional<std::string> question = ToSjis(m_view->Title() + QStringLiteral(" への変更を保存しますか？"));
  switch (m_app.Messages().AskYesNoCancel(question.value_or(S("変更を保存しますか？")))) {
    case IMessagePort::Answer::Yes: {
      // A document that came from a file is saved there; a new one asks for a name.
      return m_view->FilePath().isEmpty() ? SaveAs() : SaveTo(m_view->FilePath());
    }
    case IMessagePort::Answer::No:
      return true;
    case IMessagePort::Answer::Cancel:
      break;
  }
  return false;
}

void CMainFrame::OpenText() {
  if (!SaveModified()) return;
  const QString saved = QDir::currentPath();
  const std::optional<QString> path =
      m_app.Dialogs().ChooseOpenFile(QStringLiteral("エディタ読込"), TextFileFilter(), StartFolder(m_app.options.DIR));
  QDir::setCurrent(saved);
  if (!path) return;
  QString error;
  if (!m_view->OpenFile(*path, error)) {
    if (const auto text = ToSjis(*path + QStringLiteral(" ファイルがオープン出来ません。")))
      m_app.Messages().Error(*text);
    return;
  }
  UpdateTitle();
}

bool CMainFrame::SaveAs() {
  const QString saved = QDir::currentPath();
  const QString folder = !m_app.fileA.path.empty() ? QFileInfo(FromNative(m_app.fileA.path)).absolutePath()
                                                   : StartFolder(m_app.options.DIR);
  const std::optional<QString> path = m_app.Dialogs().ChooseSaveFile(QStringLiteral("ファイル保存"), TextFileFilter(),
                                                                     QDir(folder).filePath(m_view->Title()));
  QDir::setCurrent(saved);
  return path && SaveTo(*path);
}

bool CMainFrame::SaveTo(const QString& path) {
  QString error;
  if (!m_view->SaveFile(path, error)) {
    if (const auto text = ToSjis(path + QStringLiteral(" : ") + error)) m_app.Messages().Error(*text);
    return false;
  }
  UpdateTitle();
  return true;
}

void CMainFrame::OpenHelp() {
  // The manual is looked for beside the program's start directory, then where it
  // was installed.
  // The source tree's copy serves a program run from the build tree (make run).
  const QStringList candidates = {
      QDir(QString::fromStdString(m_app.startDirectory)).filePath(QStringLiteral("Tabulon.html")),
      QStringLiteral(TABULON_HELP_DIR "/index.html"),
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/tabulon/help/index.html")),
      QStringLiteral(TABULON_SOURCE_DIR "/resources/help/index.html")};
  QString found;
  for (const QString& path : candidates) {
    if (!QFileInfo::exists(path)) continue;
    if (m_app.Dialogs().OpenUrl(QUrl::fromLocalFile(path))) return;
    if (found.isEmpty()) found = path;
  }
  // The manual that is there, and why it did not open: the code of the platform the
  // text comes from would say nothing here.
  if (!found.isEmpty()) {
    m_app.Messages().Error(StrFormatS(S("表示ファイル<%s>が起動出来ませんでした。\n"
                                        "HTMLファイルを表示するプログラム(ブラウザ)が設定されていません。"),
                                      PathForMessage(ToNative(QFileInfo(found).canonicalFilePath())).c_str()));
  } else {
    m_app.Messages().Error(S("ヘルプファイルが見つかりませんでした。インストールを確認して下さい。"));
  }
}

void CMainFrame::DropFiles(const QStringList& paths) {
  DropOptDlg dialog(this);
  int previous = DropOptDlg::kFileA;
  for (const QString& path : paths) {
    dialog.fileName = path;
    if (path.endsWith(QStringLiteral(".cif"), Qt::CaseInsensitive))
      dialog.target = DropOptDlg::kConditionFile;
    else if (m_app.fileA.path.empty())
      dialog.target = DropOptDlg::kFileA;
    else if (m_app.fileB.path.empty())
      dialog.target = DropOptDlg::kFileB;
    else
      dialog.target = previous;
    const int preset = dialog.target;
    if (!m_app.Dialogs().RunDropDialog(dialog)) {
      previous = preset;
      dialog.target = preset;
      continue;
    }
    previous = dialog.target;
    if (dialog.target == DropOptDlg::kConditionFile) {
      ApplyCondition(path);
      continue;
    }
    const Side side = dialog.target == DropOptDlg::kFileA ? Side::A : Side::B;
    CDataFile& file = side == Side::A ? m_app.fileA : m_app.fileB;
    file.path = ToNative(path);
    file.kind = dialog.format;
    LoadFile(side);
  }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  event->acceptProposedAction();
  // The dialogs of a drop are shown once the drop itself has finished.
  QTimer::singleShot(0, this, [this, paths] { DropFiles(paths); });
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // A modified result text is offered for saving; Cancel keeps the window open.
  if (!SaveModified()) {
    event->ignore();
    return;
  }
  const QRect r = normalGeometry();
  if (r.isValid()) {
    // The frame's corner, so that the next start puts the title bar where it was.
    const QPoint corner = r.topLeft() - (geometry().topLeft() - frameGeometry().topLeft());
    const QSize frame = r.size() + (frameGeometry().size() - geometry().size());
    m_app.options.PosLeft = corner.x();
    m_app.options.PosTop = corner.y();
    m_app.options.PosRigh = corner.x() + frame.width();
    m_app.options.PosBottom = corner.y() + frame.height();
  }
  ISettingsBackend& layout = m_app.Store().Backend();
  const QByteArray state = saveState();
  layout.SetBytes("General/WindowState", std::string(state.constData(), static_cast<std::size_t>(state.size())));
  layout.SetText("General/StatusBar", statusBar()->isHidden() ? "false" : "true");
  event->accept();
}

}  // namespace tabulon

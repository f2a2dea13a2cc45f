#include "app/main_frame.h"

#include <QAction>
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
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "app/command_icons.h"
#include "app/dialog_bar.h"
#include "app/drop_opt_dlg.h"
#include "app/expent_dlg.h"
#include "app/msg_dlg.h"
#include "app/tabulon_app.h"
#include "core/codec.h"
#include "core/match_engine.h"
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

// Menu 103's commands and their accelerators.
const CommandDef kCommands[] = {
    {57601, "エディタ読込.", "Ctrl+O"},           {1009, "ﾌｧｲﾙＡを開く...", "Ctrl+B"},
    {1013, "ﾌｧｲﾙＢを開く...", "Ctrl+D"},          {32824, "データファイル解放(&C)", ""},
    {57604, "名前を付けて保存", "Ctrl+S"},        {1035, "再読込", "Ctrl+R"},
    {32813, "マッチング条件の読込", ""},          {32815, "マッチング条件の保存", ""},
    {57607, "印刷...", "Ctrl+P"},                 {57609, "印刷プレビュー(&V)", ""},
    {57606, "プリンタの設定(&R)...", ""},         {57665, "アプリケーションの終了(&X)", ""},
    {1032, "①項目順番変更", "Alt+1"},            {1033, "②対象項目選択", "Alt+2"},
    {1040, "③差分を抽出", "Alt+3"},              {1042, "③一致を抽出", "Alt+4"},
    {32827, "ﾃﾞｨﾚｸﾄﾘ比較", "Alt+5"},              {1008, "ファイルＡ照会", "Alt+A"},
    {1011, "ファイルＢ照会", "Alt+B"},            {32777, "抽出結果編集", "Alt+E"},
    {57643, "元に戻す", "Ctrl+Z"},                {57644, "やり直し", "Ctrl+Y"},
    {57635, "切り取り", "Ctrl+X"},                {57634, "コピー", "Ctrl+C"},
    {57637, "貼り付け", "Ctrl+V"},                {57642, "すべて選択", "Ctrl+A"},
    {57636, "検索...", "Ctrl+F"},                 {57640, "次を検索", "F3"},
    {57641, "置換", "Ctrl+H"},                    {1059, "編集状態初期化", ""},
    {57696, "フォント(&F)", ""},                  {32803, "オプション設定", "Alt+O"},
    {32781, "結果はファイルに出力する", ""},      {59392, "ツール バー(&T)", ""},
    {59393, "ステータス バー(&S)", ""},           {32791, "ダイアログ　バー(&D)", ""},
    {57670, "ヘルプ(&H)", ""},                    {57664, "バージョン情報(&A)...", ""},
};

// Commands whose windows come with later work: shown, but not yet available.
bool NotYetAvailable(int id) { return id == 32815 || id == 32827 || id == 32777 || id == 32803 || id == 57664; }

}  // namespace

CMainFrame::CMainFrame(CTabulonApp& app) : m_app(app) {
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
  addDockWidget(Qt::TopDockWidgetArea, m_dock);
  BuildActions();
  BuildMenus();
  BuildToolBar();
  BuildStatusBar();
  ConnectBar();
  setAcceptDrops(true);
  connect(m_view->document(), &QTextDocument::modificationChanged, this, [this] { UpdateTitle(); });
  auto* idle = new QTimer(this);
  connect(idle, &QTimer::timeout, this, &CMainFrame::RefreshStatusPanes);
  idle->start(250);
  UpdateTitle();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::BuildActions() {
  for (const CommandDef& c : kCommands) {
    auto* a = new QAction(CommandIcon(c.id), QString::fromUtf8(c.text), this);
    if (*c.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(c.shortcut)));
    a->setStatusTip(StatusPrompt(c.id));
    if (!ToolTipText(c.id).isEmpty()) a->setToolTip(ToolTipText(c.id));
    a->setEnabled(!NotYetAvailable(c.id));
    const int id = c.id;
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_actions.insert(id, a);
  }
  // Second accelerators of the editing commands.
  m_actions[57643]->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Z")), QKeySequence(QStringLiteral("Alt+Backspace"))});
  m_actions[57635]->setShortcuts({QKeySequence(QStringLiteral("Ctrl+X")), QKeySequence(QStringLiteral("Shift+Delete"))});
  m_actions[57634]->setShortcuts({QKeySequence(QStringLiteral("Ctrl+C")), QKeySequence(QStringLiteral("Ctrl+Insert"))});
  m_actions[57637]->setShortcuts({QKeySequence(QStringLiteral("Ctrl+V")), QKeySequence(QStringLiteral("Shift+Insert"))});
  for (int id : {32781, 59392, 59393, 32791}) m_actions[id]->setCheckable(true);
  m_view->SetContextActions({m_actions[57643], nullptr, m_actions[57635], m_actions[57634], m_actions[57637],
                             m_actions[57642], nullptr, m_actions[57636], m_actions[57640], m_actions[57641]});
}

void CMainFrame::BuildMenus() {
  const auto add = [this](const QString& title, std::initializer_list<int> ids) {
    QMenu* menu = menuBar()->addMenu(title);
    for (int id : ids) {
      if (id == 0) menu->addSeparator();
      else menu->addAction(m_actions[id]);
    }
    return menu;
  };
  add(QStringLiteral("ファイル(&F)"),
      {57601, 0, 1009, 1013, 32824, 0, 57604, 0, 1035, 0, 32813, 32815, 0, 57607, 57609, 57606, 0, 57665});
  add(QStringLiteral("実行(&X)"), {1032, 1033, 0, 1040, 1042, 0, 32827, 0, 1008, 1011, 0, 32777});
  add(QStringLiteral("編集(&E)"), {57643, 0, 57635, 57634, 57637, 57642, 0, 57636, 57640, 57641, 0, 1059});
  add(QStringLiteral("書式(&D)"), {57696});
  add(QStringLiteral("オプション(&O)"), {32803, 0, 32781});
  add(QStringLiteral("表示(&V)"), {59392, 59393, 32791});
  add(QStringLiteral("ヘルプ(&H)"), {57670, 0, 57664});
}

void CMainFrame::BuildToolBar() {
  QToolBar* tools = addToolBar(QStringLiteral("ツール バー"));
  tools->setObjectName(QStringLiteral("ToolBar"));
  tools->setIconSize(QSize(16, 16));
  for (int id : {1009, 1013, 57604, 0, 57643, 57644, 0, 57635, 57634, 57637, 57636, 0, 1033, 1032, 1040, 1042, 0, 32827,
                 0, 32777, 0, 32803, 0, 57664}) {
    if (id == 0) tools->addSeparator();
    else tools->addAction(m_actions[id]);
  }
  connect(m_actions[59392], &QAction::toggled, tools, &QToolBar::setVisible);
  connect(tools, &QToolBar::visibilityChanged, m_actions[59392], &QAction::setChecked);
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
  statusBar()->addPermanentWidget(m_rankPane);
  connect(m_actions[59393], &QAction::toggled, statusBar(), &QStatusBar::setVisible);
}

void CMainFrame::ConnectBar() {
  connect(m_bar, &CDialogBar::command, this, &CMainFrame::OnCommand);
  connect(m_bar, &CDialogBar::directionChanged, this, [this](int index) { m_app.options.EXECMODE = index; });
  connect(m_dock, &QDockWidget::visibilityChanged, this, [this] { RefreshCheckMarks(); });
}

void CMainFrame::CreateFrame() {
  QSettings layout("Pelmar", "Tabulon");
  restoreState(layout.value(QStringLiteral("General/WindowState")).toByteArray());
  m_app.options.DATACOL = AllColumnsText();
  m_app.options.KEYCOL = AllColumnsText();
  ShowColumnTexts(m_app.options.KEYCOL, m_app.options.DATACOL);
  ShowOptionBoxes();
  m_actions[59392]->setChecked(true);
  m_actions[59393]->setChecked(true);
  if (m_app.options.FILESAVE != 0) Reload();
}

void CMainFrame::UpdateTitle() {
  setWindowTitle(m_view->Title() + QStringLiteral(" - Tabulon"));
  setWindowModified(false);
}

void CMainFrame::RefreshCheckMarks() {
  m_actions[32781]->setChecked(m_app.options.TOFILE != 0);
  m_actions[32791]->setChecked(m_dock->isVisible());
}

void CMainFrame::RefreshStatusPanes() {
  m_linePane->setText(QString::asprintf("%4lld", static_cast<long long>(m_view->LineCount())));
  m_rankPane->setText(CTabulonApp::RankStars(m_app.options.Mode1));
  m_actions[32813]->setEnabled(m_app.options.CTLREAD == 1);
}

// ---- what other code asks of the main window

void CMainFrame::ShowFileLoaded(int which, const std::string& name, std::int32_t records, std::int32_t columns) {
  m_bar->Field(which == 1 ? 1005 : 1007)->setText(FromSjis(name));
  m_bar->Field(which == 1 ? 1015 : 1018)->setText(QString::number(records));
  m_bar->Field(which == 1 ? 1014 : 1016)->setText(QString::number(columns));
}

void CMainFrame::ShowColumnTexts(const std::string& keyColumns, const std::string& compareColumns) {
  m_bar->Field(1002)->setText(FromSjis(keyColumns));
  m_bar->Field(1026)->setText(FromSjis(compareColumns));
}

void CMainFrame::ShowOptionBoxes() {
  const CAppOptions& o = m_app.options;
  m_bar->Check(1087)->setChecked(o.SIMPLE != 0);
  m_bar->Check(1092)->setChecked(o.DIFDISP != 0);
  m_bar->Check(1089)->setChecked(o.NONDISP != 0);
  m_bar->Check(116)->setChecked(o.INF != 0);
  m_bar->Check(1090)->setChecked(o.LINE != 0);
  m_bar->Check(1080)->setChecked(!o.EXPENT.empty());
  if (o.EXECMODE >= 0 && o.EXECMODE <= 2) m_bar->Direction()->setCurrentIndex(o.EXECMODE);
}

void CMainFrame::ShowFilesReleased() {
  for (int id : {1005, 1015, 1014, 1007, 1018, 1016}) m_bar->Field(id)->clear();
}

void CMainFrame::BeginWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void CMainFrame::EndWait() { QApplication::restoreOverrideCursor(); }

void CMainFrame::RunCommand(int command) { OnCommand(command); }

// ---- commands

void CMainFrame::OnCommand(int command) {
  switch (command) {
    case 1009: ChooseFile(1); break;
    case 1013: ChooseFile(2); break;
    case 1008: ShowFile(1); break;
    case 1011: ShowFile(2); break;
    case 1035: Reload(); break;
    case 32824: ReleaseFiles(); break;
    case 1059: ClearEditState(); break;
    case 1040: Extract(kExtractDifferences); break;
    case 1042: Extract(kExtractAgreements); break;
    case 1087: ToggleSimple(); break;
    case 1092: case 1089: case 116: case 1090: ToggleFlag(command); break;
    case 1080: EditExceptions(); break;
    case 1032: case 1033: ColumnCommand(command); break;
    case 32813: ReadConditionFile(); break;
    case 32781:
      m_app.options.TOFILE = m_app.options.TOFILE != 0 ? 0 : 1;
      RefreshCheckMarks();
      break;
    case 32791:
      m_dock->setVisible(!m_dock->isVisible());
      RefreshCheckMarks();
      break;
    case 57601: OpenText(); break;
    case 57604: SaveAs(); break;
    case 57607: m_view->Print(); break;
    case 57609: m_view->PrintPreview(); break;
    case 57606: {
      QPrinter printer;
      QPageSetupDialog(&printer, this).exec();
      break;
    }
    case 57665: close(); break;
    case 57643: m_view->undo(); break;
    case 57644: m_view->redo(); break;
    case 57635: m_view->cut(); break;
    case 57634: m_view->copy(); break;
    case 57637: m_view->paste(); break;
    case 57642: m_view->selectAll(); break;
    case 57636: m_view->ShowFind(); break;
    case 57640: m_view->FindNext(); break;
    case 57641: m_view->ShowReplace(); break;
    case 57696: m_view->ChooseFont(); break;
    case 57670: OpenHelp(); break;
    default: break;
  }
}

bool CMainFrame::ConfirmDiscard() {
  return !m_view->IsModified() || m_app.Messages().AskYesNo(S("現在の編集を破棄しますか？"));
}

void CMainFrame::ChooseFile(int which) {
  if (!ConfirmDiscard()) return;
  m_view->Clear();
  CDataFile& file = which == 1 ? m_app.fileA : m_app.fileB;
  const QString saved = QDir::currentPath();
  const QString path = FromNative(file.path);
  const QString dir = !path.isEmpty() ? QFileInfo(path).absolutePath() : FromNative(m_app.options.DIR);
  const std::optional<ChosenDataFile> chosen = m_app.Dialogs().ChooseDataFile(
      which == 1 ? QStringLiteral("ファイルＡ選択") : QStringLiteral("ファイルＢ選択"), path, dir, file.kind);
  QDir::setCurrent(saved);
  if (!chosen) return;
  file.path = ToNative(chosen->path);
  file.kind = chosen->kind;
  LoadFile(which);
}

void CMainFrame::LoadFile(int which) {
  CDataFile& file = which == 1 ? m_app.fileA : m_app.fileB;
  LoadContext load{m_app.options, m_app.Messages(), this};
  // The loader itself says nothing of a file it cannot open; a user who chose the
  // file is told here.
  if (Load(which, file, true, load) == -1)
    m_app.Messages().Error(LoadFailureText(file, S("%s ファイルがオープン出来ませんでした。")));
}

void CMainFrame::ShowFile(int which) {
  CDataFile& file = which == 1 ? m_app.fileA : m_app.fileB;
  if (file.path.empty()) return;
  const QString path = FromNative(file.path);
  switch (m_app.options.VIEWPRG) {
    case 0:
      // The internal viewer arrives with the grid windows.
      statusBar()->showMessage(QStringLiteral("組込画面はまだ使えません。"), 3000);
      break;
    case 1:
      if (!QFileInfo::exists(path)) return;
      if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        m_app.Messages().Error(StrFormatS(S("表示ファイル<%s>が起動出来ませんでした。(%d)"), PathForDisplay(file.path).c_str(), 0));
      }
      break;
    case 2: StartProgram(FromNative(m_app.options.VIEWAPL), path); break;
    default: break;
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
  if (!m_app.fileA.path.empty()) LoadFile(1);
  if (!m_app.fileB.path.empty()) LoadFile(2);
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
  std::int32_t& flag = command == 1092 ? o.DIFDISP : command == 1089 ? o.NONDISP : command == 116 ? o.INF : o.LINE;
  flag = flag != 0 ? 0 : 1;
  m_bar->Check(command)->setChecked(flag != 0);
}

void CMainFrame::ToggleSimple() {
  CAppOptions& o = m_app.options;
  if (o.SIMPLE == 0 &&
      !m_app.Messages().AskYesNo(S("単純マッチングでは、オプション値の設定＆項目順番＆対象項目指定は無視されます。\n"
                                   "行単位での単純な比較になります。宜しいですか？"))) {
    m_bar->Check(1087)->setChecked(false);
    return;
  }
  o.SIMPLE = o.SIMPLE != 0 ? 0 : 1;
  m_bar->Check(1087)->setChecked(o.SIMPLE != 0);
  if (o.SIMPLE != 0) {
    o.DATACOL = AllColumnsText();
    o.KEYCOL = AllColumnsText();
    ShowColumnTexts(o.KEYCOL, o.DATACOL);
  }
}

void CMainFrame::EditExceptions() {
  CExpentDlg dialog(this);
  dialog.SetText(FromSjis(m_app.options.EXPENT));
  if (dialog.exec() == QDialog::Accepted) {
    if (const std::optional<std::string> text = ToSjis(dialog.Text())) m_app.options.EXPENT = *text;
  }
  m_bar->Check(1080)->setChecked(!m_app.options.EXPENT.empty());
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
  // The column order and target column dialogs arrive with the dialogs.
  statusBar()->showMessage(command == 1032 ? QStringLiteral("項目順番変更はまだ使えません。")
                                           : QStringLiteral("対象項目選択はまだ使えません。"),
                           3000);
}

void CMainFrame::Extract(int mode) {
  m_app.options.EXECMODE = m_bar->Direction()->currentIndex();
  CMsgDlg progress(this, m_app.Messages());
  progress.SetBeforePump([this] { m_view->FlushPending(); });
  EngineContext ctx{m_app.options, m_app.fileA, m_app.fileB, m_app.dates, m_app.Messages(), progress, *m_view,
                    &m_app.Dialogs(), &m_screenSave};
  CMatchEngine engine(ctx);
  engine.RunCommand(mode);
  m_view->FlushPending();
  RefreshStatusPanes();
}

void CMainFrame::ReadConditionFile() {
  const QString saved = QDir::currentPath();
  const std::optional<QString> path = m_app.Dialogs().ChooseOpenFile(
      QStringLiteral("条件ファイル読込"), QStringLiteral("条件ﾌｧｲﾙ(*.cif) (*.cif);;全てのﾌｧｲﾙ(*.*) (*)"),
      FromNative(m_app.options.DIR));
  QDir::setCurrent(saved);
  if (path) ApplyCondition(*path);
}

void CMainFrame::ApplyCondition(const QString& path) {
  ConditionContext ctx{m_app.Refs(), m_app.Messages(), this, this};
  ApplyConditionFile(ToNative(path), ctx);
}

void CMainFrame::OpenText() {
  if (!ConfirmDiscard()) return;
  const QString saved = QDir::currentPath();
  const std::optional<QString> path =
      m_app.Dialogs().ChooseOpenFile(QStringLiteral("エディタ読込"), TextFileFilter(), FromNative(m_app.options.DIR));
  QDir::setCurrent(saved);
  if (!path) return;
  QString error;
  if (!m_view->OpenFile(*path, error)) {
    if (const auto text = ToSjis(*path + QStringLiteral(" ファイルがオープン出来ません。"))) m_app.Messages().Error(*text);
    return;
  }
  UpdateTitle();
}

void CMainFrame::SaveAs() {
  const QString saved = QDir::currentPath();
  const QString folder = !m_app.fileA.path.empty() ? QFileInfo(FromNative(m_app.fileA.path)).absolutePath()
                                                   : FromNative(m_app.options.DIR);
  const std::optional<QString> path = m_app.Dialogs().ChooseSaveFile(
      QStringLiteral("ファイル保存"), TextFileFilter(), QDir(folder).filePath(m_view->Title()));
  QDir::setCurrent(saved);
  if (!path) return;
  QString error;
  if (!m_view->SaveFile(*path, error)) {
    if (const auto text = ToSjis(*path + QStringLiteral(" : ") + error)) m_app.Messages().Error(*text);
  }
}

void CMainFrame::OpenHelp() {
  // The manual is looked for beside the program's start directory, then where it
  // was installed.
  const QStringList candidates = {
      QDir(QString::fromStdString(m_app.startDirectory)).filePath(QStringLiteral("Tabulon.html")),
      QStringLiteral(TABULON_HELP_DIR "/index.html"),
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/tabulon/help/index.html"))};
  for (const QString& path : candidates) {
    if (QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
  }
  m_app.Messages().Error(StrFormatS(S("表示ファイル<%s>が起動出来ませんでした。(%d)"),
                                    PathForDisplay(ToNative(candidates.first())).c_str(), 2));
}

void CMainFrame::DropFiles(const QStringList& paths) {
  DropOptDlg dialog(this);
  int previous = DropOptDlg::kFileA;
  for (const QString& path : paths) {
    dialog.fileName = path;
    if (path.endsWith(QStringLiteral(".cif"), Qt::CaseInsensitive)) dialog.target = DropOptDlg::kConditionFile;
    else if (m_app.fileA.path.empty()) dialog.target = DropOptDlg::kFileA;
    else if (m_app.fileB.path.empty()) dialog.target = DropOptDlg::kFileB;
    else dialog.target = previous;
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
    const int which = dialog.target == DropOptDlg::kFileA ? 1 : 2;
    CDataFile& file = which == 1 ? m_app.fileA : m_app.fileB;
    file.path = ToNative(path);
    file.kind = dialog.format;
    LoadFile(which);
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
  const QRect r = normalGeometry();
  if (r.isValid()) {
    m_app.options.PosLeft = r.left();
    m_app.options.PosTop = r.top();
    m_app.options.PosRigh = r.right() + 1;
    m_app.options.PosBottom = r.bottom() + 1;
  }
  QSettings("Pelmar", "Tabulon").setValue(QStringLiteral("General/WindowState"), saveState());
  event->accept();
}

}  // namespace tabulon

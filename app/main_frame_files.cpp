// The main window's file commands: choosing, loading and showing the data files,
// the result text's file, condition files, and what is dropped on the window.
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
#include "core/messages.h"
#include "core/codec.h"
#include "core/load_sequence.h"
#include "core/match_engine.h"
#include "views/file_view_dlg.h"
#include "views/long_wait.h"
#include "views/view_data_dlg.h"
#include "views/view_data_dlg2.h"
#include "core/str_format.h"
#include "views/qt_text.h"
#include "views/result_view.h"

namespace tabulon {
namespace {

// Moves files between the user's choice, the shared state in m_app and the result view. A data
// file's path and kind are stored in fileA or fileB first, and LoadFile then loads from there,
// whether the file was chosen in a dialog or dropped. The result text is guarded by its modified
// state: SaveModified leads to SaveAs or SaveTo before OpenText replaces the text. Condition files
// are applied through ApplyCondition from both the menu and a drop. Paths are converted between Qt
// text and native bytes on the way, and message literals become Shift-JIS through S.
std::string S(const char* utf8) { return Sjis(utf8); }

}  // namespace

// True means go on. An unmodified view answers at once without a question; unlike SaveModified,
// this offers no saving.
bool CMainFrame::ConfirmDiscard() { return !m_view->IsModified() || m_app.Messages().AskYesNo(msg::Run().discard); }

// The file's path, kind and code change only once the dialog has returned a choice, so cancelling
// leaves all three as they were.
void CMainFrame::ChooseFile(Side side) {
  if (!ConfirmDiscard()) return;
  m_view->Clear();
  CDataFile& file = side == Side::A ? m_app.fileA : m_app.fileB;
  // The process's current folder is put back after the dialog, so a relative path means the same
  // before and after it. The other file dialogs here do likewise.
  const QString saved = QDir::currentPath();
  const QString path = FromNative(file.path);
  // The dialog opens where the present file lies: /data/a.csv gives /data. With no file yet, the
  // folder comes from the DIR option.
  const QString dir = !path.isEmpty() ? QFileInfo(path).absolutePath() : StartFolder(m_app.options.DIR);
  const std::optional<ChosenDataFile> chosen = m_app.Dialogs().ChooseDataFile(
      side == Side::A ? QStringLiteral("ファイルＡ選択") : QStringLiteral("ファイルＢ選択"), path, dir, file.kind,
      file.code);
  QDir::setCurrent(saved);
  if (!chosen) return;
  file.path = ToNative(chosen->path);
  file.kind = chosen->kind;
  file.code = chosen->code;
  LoadFile(side);
}

// The side only selects which CDataFile is filled; its path, kind and code must be set beforehand.
// Of the outcomes only Failed brings a message here.
void CMainFrame::LoadFile(Side side) {
  CDataFile& file = side == Side::A ? m_app.fileA : m_app.fileB;
  LoadContext load{m_app.options, m_app.Messages(), this};
  // The loader itself says nothing of a file it cannot open; a user who chose the
  // file is told here.
  if (LoadSide(side, file, true, load) == LoadOutcome::Failed) ReportLoadFailure(file);
}

// Used for a single load and as the callback of a pair load, so a failed file gets the same text
// either way.
void CMainFrame::ReportLoadFailure(const CDataFile& file) {
  m_app.Messages().Error(LoadFailureText(file, S("%s ファイルがオープン出来ませんでした。")));
}

// VIEWPRG selects the viewer: 0 the built-in one, 1 the program the desktop has for the file, 2
// the program named in VIEWAPL. Another value, or a side without a file, does nothing.
void CMainFrame::ShowFile(Side side) {
  CDataFile& file = side == Side::A ? m_app.fileA : m_app.fileB;
  if (file.path.empty()) return;
  const QString path = FromNative(file.path);
  switch (m_app.options.VIEWPRG) {
    case 0:
      OpenFileViewer(file, m_app.options.FILENUM, this, &m_app.Dialogs(), &m_app.Messages());
      break;
    case 1:
      if (!QFileInfo::exists(path)) return;
      // openUrl answers only true or false, with no error code, so the message's %d is filled with
      // 0.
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
  // A detached program runs on after this one ends, so only a failure to start it is noticed here,
  // not how it finishes.
  if (!process.startDetached(&pid)) {
    // This line is for the message alone. The quotes show where the path begins and ends: viewer
    // and /tmp/a b.txt give viewer "/tmp/a b.txt".
    const std::string line = ToNative(program) + " \"" + ToNative(path) + "\"";
    m_app.Messages().Error(StrFormatS(S("%sは起動できませんでした。(%d)"), PathForDisplay(line).c_str(),
                                      static_cast<int>(process.error())));
  }
}

// With both paths set the files go to LoadPair together; with one set only that side is loaded,
// and with none nothing happens.
void CMainFrame::Reload() {
  if (!m_app.fileA.path.empty() && !m_app.fileB.path.empty()) {
    LoadContext load{m_app.options, m_app.Messages(), this};
    LoadPair(m_app.fileA, m_app.fileB, load, [this](Side, const CDataFile& file) { ReportLoadFailure(file); });
    return;
  }
  if (!m_app.fileA.path.empty()) LoadFile(Side::A);
  if (!m_app.fileB.path.empty()) LoadFile(Side::B);
}

// Both files are released before the window is told, so what it then shows matches the emptied
// state.
void CMainFrame::ReleaseFiles() {
  m_app.fileA.Release();
  m_app.fileB.Release();
  ShowFilesReleased();
}

// The dialog learns whether both data files, and whether both directories, are set. Cancelling
// writes nothing and leaves the options untouched.
void CMainFrame::WriteConditionFile() {
  CAppOptions& o = m_app.options;
  CCtlWriteOpt dialog(!m_app.fileA.path.empty() && !m_app.fileB.path.empty(),
                      !m_app.dir.DIRSEARCH1.empty() && !m_app.dir.DIRSEARCH2.empty(), StartFolder(o.DIR),
                      m_app.Dialogs(), m_app.Messages(), this);
  if (!m_app.Dialogs().RunModal(dialog)) return;
  // The choices go into the shared options before the file is written. Only AUTOEXEC is put back
  // here afterwards; ADIREXEC and AMATCH keep what the dialog returned.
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
  // The window is passed twice because it plays two parts, the main window port and the automatic
  // run port. A run the file asks for comes back through RunCommand.
  ConditionContext ctx{m_app.Refs(), m_app.Messages(), this, this};
  ApplyConditionFile(ToNative(path), ctx);
}

bool CMainFrame::SaveModified() {
  if (!m_view->IsModified()) return true;
  // A title with characters that Shift-JIS lacks cannot be converted; the question is then asked
  // without the title.
  const std::optional<std::string> question = ToSjis(m_view->Title() + QStringLiteral(" への変更を保存しますか？"));
  switch (m_app.Messages().AskYesNoCancel(question.value_or(S("変更を保存しますか？")))) {
    // The answer is that of the saving itself, so cancelling the name dialog or failing to write
    // also stops the caller.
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
  // This has to come before the file is opened, since opening replaces the text in the view.
  if (!SaveModified()) return;
  const QString saved = QDir::currentPath();
  const std::optional<QString> path =
      m_app.Dialogs().ChooseOpenFile(QStringLiteral("エディタ読込"), TextFileFilter(), StartFolder(m_app.options.DIR));
  QDir::setCurrent(saved);
  if (!path) return;
  if (OpenReport(*path) == CTabulonView::OpenResult::Failed) {
    if (const auto text = ToSjis(*path + QStringLiteral(" ファイルがオープン出来ません。")))
      m_app.Messages().Error(*text);
  }
}

CTabulonView::OpenResult CMainFrame::OpenReport(const QString& path) {
  // A long file fills the view aside, as a run does, with the progress window up.
  CMsgDlg progress(this, m_app.Messages());
  QString error;
  const CTabulonView::OpenResult result = m_view->OpenFile(path, error, &progress);
  // The title is refreshed whatever the result, so it follows what the view holds after a failure
  // too.
  UpdateTitle();
  return result;
}

bool CMainFrame::SaveAs() {
  const QString saved = QDir::currentPath();
  // The proposed name joins a folder and the view's title: with file A at /data/a.csv and the
  // title report.txt it is /data/report.txt.
  const QString folder = !m_app.fileA.path.empty() ? QFileInfo(FromNative(m_app.fileA.path)).absolutePath()
                                                   : StartFolder(m_app.options.DIR);
  const std::optional<QString> path = m_app.Dialogs().ChooseSaveFile(QStringLiteral("ファイル保存"), TextFileFilter(),
                                                                     QDir(folder).filePath(m_view->Title()));
  QDir::setCurrent(saved);
  return path && SaveTo(*path);
}

bool CMainFrame::SaveTo(const QString& path) {
  QString error;
  // Declared outside the block below because the wait object ends with that block. Its window is
  // thus gone before an error message opens or the title changes.
  CTabulonView::SaveResult saved;
  {
    // An edited report of many lines takes a while to make into bytes.
    CLongWait wait(this, m_app.Dialogs(), m_app.Messages(), S("ファイル保存"), PathForDisplay(ToNative(path)),
                   S("ファイル出力中"), false);
    saved =
        m_view->SaveFile(path, error, [&wait](std::int64_t done, std::int64_t all) { return wait.Going(done, all); });
  }
  if (saved == CTabulonView::SaveResult::Cancelled) return false;  // the file is as it was
  if (saved == CTabulonView::SaveResult::Failed) {
    if (const auto text = ToSjis(path + QStringLiteral(" : ") + error)) m_app.Messages().Error(*text);
    return false;
  }
  // Done only after a successful save, since Save As can have given the text a new name.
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
  // The first copy that exists and opens ends the search. One that exists but does not open is
  // passed over, and the first such is kept for the message: if the second fails and the fourth
  // opens, the user sees no error.
  for (const QString& path : candidates) {
    if (!QFileInfo::exists(path)) continue;
    if (m_app.Dialogs().OpenUrl(QUrl::fromLocalFile(path))) return;
    if (found.isEmpty()) found = path;
  }
  // The manual that is there, and why it did not open: the code of the platform the
  // text comes from would say nothing here.
  if (!found.isEmpty()) {
    // The canonical path resolves the ".." of a candidate, so bin/../share/tabulon is shown as
    // share/tabulon. It is empty for a missing file, but found is set only after the existence
    // check.
    m_app.Messages().Error(StrFormatS(S("表示ファイル<%s>が起動出来ませんでした。\n"
                                        "HTMLファイルを表示するプログラム(ブラウザ)が設定されていません。"),
                                      PathForMessage(ToNative(QFileInfo(found).canonicalFilePath())).c_str()));
  } else {
    m_app.Messages().Error(S("ヘルプファイルが見つかりませんでした。インストールを確認して下さい。"));
  }
}

// One dialog object serves all the files, each shown in turn with a preset target. With both sides
// empty and each preset accepted, three data files that load are offered as A, then B, then B
// again, because the third takes the previous target.
void CMainFrame::DropFiles(const QStringList& paths) {
  DropOptDlg dialog(this);
  int previous = DropOptDlg::kFileA;
  for (const QString& path : paths) {
    dialog.fileName = path;
    // The extension is tested first and without regard to case, so X.CIF is preset as a condition
    // file even while a side is still empty.
    if (path.endsWith(QStringLiteral(".cif"), Qt::CaseInsensitive))
      dialog.target = DropOptDlg::kConditionFile;
    else if (m_app.fileA.path.empty())
      dialog.target = DropOptDlg::kFileA;
    else if (m_app.fileB.path.empty())
      dialog.target = DropOptDlg::kFileB;
    else
      dialog.target = previous;
    const int preset = dialog.target;
    // Cancelling skips this file only; the rest are still offered. The preset is what carries on
    // as the previous target, not a choice made in the dialog before it was cancelled.
    if (!m_app.Dialogs().RunDropDialog(dialog)) {
      previous = preset;
      dialog.target = preset;
      continue;
    }
    previous = dialog.target;
    if (dialog.target == DropOptDlg::kConditionFile) {
      // Applied at once, so the next file's preset is worked out from the state the conditions
      // leave.
      ApplyCondition(path);
      continue;
    }
    const Side side = dialog.target == DropOptDlg::kFileA ? Side::A : Side::B;
    CDataFile& file = side == Side::A ? m_app.fileA : m_app.fileB;
    // The path must be stored before the load, and it is also what makes the next file's preset
    // move on from A to B. The code is not set here and keeps its earlier value.
    file.path = ToNative(path);
    file.kind = dialog.format;
    LoadFile(side);
  }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Any URL is accepted at this point; dropEvent sorts out those that are not local files.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // The paths are copied out here because the event's data does not outlast this handler, while
  // DropFiles runs later. Without a local file the list stays empty and no dialog appears.
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  event->acceptProposedAction();
  // The dialogs of a drop are shown once the drop itself has finished.
  QTimer::singleShot(0, this, [this, paths] { DropFiles(paths); });
}

}  // namespace tabulon

// The main window's matching commands: the options of a run, the column choice,
// the runs themselves, the detail windows and the directory comparison.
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
#include "views/view_data_dlg.h"
#include "views/view_data_dlg2.h"
#include "core/str_format.h"
#include "views/qt_text.h"
#include "views/result_view.h"

namespace tabulon {
namespace {

// Message texts are written as UTF-8 literals and pass through here because the message port takes
// them in Shift-JIS.
std::string S(const char* utf8) { return Sjis(utf8); }

}  // namespace

// ConfirmDiscard comes first, so a refusal leaves the view as it was.
void CMainFrame::ClearEditState() {
  if (!ConfirmDiscard()) return;
  m_view->Clear();
}

void CMainFrame::ToggleFlag(int command) {
  CAppOptions& o = m_app.options;
  // Binds to the option itself, so the flip below writes straight into the options. A command
  // other than the three tested here lands on LINE, so pass no other command than that flag's own.
  std::int32_t& flag = command == ctl::ShowDifferences ? o.DIFDISP
                       : command == ctl::ShowMissing   ? o.NONDISP
                       : command == ctl::Information   ? o.INF
                                                       : o.LINE;
  // Brings the flag to 0 or 1 whatever was stored: a 5 becomes 0, a 0 becomes 1.
  flag = flag != 0 ? 0 : 1;
  m_bar->Check(command)->setChecked(flag != 0);
}

void CMainFrame::ToggleSimple() {
  CAppOptions& o = m_app.options;
  // The question comes up only on the way from off to on; with SIMPLE already set the first test
  // fails and the mode goes off unasked.
  if (o.SIMPLE == 0 &&
      !m_app.Messages().AskYesNo(S("単純マッチングでは、オプション値の設定＆項目順番＆対象項目指定は無視されます。\n"
                                   "行単位での単純な比較になります。宜しいですか？"))) {
    // SIMPLE is still 0 here, so the box is brought back in step with it, whatever state a click
    // left it in.
    m_bar->Check(ctl::Simple)->setChecked(false);
    return;
  }
  o.SIMPLE = o.SIMPLE != 0 ? 0 : 1;
  m_bar->Check(ctl::Simple)->setChecked(o.SIMPLE != 0);
  // Simple matching ignores the column choice, so it is reset and the bar's fields are refreshed
  // to match. Switching the mode off again does not bring the earlier columns back.
  if (o.SIMPLE != 0) {
    ResetColumnChoice(o);
    ShowColumnTexts(o.KEYCOL, o.DATACOL);
  }
}

void CMainFrame::EditExceptions() {
  CExpentDlg dialog(this);
  dialog.SetText(FromSjis(m_app.options.EXPENT));
  if (m_app.Dialogs().RunModal(dialog)) {
    // Text that ToSjis cannot turn into Shift-JIS yields no value, and the former EXPENT then
    // stays.
    if (const std::optional<std::string> text = ToSjis(dialog.Text())) m_app.options.EXPENT = *text;
  }
  // Runs after a cancel too, so that the box shows whether there is exception text and not what
  // the click made of it.
  m_bar->Check(ctl::Exceptions)->setChecked(!m_app.options.EXPENT.empty());
}

// Both column dialogs work on the two loaded files, hence the checks on the simple mode and on
// both paths before either opens. The order dialog is given the files themselves and nothing is
// copied back here; the position dialog returns two texts, stored after an OK.
void CMainFrame::ColumnCommand(int command) {
  if (m_app.options.SIMPLE != 0) {
    m_app.Messages().Error(S("単純マッチングがＯＮの場合はこの機能は使用出来ません。"));
    return;
  }
  if (m_app.fileA.path.empty() || m_app.fileB.path.empty()) {
    m_app.Messages().Error(msg::Run().noFiles);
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
  // A field whose text has no Shift-JIS form falls back to the stored option, key and compare
  // columns separately.
  CPosSetDlg dialog(m_app.fileA, m_app.fileB, key.value_or(m_app.options.KEYCOL),
                    compare.value_or(m_app.options.DATACOL), m_app.Messages(), this);
  if (!m_app.Dialogs().RunModal(dialog)) return;
  m_app.options.KEYCOL = dialog.key;
  m_app.options.DATACOL = dialog.compare;
  ShowColumnTexts(m_app.options.KEYCOL, m_app.options.DATACOL);
}

void CMainFrame::ExtractRecords(Extract mode) {
  // The direction is taken from the bar before the context is built, so the run works with what
  // the user sees selected.
  m_app.options.EXECMODE = m_bar->Direction()->currentIndex();
  CMsgDlg progress(this, m_app.Messages());
  // The progress window calls this from its message pump, at most about four times a second, so
  // results appear while the engine is still running.
  progress.SetBeforePump([this] { m_view->ShowPending(); });
  EngineContext ctx{m_app.options, m_app.fileA, m_app.fileB,      m_app.dates,  m_app.Messages(),
                    progress,      *m_view,     &m_app.Dialogs(), &m_screenSave};
  CMatchEngine engine(ctx);
  const RunOutcome outcome = engine.RunCommand(mode);
  // Text gathered since the last pump is still waiting when the engine returns; this puts it into
  // the view.
  m_view->FlushPending();
  RefreshStatusPanes();
  // Records that share a key are told in the status bar; the report is as it is.
  QStringList shared;
  for (const RunOutcome::FileSharedKeys& s : outcome.sharedKeys) shared << FromSjis(SharedKeysText(*s.file, s.keys));
  if (!shared.isEmpty()) statusBar()->showMessage(shared.join(QStringLiteral("　")));
}

void CMainFrame::OpenDifferenceDetail() {
  CAppOptions& o = m_app.options;
  // Values 0 and 1 each have a detail window, chosen further down; with another value the command
  // does nothing.
  if (o.VIEWDLG != 0 && o.VIEWDLG != 1) return;
  o.EXECMODE = m_bar->Direction()->currentIndex();
  const Direction direction = ClampDirection(o.EXECMODE);
  // The detail needs one base file and one other file, which a run in both directions does not
  // give.
  if (direction == Direction::BothWays) return;
  // With AToB, file A is the base and B the other; with the opposite direction the two change
  // places. The references stay bound to the files in m_app, so the dialog works on those and not
  // on copies.
  const bool baseIsA = direction == Direction::AToB;
  const CDataFile& base = baseIsA ? m_app.fileA : m_app.fileB;
  const CDataFile& other = baseIsA ? m_app.fileB : m_app.fileA;
  // Must precede CollectPairs, which reads the pairs from the view and would miss text still
  // pending.
  m_view->FlushPending();
  RecordPairs pairs = m_view->CollectPairs(base.recordCount, other.recordCount);
  if (pairs.Size() == 0) return;
  // A pair matched in UTF-8 is shown so as well: both files' records in one encoding.
  if (PairInUtf8(m_app.fileA, m_app.fileB) && (!HoldInUtf8(m_app.fileA) || !HoldInUtf8(m_app.fileB))) {
    m_app.Messages().Error(Sjis("メモリが不足しています。"));
    return;
  }
  // The pairs are moved in here and the whole context is moved on into the dialog, so neither may
  // be used afterwards.
  DetailContext context{o, base, other, m_app.dates, m_app.Messages(), m_app.Dialogs(), std::move(pairs), baseIsA};
  std::unique_ptr<CViewDataBase> dialog;
  if (o.VIEWDLG == 0)
    dialog = std::make_unique<CViewDataDlg>(std::move(context), this);
  else
    dialog = std::make_unique<CViewDataDlg2>(std::move(context), this);
  dialog->Open();
  m_app.Dialogs().RunModal(*dialog);
  // Read before the reset below, which destroys the dialog.
  const bool firstPattern = dialog->Pattern() == 1;
  dialog.reset();
  if (firstPattern) {
    m_bar->Field(ctl::RecordsA)->setText(QString::number(m_app.fileA.recordCount));
    m_bar->Field(ctl::RecordsB)->setText(QString::number(m_app.fileB.recordCount));
  }
}

void CMainFrame::CompareDirectories() {
  // The dialog starts runs through this callback while it is open. Each call builds its own
  // progress window and context, then flushes the view and refreshes the panes as a single run
  // does.
  CDirSearchDlg dialog(
      m_app.options, m_app.dir, m_app.Dialogs(), m_app.Messages(),
      [this](Extract mode, const DirRunValues& values) {
        CMsgDlg progress(this, m_app.Messages());
        progress.SetBeforePump([this] { m_view->ShowPending(); });
        // The inner braces fill the engine context that a single run also uses; the directory
        // settings and the owner window follow it.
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
  const CAppOptions& o = m_app.options;
  // Copied before the dialog opens because o refers to the very options the dialog writes;
  // afterwards the old values are gone. They are kept as on or off, so a change from 1 to another
  // nonzero value causes no reload.
  const bool quoted = o.CSVQUOTE != 0, header = o.HEADER != 0;
  if (!m_app.Dialogs().RunModal(dialog)) return;
  ShowOptionBoxes();
  RefreshStatusPanes();
  // Records and column names are found as a file is read: the files are read again.
  if (quoted != (o.CSVQUOTE != 0) || header != (o.HEADER != 0)) Reload();
}

}  // namespace tabulon

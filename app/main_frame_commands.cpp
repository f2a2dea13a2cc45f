// The main window's commands: the one place each menu, tool bar and key command
// is carried out, and the keys the window takes before its children.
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

// Commands come in as numbers and leave as calls on the window's methods, on the result view or on
// an option. OnCommand is the common entry, and the automatic run of a condition file reaches it
// through RunCommand. It hands the number to RunCommandOf, whose switch picks the work, and once
// that has returned it puts the keyboard focus right. The event filter takes two Alt keys ahead of
// the menu bar and triggers their actions.
void CMainFrame::RunCommand(int command) { OnCommand(command); }

// ---- commands

void CMainFrame::OnCommand(int command) {
  // The command runs to its end first, modal dialogs included, so the check below sees the state
  // it left. After Exit has closed the window, isVisible() is false and nothing is activated.
  RunCommandOf(command);
  // A message box over a dialog, or the progress window, can leave no window
  // active when it goes: the keyboard comes back here, as a click would bring it.
  // A window the command opened (a content viewer) keeps it.
  if (isVisible() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
      !QApplication::activeWindow()) {
    activateWindow();
    // A child that had the focus in this window keeps it; the result view gets it only when there
    // is none.
    if (!focusWidget()) m_view->setFocus();
  }
}

// Qt offers a key that may be a shortcut as ShortcutOverride first, and once that is accepted
// sends it again as an ordinary KeyPress. One press of Alt+E therefore passes here twice: the
// first pass claims it, the second triggers the action.
bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
    return QMainWindow::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // The modifiers must be Alt alone: Alt+E gives EditResults, while Alt+Shift+E gives 0 and goes
  // on to the normal handling.
  const int id = key->modifiers() != Qt::AltModifier ? 0
                 : key->key() == Qt::Key_E           ? cmd::EditResults
                 : key->key() == Qt::Key_O           ? cmd::Options
                                                     : 0;
  // With a menu open, a modal dialog up or another window active, the keys keep their usual
  // meaning there.
  if (id == 0 || QApplication::activeWindow() != this || QApplication::activePopupWidget() ||
      QApplication::activeModalWidget())
    return QMainWindow::eventFilter(watched, event);
  // Taken before the menu bar's letters can open their menus.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  // A held key repeats its KeyPress, so repeats are dropped and the command runs once. With the
  // action disabled the key is still swallowed and opens no menu. m_actions must hold both
  // commands before the filter sees keys, as the pointer is used unchecked.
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
    // These four share one method, which is given the command number to tell them apart.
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
    // The braces give the dialog a scope of its own; without them the later case labels would jump
    // past its initialisation, which C++ does not allow.
    case cmd::About: {
      CAboutDlg dialog(m_app.options.Mode1, QString::fromStdString(m_app.startDirectory), CSysInfo::Report(),
                       m_app.Store().Backend(), m_app.Dialogs(), m_app.Messages(), this);
      m_app.Dialogs().RunModal(dialog);
      break;
    }
    case cmd::ResultToFile:
      // Any value other than 0 counts as on: 0 becomes 1, and 1 or 2 becomes 0.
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
      // close() goes through closeEvent, as the title bar's button does, so the window can still
      // refuse to go.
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

}  // namespace tabulon

#pragma once
// The main window: its menu, tool bar, the dialog bar as a dock, the result view and
// the status bar. It turns the dialog bar's controls into option changes and routes
// every command to the code that does the work.

#include <QMainWindow>
#include <QMap>

#include "app/lock_state.h"
#include "app/screen_save.h"
#include "core/ports.h"
#include "views/long_wait.h"
#include "views/result_view.h"
#include "core/run_kinds.h"
#include "settings/condition_apply.h"

class QAction;
class QDockWidget;
class QLabel;

namespace tabulon {

class CMsgDlg;

class CDialogBar;
class CAppState;

class CMainFrame : public QMainWindow, public IMainWindowPort, public IAutoRunPort {
  Q_OBJECT

 public:
  explicit CMainFrame(CAppState& app);
  ~CMainFrame() override;

  // Frame creation after construction: bars, settings shown, files reloaded when
  // FILESAVE is on.
  void CreateFrame();

  // Shows the window with its frame, title bar and borders included, on rect.
  // The frame's size is known only once the window manager has framed the
  // window, so the size is corrected then.
  void PlaceFrame(const QRect& rect);

  CTabulonView* View() const { return m_view; }
  CDialogBar* Bar() const { return m_bar; }
  QDockWidget* BarDock() const { return m_dock; }
  QAction* Action(int command) const { return m_actions.value(command); }
  CScreenSave& ScreenSaver() { return m_screenSave; }

  // IMainWindowPort.
  void ShowFileLoaded(int which, const std::string& name, std::int32_t records, std::int32_t columns) override;
  void ShowColumnTexts(const std::string& keyColumns, const std::string& compareColumns) override;
  void ShowOptionBoxes() override;
  void ShowFilesReleased() override;
  void BeginWait() override;
  void EndWait() override;
  // A pipe's writer is awaited in a progress window whose "中止" calls the wait off.
  bool KeepWaitingForWriter(const std::string& path) override;
  void EndWaitForWriter() override;
  // A load longer than half a second shows the progress window, with its cancel.
  bool KeepLoading(const std::string& path, std::uint64_t done, std::uint64_t all) override;
  // IAutoRunPort: the automatic run of a condition file.
  void RunCommand(int command) override;

  // Carries out a command of the menu, tool bar or dialog bar.
  void OnCommand(int command);
  // The keys whose accelerators win over the menu titles' letters (Alt+E, Alt+O).
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Applies a condition file, as the menu command and a drop do.
  void ApplyCondition(const QString& path);
  // Files dropped on the window, in drop order.
  void DropFiles(const QStringList& paths);
  void RefreshCheckMarks();
  void UpdateTitle();
  // Opens a text file in the result view, with the progress window while it fills.
  CTabulonView::OpenResult OpenReport(const QString& path);
  // The line count and rank panes of the status bar.
  void RefreshStatusPanes();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void RunCommandOf(int command);
  void BuildActions();
  void BuildMenus();
  void BuildToolBar();
  void BuildStatusBar();
  void ConnectBar();

  bool ConfirmDiscard();
  void ChooseFile(Side side);
  // Loads data file which (1 A, 2 B) with column counting; says so when it cannot.
  void LoadFile(Side side);
  // The message for a file the user chose that could not be loaded.
  void ReportLoadFailure(const CDataFile& file);
  void ShowFile(Side side);
  void ExtractRecords(Extract mode);
  void ToggleSimple();
  void ToggleFlag(int command);
  void EditExceptions();
  void ColumnCommand(int command);
  void Reload();
  // Both files loaded on two threads where that is safe; false when it is not,
  // with nothing loaded.
  void ReleaseFiles();
  void ClearEditState();
  void ReadConditionFile();
  void WriteConditionFile();
  void EditOptions();
  void CompareDirectories();
  // Command 32777: the report lines' record pairs in a detail window.
  void OpenDifferenceDetail();
  // Save as; false when cancelled or the file could not be written.
  bool SaveAs();
  // Writes the result text as path; false, after a message, when it failed.
  bool SaveTo(const QString& path);
  // Offers to save a modified result text: true to go on (saved or discarded),
  // false when the user cancelled or saving failed.
  bool SaveModified();
  void OpenText();
  void OpenHelp();
  void StartProgram(const QString& program, const QString& path);

  CAppState& m_app;
  CTabulonView* m_view;
  CDialogBar* m_bar;
  QDockWidget* m_dock;
  QLabel* m_linePane;
  QLabel* m_rankPane;
  CLockStateReader m_locks;
  QList<QLabel*> m_lockPanes;  // CAP, NUM, SCRL; none where the display has no lock states
  QMap<int, QAction*> m_actions;
  CScreenSave m_screenSave;
  CMsgDlg* m_writerWait = nullptr;        // shown while a pipe's writer is awaited
  std::unique_ptr<CLongWait> m_loadWait;  // from BeginWait to EndWait
};

}  // namespace tabulon

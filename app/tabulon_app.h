#pragma once
// The application object: everything that lives as long as the program runs, the
// start-up sequence that restores the settings and opens the main window, and the
// shut-down sequence that saves them again.

#include <QRect>
#include <QStringList>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "app/qt_messages.h"

namespace tabulon {

class CMainFrame;

class CTabulonApp : public CAppState {
 public:
  // store: where settings live; messages and dialogs: nullptr for the real ones.
  CTabulonApp(ISettingsBackend& store, IMessagePort* messages = nullptr, IUiDialogs* dialogs = nullptr);
  ~CTabulonApp();

  CMainFrame* Frame() const { return m_frame.get(); }

  // Start-up: settings, window rectangle, main window, the file named on the command
  // line as the result text, the launch count and its rank message, DIR as the
  // current directory. False when the main window could not be made.
  bool InitInstance(const QStringList& arguments, const QRect& screen);
  // The object-broker switches ("-Embedding", "/Automation", ...), accepted and ignored.
  static bool IsServerSwitch(const QString& arg);
  // Shut-down after the main window has closed: viewers, start directory, settings.
  void ExitInstance();

  // The saved rectangle fitted to a screen of that size (0, 0, W, H).
  static QRect FitRect(const QRect& saved, const QSize& screen);
  // The message at a launch count of 50, 100, 500 or 1000; empty otherwise.
  static QString RankMessage(int launches);

 private:
  std::unique_ptr<CQtMessages> m_ownMessages;
  std::unique_ptr<CQtDialogs> m_ownDialogs;
  std::unique_ptr<CMainFrame> m_frame;
};

}  // namespace tabulon

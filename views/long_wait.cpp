/*
 * Shows a wait as a cursor first and as a progress window later, driven by the caller's repeated
 * calls of Going. There is no timer: between calls nothing is drawn and no cancel is noticed.
 */
#include "views/long_wait.h"

#include <QApplication>

#include <algorithm>

#include "views/detail_dialogs.h"

namespace tabulon {

namespace {
// Longer than this, a wait shows what it is doing and can be stopped.
constexpr qint64 kCursorAloneMs = 500;
}  // namespace

CLongWait::CLongWait(QWidget* owner, IDetailDialogs& dialogs, IMessagePort& messages, std::string caption,
                     std::string file, std::string doing, bool windowAtOnce)
    : m_owner(owner),
      m_dialogs(dialogs),
      m_messages(messages),
      m_caption(std::move(caption)),
      m_file(std::move(file)),
      m_doing(std::move(doing)) {
  m_since.start();
  if (windowAtOnce) {
    ShowWindow();
  } else {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursor = true;
  }
}

CLongWait::~CLongWait() {
  // Qt stacks override cursors, so each one set needs its own restore.
  if (m_arrow) QApplication::restoreOverrideCursor();
  if (m_cursor) QApplication::restoreOverrideCursor();
  if (m_progress) m_progress->Destroy();
}

void CLongWait::ShowWindow() {
  m_progress = m_dialogs.MakeProgress(m_owner, m_messages);
  // Without a window the wait goes on and cannot be stopped.
  if (!m_progress) return;
  // Over the wait cursor: the window's cancel takes clicks.
  if (m_cursor) QApplication::setOverrideCursor(Qt::ArrowCursor);
  m_arrow = m_cursor;
  m_progress->Create();
  if (!m_caption.empty()) m_progress->SetCaption(m_caption);
  m_progress->SetFileTexts(m_file, std::string());
  m_progress->SetMessageText(m_doing);
  m_progress->SetProgressRange(100);
}

bool CLongWait::Going(std::int64_t done, std::int64_t all) {
  // A stop is final; later calls leave the window alone.
  if (m_stopped) return false;
  if (!m_progress && m_cursor && m_since.elapsed() > kCursorAloneMs) ShowWindow();
  if (!m_progress) return true;
  // Whole percent, capped at 100: 3 of 8 gives 37, and an unknown total gives 0.
  m_progress->SetProgressPos(static_cast<std::int32_t>(all > 0 ? std::min<std::int64_t>(done * 100 / all, 100) : 0));
  // Pumped before the question, so that a click already waiting counts in this call.
  m_progress->PumpMessages();
  m_stopped = m_progress->CancelRequested();
  return !m_stopped;
}

}  // namespace tabulon

#pragma once
// A wait the user sees: the wait cursor first, and once the wait passes half a
// second (at once where asked) the progress window with its cancel instead.

#include <QElapsedTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/ports.h"

class QWidget;

namespace tabulon {

class IDetailDialogs;

class CLongWait {
 public:
  // caption (empty: the window's own), file and what is being done in Shift-JIS,
  // as the progress window shows them.
  CLongWait(QWidget* owner, IDetailDialogs& dialogs, IMessagePort& messages, std::string caption, std::string file,
            std::string doing, bool windowAtOnce);
  ~CLongWait();
  CLongWait(const CLongWait&) = delete;
  CLongWait& operator=(const CLongWait&) = delete;

  // The file the window names, when it is known only once the wait is under way.
  void SetFile(std::string file) { m_file = std::move(file); }
  // done of all steps are behind; false once the user asked to stop.
  bool Going(std::int64_t done, std::int64_t all);
  bool Stopped() const { return m_stopped; }

 private:
  void ShowWindow();

  QWidget* m_owner;
  IDetailDialogs& m_dialogs;
  IMessagePort& m_messages;
  std::string m_caption, m_file, m_doing;
  QElapsedTimer m_since;
  bool m_cursor = false;  // the wait cursor is up
  bool m_arrow = false;   // and the arrow over it, for the window's cancel
  bool m_stopped = false;
  std::unique_ptr<IProgressPort> m_progress;
};

}  // namespace tabulon

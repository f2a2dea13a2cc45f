#pragma once
// The keyboard's lock states (Caps, Num, Scroll Lock) where the display tells
// them: the XKB indicators of an X11 display. Other displays (Wayland, offscreen)
// offer no such state to a program, and the status bar then leaves its panes out.

#include <optional>

namespace tabulon {

struct LockStates {
  bool caps = false;
  bool num = false;
  bool scroll = false;
};

class CLockStateReader {
 public:
  CLockStateReader();
  // False when the display offers no lock states.
  bool Available() const { return m_display != nullptr; }
  std::optional<LockStates> Read() const;

 private:
  void* m_display = nullptr;                   // the X11 Display, when there is one
  int m_caps = -1, m_num = -1, m_scroll = -1;  // indicator bit numbers
};

}  // namespace tabulon

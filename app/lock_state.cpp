/*
 * Reads the lock keys' state from the XKB indicators of an X11 display. The constructor finds the
 * indicator numbers once, and Read then tests those bits in a fresh state word. In a build without
 * XKB, or when the set-up fails, m_display stays null and Read returns nullopt.
 */
#include "app/lock_state.h"

#include <QGuiApplication>

#if defined(TABULON_WITH_X11) && QT_CONFIG(xcb)
#define TABULON_HAVE_XKB 1
#include <X11/XKBlib.h>
#endif

namespace tabulon {

CLockStateReader::CLockStateReader() {
#ifdef TABULON_HAVE_XKB
  // Null without an application object or when Qt runs on a platform other than X11.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return;
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor)) return;
  // The indicators are found by name; a keyboard map may number them its own way.
  auto index = [display](const char* name) {
    int ndx = -1;
    Bool on = False;
    const Atom atom = XInternAtom(display, name, False);
    return XkbGetNamedIndicator(display, atom, &ndx, &on, nullptr, nullptr) ? ndx : -1;
  };
  m_caps = index("Caps Lock");
  m_num = index("Num Lock");
  m_scroll = index("Scroll Lock");
  // m_display is set only once at least one indicator is known, which is what Available() reports.
  if (m_caps < 0 && m_num < 0 && m_scroll < 0) return;
  m_display = display;
#endif
}

std::optional<LockStates> CLockStateReader::Read() const {
#ifdef TABULON_HAVE_XKB
  if (!m_display) return std::nullopt;
  unsigned int state = 0;
  if (XkbGetIndicatorState(static_cast<Display*>(m_display), XkbUseCoreKbd, &state) != Success) return std::nullopt;
  // A missing indicator has bit -1 and reads as off, never reaching the shift. With bit 1 and
  // state 2, 2 & (1 << 1) is non-zero, so that lock is on.
  auto on = [state](int bit) { return bit >= 0 && (state & (1u << bit)) != 0; };
  return LockStates{on(m_caps), on(m_num), on(m_scroll)};
#else
  return std::nullopt;
#endif
}

}  // namespace tabulon

#pragma once
// Keeps the screen saver and power saving away while a run lasts, through the
// desktop's org.freedesktop.ScreenSaver service; nothing happens where it is absent.

#include <cstdint>

#include "core/ports.h"

namespace tabulon {

class CScreenSave : public IScreenSaver {
 public:
  ~CScreenSave() override;
  void SwitchOff() override;
  void Restore() override;

 private:
  std::uint32_t m_cookie = 0;
};

}  // namespace tabulon

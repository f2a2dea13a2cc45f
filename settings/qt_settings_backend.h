#pragma once
// The settings store's backend on QSettings: ~/.config/Pelmar/Tabulon.conf on Linux
// (the registry key SOFTWARE\Pelmar\Tabulon on Windows). Strings are kept as
// readable Unicode text, integers as numbers, raw bytes as a byte array.

#include <functional>
#include <memory>
#include <string>

#include "settings/reg_store.h"

class QSettings;

namespace tabulon {

class CQtSettingsBackend : public ISettingsBackend {
 public:
  // The program's own store.
  CQtSettingsBackend();
  // A store in the given INI file (for tests and tools).
  explicit CQtSettingsBackend(const std::string& iniPath);
  ~CQtSettingsBackend() override;

  std::optional<StoredValue> Get(const std::string& name) override;
  bool SetInt(const std::string& name, std::int32_t value) override;
  bool SetText(const std::string& name, const std::string& utf8) override;
  bool SetBytes(const std::string& name, const std::string& bytes) override;
  bool Sync() override;
  std::string DamagedKeptAs() const override { return m_keptAs; }

 private:
  void NoteDamage();
  // Before the first write to a damaged file: moves it aside and starts afresh.
  bool SetDamagedAside();

  std::function<std::unique_ptr<QSettings>()> m_open;
  std::unique_ptr<QSettings> m_settings;
  std::string m_keptAs;  // where a damaged file goes; empty when the file was whole
  bool m_setAside = false;
};

}  // namespace tabulon

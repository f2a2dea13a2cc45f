#pragma once
// The settings store: one value per option, loaded at start-up and saved at
// shut-down in the order and under the conditions of the option table. The values
// live in a backend (the desktop's settings file; a map in tests).

#include <cstdint>
#include <optional>
#include <string>

#include "core/option_table.h"

namespace tabulon {

// A stored value as the backend holds it: text (UTF-8) or raw bytes.
struct StoredValue {
  enum class Kind { Text, Bytes } kind = Kind::Text;
  std::string data;
};

class ISettingsBackend {
 public:
  virtual ~ISettingsBackend() = default;
  virtual std::optional<StoredValue> Get(const std::string& name) = 0;
  // False when the value could not be written.
  virtual bool SetInt(const std::string& name, std::int32_t value) = 0;
  virtual bool SetText(const std::string& name, const std::string& utf8) = 0;
  virtual bool SetBytes(const std::string& name, const std::string& bytes) = 0;
  // Makes the writes durable; false when that failed.
  virtual bool Sync() { return true; }
  // When the store was found damaged (what could be read was), the name its file
  // is kept under from the first write on, so that nothing of it is lost; empty
  // when it was whole.
  virtual std::string DamagedKeptAs() const { return {}; }
};

class CRegStore {
 public:
  // Result codes of the last single-value operation.
  enum Result : int { kOk = 0, kCannotCreate = 1, kCannotRead = 2, kCannotWrite = 3, kCannotOpen = 5, kMissing = 6 };

  explicit CRegStore(ISettingsBackend& backend) : m_backend(backend) {}

  // Each read leaves its option unchanged on any failure: a missing value, or one of
  // the wrong type or size.
  bool ReadInt(const std::string& name, std::int32_t& option);
  // A Shift-JIS option: the stored text converted back byte for byte.
  bool ReadString(const std::string& name, std::string& option);
  // A path option: the stored text as it is.
  bool ReadPath(const std::string& name, std::string& option);
  // At most size bytes; a larger stored value is a failed read.
  bool ReadBinary(const std::string& name, void* buffer, std::size_t size);
  // The integer and string writes report a failure as -1, else 0.
  int WriteInt(const std::string& name, std::int32_t value);
  int WriteString(const std::string& name, const std::string& sjis);
  int WritePath(const std::string& name, const std::string& path);
  int WriteBinary(const std::string& name, const void* data, std::size_t size);

  // Every option with a store value, in order; FILESAVE and SAVEMODE (as just read,
  // or as they are when saving) decide whether their options take part.
  void LoadAll(OptionRefs& refs);
  void SaveAll(OptionRefs& refs);

  int LastResult() const { return m_result; }
  ISettingsBackend& Backend() { return m_backend; }

 private:
  // The stored value, setting the result code to missing when there is none.
  std::optional<StoredValue> Fetch(const std::string& name);

  ISettingsBackend& m_backend;
  int m_result = kOk;
};

}  // namespace tabulon

/*
 * Moves option values between the option set and a settings backend, one named value at a time.
 * LoadAll and SaveAll walk RegistryOrder, ask Applies whether an option takes part, and pick the
 * read or write that suits its type. Reads go through Fetch and decode into a local value before
 * they touch the option, so a failure leaves it alone. Each operation records its outcome in
 * m_result, and neither walk stops at a value that fails.
 */
#include "settings/reg_store.h"

#include <charconv>
#include <cstring>

#include "core/codec.h"

namespace tabulon {
namespace {

// Whether rule lets the option take part, by the option set as it is now.
bool Applies(RegRule rule, const CAppOptions& o) {
  switch (rule) {
    case RegRule::Always:
      return true;
    case RegRule::FileSave:
      return o.FILESAVE == 1;
    case RegRule::SaveMode:
      return o.SAVEMODE == 1;
    case RegRule::Never:
      return false;
  }
  return false;
}

// A 32-bit value as the four little-endian bytes a double word and Mode1 are, and back.
std::string LittleEndian(std::int32_t value) {
  // Shifted as unsigned, so negative values split cleanly: 261 gives 05 01 00 00, and -2 gives FE
  // FF FF FF.
  const std::uint32_t u = static_cast<std::uint32_t>(value);
  return {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16), static_cast<char>(u >> 24)};
}

std::int32_t FromLittleEndian(std::string_view bytes) {
  std::uint32_t u = 0;
  // Starts at the last byte, the highest one: 05 01 00 00 gives 261. Without the unsigned char
  // cast, a byte from 0x80 up would be sign-extended and fill the bits above it.
  for (std::size_t i = bytes.size(); i-- > 0;) u = u << 8 | static_cast<unsigned char>(bytes[i]);
  return static_cast<std::int32_t>(u);
}

}  // namespace

std::optional<StoredValue> CRegStore::Fetch(const std::string& name) {
  std::optional<StoredValue> v = m_backend.Get(name);
  m_result = v ? kOk : kMissing;
  return v;
}

bool CRegStore::ReadInt(const std::string& name, std::int32_t& option) {
  const std::optional<StoredValue> v = Fetch(name);
  if (!v) return false;
  std::int32_t value = 0;
  if (v->kind == StoredValue::Kind::Bytes) {
    // Four raw bytes are a double word; any other size is not an integer.
    if (v->data.size() != 4) {
      m_result = kCannotRead;
      return false;
    }
    value = FromLittleEndian(v->data);
  } else {
    const char* first = v->data.data();
    const char* last = first + v->data.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be one decimal number within 32 bits: "-12" passes, while "12a", " 12",
    // "+12", an empty text and 99999999999 are refused.
    if (ec != std::errc() || end != last || first == last) {
      m_result = kCannotRead;
      return false;
    }
  }
  option = value;
  m_result = kOk;
  return true;
}

bool CRegStore::ReadString(const std::string& name, std::string& option) {
  const std::optional<StoredValue> v = Fetch(name);
  if (!v) return false;
  std::string bytes;
  if (v->kind == StoredValue::Kind::Bytes) {
    // Raw bytes are taken as the option's own Shift-JIS, without conversion.
    bytes = v->data;
  } else {
    const std::optional<std::string> sjis = Utf8ToSjis(v->data);
    if (!sjis) {
      m_result = kCannotRead;
      return false;
    }
    bytes = *sjis;
  }
  // The text ends at an embedded NUL, as a stored string does.
  option = bytes.substr(0, bytes.find('\0'));
  m_result = kOk;
  return true;
}

bool CRegStore::ReadPath(const std::string& name, std::string& option) {
  const std::optional<StoredValue> v = Fetch(name);
  if (!v) return false;
  // The kind is not looked at: a value stored as bytes is taken as a path in the same way as text.
  option = v->data.substr(0, v->data.find('\0'));
  m_result = kOk;
  return true;
}

bool CRegStore::ReadBinary(const std::string& name, void* buffer, std::size_t size) {
  const std::optional<StoredValue> v = Fetch(name);
  if (!v) return false;
  if (v->kind != StoredValue::Kind::Bytes || v->data.size() > size) {
    m_result = kCannotRead;
    return false;
  }
  // Copies only as many bytes as are stored; the rest of the buffer keeps what the caller put
  // there, which LoadAll relies on.
  std::memcpy(buffer, v->data.data(), v->data.size());
  m_result = kOk;
  return true;
}

int CRegStore::WriteInt(const std::string& name, std::int32_t value) {
  m_result = m_backend.SetInt(name, value) ? kOk : kCannotWrite;
  return m_result == kOk ? 0 : -1;
}

int CRegStore::WriteString(const std::string& name, const std::string& sjis) {
  // Kept readable in the file; the codec brings every byte string back unchanged.
  m_result = m_backend.SetText(name, SjisToUtf8Lossless(sjis)) ? kOk : kCannotWrite;
  return m_result == kOk ? 0 : -1;
}

int CRegStore::WritePath(const std::string& name, const std::string& path) {
  m_result = m_backend.SetText(name, path) ? kOk : kCannotWrite;
  return m_result == kOk ? 0 : -1;
}

int CRegStore::WriteBinary(const std::string& name, const void* data, std::size_t size) {
  // Built from pointer and size, so zero bytes inside the data are kept.
  m_result = m_backend.SetBytes(name, std::string(static_cast<const char*>(data), size)) ? kOk : kCannotWrite;
  return m_result == kOk ? 0 : -1;
}

void CRegStore::LoadAll(OptionRefs& refs) {
  for (const OptionDef* def : RegistryOrder()) {
    // Asked afresh for each option, against values that this loop may just have read. FILESAVE and
    // SAVEMODE therefore have to come in RegistryOrder before the options they rule, or their old
    // values decide.
    if (!Applies(def->regRule, refs.options)) continue;
    switch (def->type) {
      case OptType::Int:
      case OptType::Flag:
        ReadInt(def->regName, *def->intField(refs));
        break;
      case OptType::String:
        if (def->isPath)
          ReadPath(def->regName, *def->stringField(refs));
        else
          ReadString(def->regName, *def->stringField(refs));
        break;
      case OptType::Binary: {
        // A shorter stored value fills only its first bytes, as a registry read does.
        std::string bytes = LittleEndian(*def->intField(refs));
        // bytes starts as the current value: with 261 (05 01 00 00) and a single stored byte 07,
        // the result is 07 01 00 00, which is 263.
        if (ReadBinary(def->regName, bytes.data(), bytes.size())) *def->intField(refs) = FromLittleEndian(bytes);
        break;
      }
      // Lists are not kept in the store; SaveAll passes over them as well.
      case OptType::List:
        break;
    }
  }
}

void CRegStore::SaveAll(OptionRefs& refs) {
  for (const OptionDef* def : RegistryOrder()) {
    if (!Applies(def->regRule, refs.options)) continue;
    // An option that is off is left out only while the store has no value for it. An earlier value
    // must be overwritten with 0, or the next LoadAll would switch the option on again.
    if (def->onlyWhenOn && *def->intField(refs) == 0 && !m_backend.Get(def->regName)) continue;
    switch (def->type) {
      case OptType::Int:
      case OptType::Flag:
        WriteInt(def->regName, *def->intField(refs));
        break;
      case OptType::String:
        if (def->isPath)
          WritePath(def->regName, *def->stringField(refs));
        else
          WriteString(def->regName, *def->stringField(refs));
        break;
      case OptType::Binary: {
        const std::string bytes = LittleEndian(*def->intField(refs));
        WriteBinary(def->regName, bytes.data(), bytes.size());
        break;
      }
      case OptType::List:
        break;
    }
  }
  // One Sync after the loop covers all the writes, instead of one for each option.
  m_backend.Sync();
}

}  // namespace tabulon

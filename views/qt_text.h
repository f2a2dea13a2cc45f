#pragma once
// Where the program's Shift-JIS text meets Qt: through the lossless codec only.

#include <QString>

#include <optional>
#include <string>

#include "core/codec.h"

namespace tabulon {

inline QString FromSjis(std::string_view sjis) {
  const std::u16string u = SjisToUtf16(sjis);
  return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

// Empty when the text holds a character Shift-JIS cannot carry.
inline std::optional<std::string> ToSjis(QStringView text) {
  return Utf16ToSjis(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

// The same, with "?" for each character Shift-JIS cannot carry.
inline std::string ToSjisLossy(const QString& text) {
  if (std::optional<std::string> sjis = ToSjis(text)) return *sjis;
  std::string out;
  for (const QChar ch : text) out += ToSjis(QString(ch)).value_or("?");
  return out;
}

// A native path (UTF-8 on Linux) for Qt, and back.
inline QString FromNative(const std::string& path) { return QString::fromStdString(path); }
inline std::string ToNative(const QString& path) { return path.toStdString(); }

}  // namespace tabulon

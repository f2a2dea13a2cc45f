#pragma once
// The text rules for data read in UTF-8, each the twin of its Shift-JIS rule in
// sjis_text and codec: a character is one UTF-8 sequence, and a byte that begins
// no valid sequence is a character of its own.

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/sjis_text.h"

namespace tabulon {

// The position after the character at pos.
std::size_t NextCharUtf8(std::string_view text, std::size_t pos);

// The key order: code-point order (byte order, for valid UTF-8); a text sorts
// before every longer text that begins with it.
int CompareUtf8(std::string_view a, std::string_view b);

// a-z to A-Z, and every other character through Unicode's simple upper-case
// mapping; invalid bytes stay.
void UpperUtf8(std::string& text);

// Full-width a-z (U+FF41-U+FF5A) to full-width A-Z, nothing else.
void ZenkakuUpperUtf8(std::string& text);

// Whole-text match with "?" (one character) and "*" (any run).
bool WildcardMatchUtf8(std::string_view pattern, std::string_view text);

// SplitFieldsWith for UTF-8 records: no byte of a longer character is ASCII, so
// the delimiter is found byte by byte.
template <typename Text, typename Normalise>
void SplitUtf8FieldsWith(std::string_view line, int count, char delimiter, std::vector<Text>& fields,
                         Normalise&& normalise, int needed = std::numeric_limits<int>::max()) {
  const int last = detail::BeginSplit(fields, count, needed);
  if (last == 0) return;
  const char* s = line.data();
  const std::size_t n = line.size();
  std::size_t p = 0;
  int i = 0;
  while (p < n) {
    const void* hit = std::memchr(s + p, delimiter, n - p);
    if (!hit) break;
    const std::size_t d = static_cast<std::size_t>(static_cast<const char*>(hit) - s);
    detail::SetField(fields[static_cast<std::size_t>(i)], s + p, d - p);
    normalise(fields[static_cast<std::size_t>(i)]);
    if (++i >= last) return;
    p = d + 1;
  }
  detail::FinishSplit(fields, i, last, s, p, n, normalise);
}

// Field number (from 1) of line as SplitUtf8FieldsWith sets it, before
// normalising: empty where the line ends before it.
inline std::string_view Utf8FieldOfLine(std::string_view line, int number, char delimiter) {
  const char* s = line.data();
  const std::size_t n = line.size();
  std::size_t p = 0;
  for (int i = 1; i < number; ++i) {
    const void* hit = p < n ? std::memchr(s + p, delimiter, n - p) : nullptr;
    if (!hit) return {s, 0};
    p = static_cast<std::size_t>(static_cast<const char*>(hit) - s) + 1;
  }
  const void* hit = p < n ? std::memchr(s + p, delimiter, n - p) : nullptr;
  return {s + p, (hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - s) : n) - p};
}

// CountFields for UTF-8: delimiters outside double quotes, plus one.
int CountFieldsUtf8(std::string_view line, char delimiter);

}  // namespace tabulon

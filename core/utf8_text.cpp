/*
 * Steps through, compares, upper-cases, matches and counts fields in UTF-8 text held as plain
 * bytes. Where whole characters matter, ICU's U8_NEXT decodes them, and a negative code point
 * marks an ill-formed sequence; the comparison, the full-width mapping and the field count work on
 * bytes alone. No state is kept between calls, and the two upper-casing functions change the
 * caller's string.
 */
#include "core/utf8_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/sjis_text.h"

namespace tabulon {

std::size_t NextCharUtf8(std::string_view text, std::size_t pos) {
  const std::int32_t length = static_cast<std::int32_t>(text.size());
  std::int32_t i = static_cast<std::int32_t>(pos);
  UChar32 c;
  // pos must be below the size, since U8_NEXT reads the byte at i before it checks the length.
  U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, length, c);
  // An invalid sequence is one character a byte.
  return c < 0 ? pos + 1 : static_cast<std::size_t>(i);
}

int CompareUtf8(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  // memcmp compares bytes as unsigned, so 0xE3 sorts after "z"; the test of n keeps the possibly
  // null data() of an empty view away from it.
  if (const int c = n ? std::memcmp(a.data(), b.data(), n) : 0) return c < 0 ? -1 : 1;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

void UpperUtf8(std::string& text) {
  std::size_t i = 0;
  for (; i < text.size(); ++i) {  // ASCII alone is done in place
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) break;
    if (b >= 'a' && b <= 'z') text[i] = static_cast<char>(b - 0x20);
  }
  if (i == text.size()) return;
  // The rest is built anew because a mapping can change the length: U+0131 takes two bytes, its
  // upper case "I" one.
  std::string out(text, 0, i);
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::int32_t length = static_cast<std::int32_t>(text.size());
  for (std::int32_t p = static_cast<std::int32_t>(i); p < length;) {
    const std::int32_t start = p;
    UChar32 c;
    U8_NEXT(s, p, length, c);
    if (c < 0) {
      out.append(text, static_cast<std::size_t>(start), static_cast<std::size_t>(p - start));
      continue;
    }
    std::uint8_t buffer[4];
    std::int32_t n = 0;
    U8_APPEND_UNSAFE(buffer, n, u_toupper(c));  // four bytes hold any code point
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  }
  text = std::move(out);
}

void ZenkakuUpperUtf8(std::string& text) {
  // U+FF41-U+FF5A are EF BD 81-9A; U+FF21-U+FF3A are EF BC A1-BA.
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) != 0xEF || static_cast<unsigned char>(text[i + 1]) != 0xBD) continue;
    const unsigned char t = static_cast<unsigned char>(text[i + 2]);
    if (t < 0x81 || t > 0x9A) continue;
    text[i + 1] = static_cast<char>(0xBC);
    text[i + 2] = static_cast<char>(t + 0x20);
    // With the loop's own step this passes all three bytes, EF BD 81 having become EF BC A1.
    i += 2;
  }
}

bool WildcardMatchUtf8(std::string_view pattern, std::string_view text) {
  // Each character as one value, so that "?" stands for a whole one: its code
  // point, or past U+10FFFF for an invalid byte.
  const auto codes = [](std::string_view t) {
    std::u32string out;
    const auto* s = reinterpret_cast<const std::uint8_t*>(t.data());
    const std::int32_t length = static_cast<std::int32_t>(t.size());
    for (std::int32_t p = 0; p < length;) {
      const std::int32_t start = p;
      UChar32 c;
      U8_NEXT(s, p, length, c);
      if (c < 0) {
        // U8_NEXT may have taken several bytes of a broken sequence; going back gives each its own
        // value, as 0xFF becomes 0x1100FF.
        p = start + 1;
        out += static_cast<char32_t>(0x110000 + s[start]);
      } else {
        out += static_cast<char32_t>(c);
      }
    }
    return out;
  };
  const std::u32string p = codes(pattern), t = codes(text);
  return WildcardMatchOf<char32_t>(p, t);
}

int CountFieldsUtf8(std::string_view line, char delimiter) {
  int count = 0;
  bool inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      // A doubled quote is passed as a pair and leaves inQuotes alone. The line "a,b",c has one
      // delimiter outside quotes and gives 2.
      if (i + 1 < line.size() && line[i + 1] == '"') {
        ++i;
        continue;
      }
      inQuotes = !inQuotes;
    } else if (c == delimiter && !inQuotes) {
      ++count;
    }
  }
  return count + 1;
}

}  // namespace tabulon

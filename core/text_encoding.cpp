#include "core/text_encoding.h"

namespace tabulon {

std::size_t Utf8BomLength(std::string_view bytes) { return bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0; }

namespace {

// The validity check, noting whether any sequence was seen and whether one was
// seen that Shift-JIS half-width kana (single bytes 0xA1-0xDF) could not also be.
bool Scan(std::string_view bytes, bool whole, bool& seen, bool& unlikeKana) {
  seen = unlikeKana = false;
  const auto kana = [](unsigned char c) { return c >= 0xA1 && c <= 0xDF; };
  const std::size_t n = bytes.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The sequence's length and the range its second byte must be in (which
    // rules out overlong forms, surrogates and code points past U+10FFFF).
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k >= n) return !whole;  // cut off at the end of what was read
      const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
      if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return false;
    }
    seen = true;
    if (length > 2 || !kana(b) || !kana(static_cast<unsigned char>(bytes[i + 1]))) unlikeKana = true;
    i += length;
  }
  return true;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes, bool whole, bool* multiByte) {
  bool seen = false, unlikeKana = false;
  const bool valid = Scan(bytes, whole, seen, unlikeKana);
  if (multiByte) *multiByte = seen;
  return valid;
}

TextEncoding DetectTextEncoding(std::string_view bytes, bool whole) {
  if (Utf8BomLength(bytes) > 0) return TextEncoding::Utf8;
  // Pairs of half-width kana in Shift-JIS ("ﾃｽ" is C3 BD) are valid UTF-8 as
  // well: a file whose every longer sequence could be such a pair stays
  // Shift-JIS, as it always was read.
  bool seen = false, unlikeKana = false;
  return Scan(bytes, whole, seen, unlikeKana) && unlikeKana ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
}

}  // namespace tabulon

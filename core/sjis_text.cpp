/*
 * Searches, compares, splits and trims Shift-JIS byte strings. A second byte can equal an ASCII
 * character such as the backslash, so the character-aware functions walk forward from a known
 * character start and test for a match only where a character begins. ParseNumberList builds on
 * FindCharMb and ParseDecimal, and TrimTrailingBlanks on TrailingBlanksStart, while field
 * splitting and wildcard matching run through templates in the header. No function keeps state
 * between calls.
 */
#include "core/sjis_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tabulon {
namespace {

inline unsigned char U8(char c) { return static_cast<unsigned char>(c); }

}  // namespace

std::int32_t ParseDecimal(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  std::int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Holding the value at 2^31 after each digit keeps the next multiplication well inside 64
    // bits, however many digits follow. 2^31 rather than 2^31-1 lets "-2147483648" come out
    // exactly; the clamp below turns the positive case into 2147483647.
    if (v > 0x80000000LL) v = 0x80000000LL;
  }
  if (neg) v = -v;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

std::int64_t FindCharMb(std::string_view text, char ch, std::int64_t from) {
  const std::int64_t n = static_cast<std::int64_t>(text.size());
  if (from < 0 || from >= n) return -1;
  // Callers pass character boundaries, so the walk starts at from.
  for (std::int64_t i = from; i < n;) {
    const unsigned char b = U8(text[i]);
    if (IsLeadByte(b)) {
      i += 2;
      continue;
    }
    if (b == U8(ch)) return i;
    ++i;
  }
  return -1;
}

// An empty needle matches at 0, even in an empty text. For others the loop condition keeps i
// inside text when NextChar reads it.
std::size_t FindMb(std::string_view text, std::string_view needle) {
  for (std::size_t i = 0; i + needle.size() <= text.size(); i = NextChar(text, i))
    if (text.compare(i, needle.size(), needle) == 0) return i;
  return std::string_view::npos;
}

int CompareMb(std::string_view a, std::string_view b) {
  const std::size_t na = a.size(), nb = b.size();
  // Equal bytes are equal characters: find the first byte that differs, eight at
  // a time, then step back to the start of the character that holds it (up to
  // there both texts have their characters in the same places).
  const std::size_t m = std::min(na, nb);
  std::size_t d = 0;
  for (; d + 8 <= m; d += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + d, 8);
    std::memcpy(&y, b.data() + d, 8);
    if (x != y) break;
  }
  while (d < m && a[d] == b[d]) ++d;
  std::size_t i = 0;
  while (i < d) {
    const std::size_t next = i + (IsLeadByte(U8(a[i])) ? 2 : 1);
    // A difference in a second byte leaves i on its lead byte: for 82 A0 against 82 A2, d is 1 and
    // next would be 2, so i stays 0 and the values 0x82A0 and 0x82A2 are compared.
    if (next > d) break;
    i = next;
  }
  std::size_t j = i;
  for (;;) {
    // A lead byte with nothing after it counts as the end of its text.
    const bool endA = i >= na || (IsLeadByte(U8(a[i])) && i + 1 >= na);
    const bool endB = j >= nb || (IsLeadByte(U8(b[j])) && j + 1 >= nb);
    if (endA && endB) return 0;
    unsigned va = 0, vb = 0;
    std::size_t stepA = 0, stepB = 0;
    if (!endA) {
      const unsigned char c = U8(a[i]);
      if (IsLeadByte(c)) {
        va = c << 8 | U8(a[i + 1]);
        stepA = 2;
      } else {
        va = c;
        stepA = 1;
      }
    }
    if (!endB) {
      const unsigned char c = U8(b[j]);
      if (IsLeadByte(c)) {
        vb = c << 8 | U8(b[j + 1]);
        stepB = 2;
      } else {
        vb = c;
        stepB = 1;
      }
    }
    // An ended text supplies 0 and stops advancing, so "a" sorts before "ab", yet equals "a"
    // followed by NULs.
    if (va != vb) return va < vb ? -1 : 1;
    i += stepA;
    j += stepB;
  }
}

std::string PathParts(std::string_view path, int flags) {
  std::size_t pos = 0;
  std::string_view drive, dir, name, ext;
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    drive = path.substr(0, 2);
    pos = 2;
  }
  std::size_t lastSep = std::string_view::npos;
  std::size_t lastDot = std::string_view::npos;
  for (std::size_t i = pos; i < path.size(); i = NextChar(path, i)) {
    if (path[i] == '\\' || path[i] == '/') {
      lastSep = i;
      // A dot in a directory name starts no extension: in "a.b\c" the separator discards it,
      // leaving the name "c" and an empty extension.
      lastDot = std::string_view::npos;
    } else if (path[i] == '.') {
      lastDot = i;
    }
  }
  // The directory keeps its closing separator and the extension its dot, so with all flags set the
  // parts join up to the whole path again, unless one exceeds 255 bytes.
  const std::size_t nameStart = lastSep == std::string_view::npos ? pos : lastSep + 1;
  dir = path.substr(pos, nameStart - pos);
  if (lastDot != std::string_view::npos) {
    name = path.substr(nameStart, lastDot - nameStart);
    ext = path.substr(lastDot);
  } else {
    name = path.substr(nameStart);
  }
  std::string out;
  if (flags & kPathDrive) out += drive;
  if (flags & kPathDir) out += dir.substr(0, 255);
  if (flags & kPathName) out += name.substr(0, 255);
  if (flags & kPathExt) out += ext.substr(0, 255);
  return out;
}

bool ParseNumberList(std::string_view text, std::vector<std::int32_t>& list) {
  list.clear();
  if (text.empty()) return false;
  std::int64_t p = 0;
  for (;;) {
    const std::int64_t d = FindCharMb(text, ',', p);
    if (d < 0) {
      // A comma at the end leaves p at the text's length, where FindCharMb returns -1 and the
      // piece is empty, so "1," gives 1 and 0.
      list.push_back(ParseDecimal(text.substr(static_cast<std::size_t>(p))));
      return true;
    }
    list.push_back(ParseDecimal(text.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(d - p))));
    p = d + 1;
  }
}

bool FormatNumberList(const std::vector<std::int32_t>& list, std::string& text) {
  text.clear();
  if (list.empty()) return false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(list[i]);
  }
  return true;
}

int CountFields(std::string_view line, char delimiter) {
  const unsigned char delim = U8(delimiter);
  const std::size_t n = line.size();
  const char* s = line.data();
  int count = 0;
  bool inQuotes = false;
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = U8(s[i]);
    if (b < 0x81) {
      if (b == '"') {
        // A doubled quote is passed over without changing inQuotes, whether inside or outside
        // quotes.
        if (i + 1 < n && s[i + 1] == '"') {
          i += 2;
          continue;
        }
        inQuotes = !inQuotes;
      } else if (b == delim && !inQuotes) {
        ++count;
      }
      ++i;
    } else if (IsLeadByte(b)) {
      i += 2;
    } else {
      if (b == delim && !inQuotes) ++count;
      ++i;
    }
  }
  // Delimiters stand between fields: a,"b,c",d counts two and returns 3, and an empty line has one
  // field.
  return count + 1;
}

void SplitFields(std::string_view line, int count, char delimiter, const IFieldNormaliser* normaliser,
                 std::vector<std::string>& fields) {
  // Choosing the callable here tests for a null normaliser once per line instead of once per
  // field.
  if (normaliser)
    SplitFieldsWith(line, count, delimiter, fields, [normaliser](std::string& f) { normaliser->Normalise(f); });
  else
    SplitFieldsWith(line, count, delimiter, fields, [](std::string&) {});
}

std::vector<std::string> SplitFields(std::string_view line, int count, char delimiter,
                                     const IFieldNormaliser* normaliser) {
  std::vector<std::string> fields;
  SplitFields(line, count, delimiter, normaliser, fields);
  return fields;
}

void TrimLeadingChar(std::string& text, char ch) {
  // Each removed byte is a one-byte character, so the next byte starts a character.
  if (IsLeadByte(U8(ch))) return;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ch) ++i;
  if (i) text.erase(0, i);
}

std::size_t TrailingBlanksStart(std::string_view text) {
  // Without a blank as its last byte the text has no trailing blank run.
  if (text.empty() || text.back() != ' ') return std::string_view::npos;
  std::size_t runStart = std::string_view::npos;
  // The walk must start at the front, since only from there is it known whether a blank byte is a
  // character or the second byte of one. Any other character resets the run, so "a b  " gives 3.
  for (std::size_t i = 0; i < text.size(); i = NextChar(text, i)) {
    if (text[i] == ' ') {
      if (runStart == std::string_view::npos) runStart = i;
    } else {
      runStart = std::string_view::npos;
    }
  }
  return runStart;
}

void TrimTrailingBlanks(std::string& text) {
  const std::size_t runStart = TrailingBlanksStart(text);
  if (runStart != std::string::npos) text.resize(runStart);
}

void StripQuotePair(std::string& text) {
  if (text.empty() || text.front() != '"' || text.back() != '"') return;
  if (text.size() == 1) {
    text.clear();
    return;
  }
  text.pop_back();
  text.erase(0, 1);
}

void ZenkakuUpper(std::string& text) {
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = U8(text[i]);
    if (IsLeadByte(b) && i + 1 < n) {
      const unsigned char t = U8(text[i + 1]);
      // Second bytes 0x81-0x9A move down to 0x60-0x79, so 0x8281 becomes 0x8260; the length never
      // changes.
      if (b == 0x82 && t >= 0x81 && t <= 0x9A) text[i + 1] = static_cast<char>(t - 0x21);
      i += 2;
    } else {
      ++i;
    }
  }
}

bool WildcardMatch(std::string_view pattern, std::string_view text) { return WildcardMatchOf(pattern, text); }

}  // namespace tabulon

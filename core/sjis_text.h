#pragma once
// Shift-JIS text and record utilities shared by every part of the program.
// All texts are Shift-JIS byte strings; nothing here converts encodings.

#include <array>
#include <cstring>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

// Bits for PathParts: drive, directory, file name without extension, extension.
enum PathPart : int { kPathDrive = 1, kPathDir = 2, kPathName = 4, kPathExt = 8 };

// Turns one split field into its normalised form; SplitFields calls it per field.
class IFieldNormaliser {
 public:
  virtual ~IFieldNormaliser() = default;
  virtual void Normalise(std::string& field) const = 0;
};

// True for the code page 932 lead bytes 0x81-0x9F and 0xE0-0xFC.
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Position of the character after the one at pos (a lead byte at the end is one byte).
inline std::size_t NextChar(std::string_view text, std::size_t pos) {
  return (IsLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? pos + 2 : pos + 1;
}

// First position >= from where the one-byte character ch stands on its own; -1 if none
// or when from is outside the text. Trail bytes never match.
std::int64_t FindCharMb(std::string_view text, char ch, std::int64_t from = 0);

// First position of needle in text, starting on a character (trail bytes never start
// a match); npos when absent.
std::size_t FindMb(std::string_view text, std::string_view needle);

// The key order: characters compared as values (lead*256+trail, or the byte), end = 0.
int CompareMb(std::string_view a, std::string_view b);

// Drive, directory, name and extension of a Windows or POSIX path, selected by flags.
std::string PathParts(std::string_view path, int flags);

// A decimal integer read as the C library's atoi reads it: white space, an optional
// sign, digits up to the first other byte (none: 0); held at the 32-bit limits.
std::int32_t ParseDecimal(std::string_view text);

// Cuts text at "," into integers (atoi-like pieces, no digits = 0). False only for "".
bool ParseNumberList(std::string_view text, std::vector<std::int32_t>& list);

// Writes the list as "1,3,4". False only for an empty list (text is then empty).
bool FormatNumberList(const std::vector<std::int32_t>& list, std::string& text);

// Number of fields of one record line, honouring double quotes.
int CountFields(std::string_view line, char delimiter);

// Cuts a record line into exactly count fields (quotes have no meaning here); each
// field, the padding ones included, goes through normaliser when one is given.
// The vector's strings are reused so a steady caller allocates nothing per field.
void SplitFields(std::string_view line, int count, char delimiter, const IFieldNormaliser* normaliser,
                 std::vector<std::string>& fields);
// The same split with the normaliser as any callable (inlined where it is hot);
// Text is std::string, or std::string_view for views into the line. With needed
// below count, only the first needed fields are set (as the whole split sets
// them); the rest are left as they were.
template <typename Text, typename Normalise>
void SplitFieldsWith(std::string_view line, int count, char delimiter, std::vector<Text>& fields, Normalise&& normalise,
                     int needed = std::numeric_limits<int>::max());
std::vector<std::string> SplitFields(std::string_view line, int count, char delimiter,
                                     const IFieldNormaliser* normaliser = nullptr);

// Removes the run of the one-byte character ch at the start of text.
void TrimLeadingChar(std::string& text, char ch);
// Removes the run of half-width blanks at the end (full-width blanks and TABs stay).
void TrimTrailingBlanks(std::string& text);
// Where that run starts (on a character: a blank can be a trail byte); npos for none.
std::size_t TrailingBlanksStart(std::string_view text);
// Removes one surrounding pair of double quotes; a lone quote becomes empty.
void StripQuotePair(std::string& text);
// Full-width a-z (0x8281-0x829A) to full-width A-Z, nothing else.
void ZenkakuUpper(std::string& text);
// Whole-text match of bytes with "?" (one byte) and "*" (any run).
bool WildcardMatch(std::string_view pattern, std::string_view text);

// The same match over any kind of character ("?" is one of them).
template <typename Char>
bool WildcardMatchOf(std::basic_string_view<Char> pattern, std::basic_string_view<Char> text) {
  // Greedy match with one remembered star: linear in the common case and at worst
  // pattern length times text length, never exponential.
  constexpr std::size_t npos = std::basic_string_view<Char>::npos;
  std::size_t p = 0, t = 0, starP = npos, starT = 0;
  while (t < text.size()) {
    // A "*" in the pattern is always the wildcard, even where the text has a "*".
    if (p < pattern.size() && pattern[p] == Char('*')) {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() && (pattern[p] == Char('?') || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (starP != npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == Char('*')) ++p;
  return p == pattern.size();
}

namespace detail {
// Sets a field: a string keeps its buffer, a view just points into the line.
inline void SetField(std::string& field, const char* p, std::size_t n) { field.assign(p, n); }
inline void SetField(std::string_view& field, const char* p, std::size_t n) { field = std::string_view(p, n); }

// The start of every split: fields sized to count (cleared when count is 0 or
// less); returns how many of them to set, at most needed.
template <typename Text>
int BeginSplit(std::vector<Text>& fields, int count, int needed) {
  if (count <= 0) {
    fields.clear();
    return 0;
  }
  fields.resize(static_cast<std::size_t>(count));
  return needed < count ? (needed > 0 ? needed : 0) : count;
}

// The end of every split: field i runs from p to the end of the line, and the
// fields after it up to last are empty; each goes through normalise.
template <typename Text, typename Normalise>
void FinishSplit(std::vector<Text>& fields, int i, int last, const char* s, std::size_t p, std::size_t n,
                 Normalise& normalise) {
  SetField(fields[static_cast<std::size_t>(i)], s + p, p < n ? n - p : 0);
  normalise(fields[static_cast<std::size_t>(i)]);
  for (++i; i < last; ++i) {
    SetField(fields[static_cast<std::size_t>(i)], s, 0);
    normalise(fields[static_cast<std::size_t>(i)]);
  }
}

// 1 for a lead byte: the number of bytes a character starting there adds after it.
inline constexpr auto kTrailLength = [] {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = IsLeadByte(static_cast<unsigned char>(b)) ? 1 : 0;
  return t;
}();
}  // namespace detail

namespace detail {
// The first position from d on whose byte is c or, with high, 0x80 or more,
// found eight bytes at a time; where fewer than eight are left, the first of them.
inline std::size_t SkipWords(const char* s, std::size_t n, std::size_t d, unsigned char c, bool high) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const std::uint64_t cs = kOnes * c, highs = high ? kHigh : 0;
  while (d + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, s + d, 8);
    const std::uint64_t x = w ^ cs;
    const std::uint64_t hits = ((x - kOnes) & ~x & kHigh) | (w & highs);
    if (hits != 0) return d + static_cast<std::size_t>(__builtin_ctzll(hits) >> 3);
    d += 8;
  }
  return d;
}

// Where the field of line starting at p ends: at the next delimiter (a byte that
// is no character's second byte), or at n or past it when none follows. The
// FindCharMb walk, inlined: this runs for every field of every record.
inline std::size_t FieldEnd(const char* s, std::size_t n, std::size_t p, unsigned char delim) {
  const bool words = delim < 0x80;  // the word scan finds ASCII delimiters
  std::size_t d = p;
  while (d < n) {
    // Up to the first delimiter or non-ASCII byte.
    if (words && (d = SkipWords(s, n, d, delim, true)) >= n) break;
    const unsigned char b = static_cast<unsigned char>(s[d]);
    if (b == delim) break;
    // A branch, not arithmetic on the byte: the walk then does not wait for each
    // load before it can compute the next address.
    if (__builtin_expect(kTrailLength[b] != 0, 0))
      d += 2;
    else
      ++d;
  }
  return d;
}
}  // namespace detail

// Field number (from 1) of line as SplitFieldsWith sets it, before normalising:
// empty where the line ends before it.
inline std::string_view FieldOfLine(std::string_view line, int number, char delimiter) {
  const char* s = line.data();
  const std::size_t n = line.size();
  const unsigned char delim = static_cast<unsigned char>(delimiter);
  // A lead byte can never stand alone, so such a delimiter never splits.
  if (IsLeadByte(delim)) return number == 1 ? line : std::string_view(s, 0);
  std::size_t p = 0;
  for (int i = 1; i < number; ++i) {
    const std::size_t d = detail::FieldEnd(s, n, p, delim);
    if (d >= n) return {s, 0};
    p = d + 1;
  }
  const std::size_t d = detail::FieldEnd(s, n, p, delim);
  return {s + p, (d < n ? d : n) - p};
}

template <typename Text, typename Normalise>
void SplitFieldsWith(std::string_view line, int count, char delimiter, std::vector<Text>& fields, Normalise&& normalise,
                     int needed) {
  // A field ends where its delimiter is, whatever follows, so the split may stop
  // after the last field needed.
  const int last = detail::BeginSplit(fields, count, needed);
  if (last == 0) return;
  const char* s = line.data();
  const std::size_t n = line.size();
  const unsigned char delim = static_cast<unsigned char>(delimiter);
  // A lead byte can never stand alone, so such a delimiter never splits.
  const bool canSplit = !IsLeadByte(delim);
  std::size_t p = 0;
  int i = 0;
  while (p < n && canSplit) {
    const std::size_t d = detail::FieldEnd(s, n, p, delim);
    if (d >= n) break;
    detail::SetField(fields[i], s + p, d - p);
    normalise(fields[i]);
    if (++i >= last) return;  // the rest of the line is dropped, or not needed
    p = d + 1;
  }
  detail::FinishSplit(fields, i, last, s, p, n, normalise);
}

}  // namespace tabulon

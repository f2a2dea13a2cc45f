#include "core/codec.h"

#include <unicode/ucnv.h>
#include <unicode/uchar.h>

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/sjis_text.h"

namespace tabulon {
namespace {

constexpr char32_t kNone = 0xFFFFFFFF;

// Decode and encode tables, built once from ICU's "windows-31j" converter.
struct CodecTables {
  char32_t single[256];
  std::vector<char32_t> pair;  // indexed by lead*256+trail
  // What each two-byte code shows as: pair, and for a code whose character has
  // another code (纊 at 0xED40 and 0xFA5C) that character all the same.
  std::vector<char32_t> shown;
  std::unordered_map<char32_t, std::uint16_t> encode;  // code point -> code (<0x100: one byte)
  std::vector<std::uint16_t> upper;

  CodecTables() : pair(0x10000, kNone), shown(0x10000, kNone), upper(0x10000, 0) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open("windows-31j", &err);
    std::unique_ptr<UConverter, void (*)(UConverter*)> guard(cnv, ucnv_close);
    if (U_SUCCESS(err)) {
      ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
      ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    }
    bool ok = U_SUCCESS(err);

    // ASCII is ASCII whatever the converter thinks of 0x5C and 0x7E: paths and
    // delimiters depend on it.
    for (int b = 0; b < 256; ++b) single[b] = kNone;
    for (int b = 0; b < 0x80; ++b) {
      single[b] = static_cast<char32_t>(b);
      encode.emplace(static_cast<char32_t>(b), static_cast<std::uint16_t>(b));
    }
    if (!ok) return;

    auto decode = [&](const char* bytes, int len) -> char32_t {
      UChar buf[8];
      UErrorCode e = U_ZERO_ERROR;
      ucnv_resetToUnicode(cnv);
      int32_t n = ucnv_toUChars(cnv, buf, 8, bytes, len, &e);
      if (U_FAILURE(e) || n <= 0) return kNone;
      UChar32 cp;
      int32_t i = 0;
      U16_NEXT(buf, i, n, cp);
      if (i != n) return kNone;
      return static_cast<char32_t>(cp);
    };
    auto encodesTo = [&](char32_t cp, const char* bytes, int len) {
      UChar src[2];
      int32_t srcLen = 0;
      UBool isError = false;
      U16_APPEND(src, srcLen, 2, static_cast<UChar32>(cp), isError);
      if (isError) return false;
      char out[8];
      UErrorCode e = U_ZERO_ERROR;
      ucnv_resetFromUnicode(cnv);
      int32_t n = ucnv_fromUChars(cnv, out, 8, src, srcLen, &e);
      return U_SUCCESS(e) && n == len && std::string_view(out, n) == std::string_view(bytes, len);
    };

    for (int b = 0x80; b < 256; ++b) {
      if (IsLeadByte(static_cast<unsigned char>(b))) continue;
      char c = static_cast<char>(b);
      char32_t cp = decode(&c, 1);
      if (cp == kNone || cp >= kSjisPrivateBase || !encodesTo(cp, &c, 1)) continue;
      if (encode.emplace(cp, static_cast<std::uint16_t>(b)).second) single[b] = cp;
    }
    // Every code's character, duplicates included (the NEC-selected IBM rows 0xED
    // and 0xEE and the other codes that decode to a character with a code of its
    // own), for the upper-case table.
    std::vector<char32_t> character(0x10000, kNone);
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char32_t cp = decode(bytes, 2);
        if (cp == kNone || cp >= kSjisPrivateBase) continue;
        const std::uint16_t code = static_cast<std::uint16_t>(lead << 8 | trail);
        character[code] = cp;
        shown[code] = cp;
        if (!encodesTo(cp, bytes, 2)) continue;
        if (encode.emplace(cp, code).second) pair[code] = cp;
      }
    }
    // A character with a simple upper-case mapping goes to its capital's code,
    // whichever of its codes it came as.
    for (std::uint32_t code = 0x8100; code < 0x10000; ++code) {
      const char32_t cp = character[code];
      if (cp == kNone) continue;
      const char32_t up = static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp)));
      if (up == cp) continue;
      auto it = encode.find(up);
      if (it != encode.end() && it->second >= 0x100) upper[code] = it->second;
    }
  }
};

const CodecTables& Tables() {
  static const CodecTables tables;
  return tables;
}

// Calls emit(code point) for each character of a Shift-JIS text. characters: a
// code whose character has another code comes as that character (for people to
// read); else as a private-use code point, so that encoding gives the code back.
template <typename Emit>
void DecodeSjis(std::string_view s, bool characters, Emit&& emit) {
  const CodecTables& t = Tables();
  const std::vector<char32_t>& pairs = characters ? t.shown : t.pair;
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      emit(static_cast<char32_t>(b));
      ++i;
      continue;
    }
    // A lead byte takes a following byte of 0x40 or above; anything else leaves it
    // alone so that a stray lead byte does not swallow a line break.
    if (IsLeadByte(b) && i + 1 < n && static_cast<unsigned char>(s[i + 1]) >= 0x40) {
      const std::uint16_t code = static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(s[i + 1]));
      const char32_t cp = pairs[code];
      emit(cp != kNone ? cp : kSjisPrivateBase + code);
      i += 2;
    } else {
      const char32_t cp = t.single[b];
      emit(cp != kNone ? cp : kSjisPrivateBase + b);
      ++i;
    }
  }
}

// Appends the Shift-JIS bytes of one code point; false when it cannot be carried.
bool EncodeOne(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
    return true;
  }
  std::uint32_t code;
  if (cp >= kSjisPrivateBase && cp <= kSjisPrivateBase + 0xFFFF) {
    code = cp - kSjisPrivateBase;
    if (code >= 0x100 && !IsLeadByte(static_cast<unsigned char>(code >> 8))) return false;
  } else {
    const CodecTables& t = Tables();
    auto it = t.encode.find(cp);
    if (it == t.encode.end()) return false;
    code = it->second;
  }
  if (code >= 0x100) out.push_back(static_cast<char>(code >> 8));
  out.push_back(static_cast<char>(code & 0xFF));
  return true;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Next code point of UTF-8 text; kNone for a malformed sequence.
char32_t NextUtf8(std::string_view s, std::size_t& i) {
  const unsigned char b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra;
  char32_t cp;
  if (b >= 0xC2 && b <= 0xDF) {
    extra = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    extra = 2;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    extra = 3;
    cp = b & 0x07;
  } else
    return kNone;
  if (i + extra > s.size()) return kNone;
  for (int k = 0; k < extra; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i++]);
    if ((c & 0xC0) != 0x80) return kNone;
    cp = cp << 6 | (c & 0x3F);
  }
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kNone;
  return cp;
}

}  // namespace

namespace {

std::string ToUtf8(std::string_view sjis, bool characters) {
  std::string out;
  out.reserve(sjis.size() + sjis.size() / 2);
  DecodeSjis(sjis, characters, [&](char32_t cp) { AppendUtf8(cp, out); });
  return out;
}

std::u16string ToUtf16(std::string_view sjis, bool characters) {
  std::u16string out;
  out.reserve(sjis.size());
  DecodeSjis(sjis, characters, [&](char32_t cp) {
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
  });
  return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) { return ToUtf8(sjis, true); }

std::size_t SjisToUtf8At(std::string_view sjis, char* out) {
  char* p = out;
  DecodeSjis(sjis, true, [&p](char32_t cp) {
    if (cp < 0x80) {
      *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
      *p++ = static_cast<char>(0xC0 | (cp >> 6));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *p++ = static_cast<char>(0xE0 | (cp >> 12));
      *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *p++ = static_cast<char>(0xF0 | (cp >> 18));
      *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
  });
  return static_cast<std::size_t>(p - out);
}
std::u16string SjisToUtf16(std::string_view sjis) { return ToUtf16(sjis, true); }
std::string SjisToUtf8Lossless(std::string_view sjis) { return ToUtf8(sjis, false); }
std::u16string SjisToUtf16Lossless(std::string_view sjis) { return ToUtf16(sjis, false); }

std::optional<std::string> Utf8ToSjis(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = NextUtf8(utf8, i);
    if (cp == kNone || !EncodeOne(cp, out)) return std::nullopt;
  }
  return out;
}

std::optional<std::string> Utf16ToSjis(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 2);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF) return std::nullopt;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return std::nullopt;
    }
    if (!EncodeOne(cp, out)) return std::nullopt;
  }
  return out;
}

std::u32string Utf8CodePoints(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const char32_t cp = NextUtf8(utf8, i);
    if (cp == kNone) {
      out.push_back(static_cast<unsigned char>(utf8[start]));
      i = start + 1;
    } else {
      out.push_back(cp);
    }
  }
  return out;
}

std::string Sjis(std::string_view utf8Literal) {
  std::string out;
  for (std::size_t i = 0; i < utf8Literal.size();) {
    const char32_t cp = NextUtf8(utf8Literal, i);
    if (cp == kNone || !EncodeOne(cp, out)) out.push_back('?');
  }
  return out;
}

const std::uint16_t* SjisUpperTable() { return Tables().upper.data(); }

void UpperMb(std::string& text) {
  const std::uint16_t* table = nullptr;
  char* s = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  // Eight ASCII bytes at a time: each of a-z loses 0x20 (no byte carries into the next).
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s + i, 8);
    constexpr std::uint64_t kHigh = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
    if (w & kHigh) break;
    const std::uint64_t lower = ((w + 0x1F * kOnes) & ~(w + 0x05 * kOnes)) & kHigh;
    if (lower) {
      w -= lower >> 2;
      std::memcpy(s + i, &w, 8);
    }
  }
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      s[i] = static_cast<char>(b - (static_cast<unsigned char>(b - 'a') < 26 ? 0x20 : 0));
      ++i;
    } else if (IsLeadByte(b) && i + 1 < n) {
      if (!table) table = SjisUpperTable();
      const std::uint16_t up = table[b << 8 | static_cast<unsigned char>(s[i + 1])];
      if (up) {
        s[i] = static_cast<char>(up >> 8);
        s[i + 1] = static_cast<char>(up & 0xFF);
      }
      i += 2;
    } else {
      ++i;
    }
  }
}

}  // namespace tabulon

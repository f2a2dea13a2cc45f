#include "core/width_fold.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <optional>

#include "core/codec.h"
#include "core/sjis_text.h"

namespace tabulon {
namespace {

struct WidthTables {
  // Half-width katakana and punctuation (0xA1-0xDF) to their two-byte code; 0: none.
  std::array<std::uint16_t, 256> single{};
  // A half-width kana followed by the voiced (0xDE) or semi-voiced (0xDF) mark, to
  // the one two-byte character they make; 0 where they make none in code page 932.
  std::array<std::array<std::uint16_t, 2>, 256> pair{};
  // Two-byte codes of the full-width space and of "！" to "～" to their byte; 0: none.
  std::array<unsigned char, 0x10000> full{};

  WidthTables() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> toFull(
        icu::Transliterator::createInstance("Halfwidth-Fullwidth", UTRANS_FORWARD, status));
    std::unique_ptr<icu::Transliterator> toHalf(
        icu::Transliterator::createInstance("Fullwidth-Halfwidth", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !toFull || !toHalf) return;  // no table: nothing folds
    // The Shift-JIS of a transformed text, when it is one character of code page 932.
    auto transform = [](icu::Transliterator& t, const std::string& sjis) -> std::optional<std::string> {
      icu::UnicodeString u = icu::UnicodeString::fromUTF8(SjisToUtf8Lossless(sjis));
      t.transliterate(u);
      std::string utf8;
      u.toUTF8String(utf8);
      std::optional<std::string> out = Utf8ToSjis(utf8);
      if (!out || out->empty() || *out == sjis) return std::nullopt;
      return out;
    };
    auto twoByte = [](const std::optional<std::string>& s) -> std::uint16_t {
      if (!s || s->size() != 2 || !IsLeadByte(static_cast<unsigned char>((*s)[0]))) return 0;
      return static_cast<std::uint16_t>(static_cast<unsigned char>((*s)[0]) << 8 | static_cast<unsigned char>((*s)[1]));
    };
    for (int b = 0xA1; b <= 0xDF; ++b) {
      const std::string kana(1, static_cast<char>(b));
      single[static_cast<std::size_t>(b)] = twoByte(transform(*toFull, kana));
      for (int mark = 0; mark < 2; ++mark)
        pair[static_cast<std::size_t>(b)][static_cast<std::size_t>(mark)] =
            twoByte(transform(*toFull, kana + static_cast<char>(0xDE + mark)));
    }
    // U+3000 and U+FF01-U+FF5E, wherever code page 932 puts them.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
        const std::u16string u = SjisToUtf16Lossless(code);
        if (u.size() != 1 || !(u[0] == 0x3000 || (u[0] >= 0xFF01 && u[0] <= 0xFF5E))) continue;
        const std::optional<std::string> half = transform(*toHalf, code);
        if (half && half->size() == 1 && static_cast<unsigned char>((*half)[0]) < 0x80)
          full[static_cast<std::size_t>(lead << 8 | trail)] = static_cast<unsigned char>((*half)[0]);
      }
    }
  }
};

const WidthTables& Tables() {
  static const WidthTables tables;
  return tables;
}

}  // namespace

bool NeedsWidthFold(std::string_view text) {
  const WidthTables& t = Tables();
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c)) {
      if (i + 1 < text.size() && t.full[static_cast<std::size_t>(c << 8 | static_cast<unsigned char>(text[i + 1]))])
        return true;
      i += 2;
    } else {
      if (t.single[c]) return true;
      ++i;
    }
  }
  return false;
}

std::string FoldWidth(std::string_view text) {
  const WidthTables& t = Tables();
  std::string out;
  out.reserve(text.size() * 2);
  auto putCode = [&out](std::uint16_t code) {
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c)) {
      if (i + 1 >= text.size()) {  // a lead byte at the end stays as it is
        out += text[i];
        break;
      }
      const unsigned char half = t.full[static_cast<std::size_t>(c << 8 | static_cast<unsigned char>(text[i + 1]))];
      if (half)
        out += static_cast<char>(half);
      else
        out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    if (t.single[c]) {
      // A mark right after the kana joins it when the two make one character.
      if (i + 1 < text.size()) {
        const unsigned char next = static_cast<unsigned char>(text[i + 1]);
        if (next == 0xDE || next == 0xDF) {
          if (const std::uint16_t joined = t.pair[c][next - 0xDE]) {
            putCode(joined);
            i += 2;
            continue;
          }
        }
      }
      putCode(t.single[c]);
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out;
}

namespace {

std::string Utf8Of(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// U+3000 and U+FF00-U+FFEF, each to its folded UTF-8 (empty: stays), and the
// half-width kana followed by a voiced or semi-voiced mark that join.
struct Utf8WidthTables {
  static constexpr char32_t kFirst = 0xFF00, kLast = 0xFFEF;
  std::array<std::string, kLast - kFirst + 1> forms;
  std::string space;                                    // U+3000
  std::array<std::array<std::string, 2>, 0x3F> joined;  // [kana - U+FF61][mark]

  Utf8WidthTables() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> toFull(
        icu::Transliterator::createInstance("Halfwidth-Fullwidth", UTRANS_FORWARD, status));
    std::unique_ptr<icu::Transliterator> toHalf(
        icu::Transliterator::createInstance("Fullwidth-Halfwidth", UTRANS_FORWARD, status));
    // Through the Shift-JIS rule where code page 932 has the text, so that the
    // two rules agree on it; otherwise by ICU, toward the other width.
    auto fold = [&](const std::string& utf8, bool towardHalf) -> std::string {
      if (const std::optional<std::string> sjis = Utf8ToSjis(utf8)) {
        const std::string folded = FoldWidth(*sjis);
        return folded == *sjis ? std::string() : SjisToUtf8(folded);
      }
      icu::Transliterator* t = towardHalf ? toHalf.get() : toFull.get();
      if (U_FAILURE(status) || !t) return {};
      icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8);
      t->transliterate(u);
      std::string out;
      u.toUTF8String(out);
      return out == utf8 ? std::string() : out;
    };
    for (char32_t cp = kFirst; cp <= kLast; ++cp) {
      // Full-width forms up to U+FF60 and U+FFE0-U+FFE6; half-width ones after.
      const bool towardHalf = cp <= 0xFF60 || (cp >= 0xFFE0 && cp <= 0xFFE6);
      forms[cp - kFirst] = fold(Utf8Of(cp), towardHalf);
    }
    space = fold(Utf8Of(0x3000), true);
    for (char32_t kana = 0xFF61; kana <= 0xFF9F; ++kana)
      for (int mark = 0; mark < 2; ++mark) {
        const std::string pair = Utf8Of(kana) + Utf8Of(0xFF9E + static_cast<char32_t>(mark));
        std::string f = fold(pair, false);
        // Only a pair that becomes one character joins.
        if (!f.empty() && Utf8CodePoints(f).size() == 1) joined[kana - 0xFF61][static_cast<std::size_t>(mark)] = f;
      }
  }
};

const Utf8WidthTables& Utf8Tables() {
  static const Utf8WidthTables tables;
  return tables;
}

// The code point of the three-byte sequence at i (U+0800-U+FFFF), or 0.
char32_t ThreeByteAt(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size()) return 0;
  const unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(text[i + 1]),
                      c = static_cast<unsigned char>(text[i + 2]);
  if ((a & 0xF0) != 0xE0 || (b & 0xC0) != 0x80 || (c & 0xC0) != 0x80) return 0;
  const char32_t cp = (static_cast<char32_t>(a & 0x0F) << 12) | (static_cast<char32_t>(b & 0x3F) << 6) | (c & 0x3F);
  return cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) ? cp : 0;
}

const std::string* FoldOf(const Utf8WidthTables& t, char32_t cp) {
  if (cp == 0x3000) return t.space.empty() ? nullptr : &t.space;
  if (cp < Utf8WidthTables::kFirst || cp > Utf8WidthTables::kLast) return nullptr;
  const std::string& f = t.forms[cp - Utf8WidthTables::kFirst];
  return f.empty() ? nullptr : &f;
}

}  // namespace

bool NeedsWidthFoldUtf8(std::string_view text) {
  const Utf8WidthTables& t = Utf8Tables();
  // Every character that folds is U+3000 (E3 80 80) or U+FFxx (EF BC-BF xx).
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    const unsigned char a = static_cast<unsigned char>(text[i]);
    if (a != 0xE3 && a != 0xEF) continue;
    if (FoldOf(t, ThreeByteAt(text, i))) return true;
  }
  return false;
}

std::string FoldWidthUtf8(std::string_view text) {
  const Utf8WidthTables& t = Utf8Tables();
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = ThreeByteAt(text, i);
    if (cp >= 0xFF61 && cp <= 0xFF9F) {
      const char32_t mark = ThreeByteAt(text, i + 3);
      if (mark == 0xFF9E || mark == 0xFF9F) {
        const std::string& j = t.joined[cp - 0xFF61][mark - 0xFF9E];
        if (!j.empty()) {
          out += j;
          i += 6;
          continue;
        }
      }
    }
    if (const std::string* f = cp ? FoldOf(t, cp) : nullptr) {
      out += *f;
      i += 3;
      continue;
    }
    out += text[i++];
  }
  return out;
}

}  // namespace tabulon

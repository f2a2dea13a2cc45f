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

}  // namespace tabulon

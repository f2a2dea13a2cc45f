/*
 * Checks how raw bytes are judged to be UTF-8 or Shift-JIS: a leading mark settles it, otherwise
 * UTF-8 needs valid sequences that half-width kana cannot equally explain, and Shift-JIS takes the
 * rest, plain ASCII and empty input included.
 */
#include "core/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace tabulon {
namespace {

TEST(DetectTextEncoding, MarkValidMultiByteOrShiftJis) {
  struct Case {
    const char* name;
    // Built from a literal, so a NUL in a new case would cut the bytes short there.
    std::string bytes;
    bool whole;
    TextEncoding want;
  };
  // In the Latin case C3 A9 alone would also read as two kana (A1 to DF); the 9F after the second
  // C3 is outside that range and tips it to UTF-8.
  const Case cases[] = {
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "a,b\n",
       true, TextEncoding::Utf8},
      {"mark on ASCII alone", "\xEF\xBB\xBF", true, TextEncoding::Utf8},
      {"UTF-8 kanji", "\xE9\xAB\x99,1\n", true, TextEncoding::Utf8},             // 髙
      {"UTF-8 beyond the BMP", "\xF0\xA0\xAE\xB7\n", true, TextEncoding::Utf8},  // 𠮷
      {"plain ASCII", "a,b\r\n", true, TextEncoding::ShiftJis},
      {"empty", "", true, TextEncoding::ShiftJis},
      {"Shift-JIS kanji", "\x8A\xBF\x8E\x9A\n", true, TextEncoding::ShiftJis},  // 漢字
      {"half-width kana", "\xB1\xB2\n", true, TextEncoding::ShiftJis},
      // ﾃｽ is C3 BD, valid UTF-8 (ý): Shift-JIS could read it too, so it does.
      {"kana pair that is valid UTF-8", "1,\xC3\xBD\r\n", true, TextEncoding::ShiftJis},
      {"Latin with a trail Shift-JIS kana lacks", "caf\xC3\xA9 \xC3\x9F\n", true, TextEncoding::Utf8},
      {"kana-like pair and a three-byte character", "\xC3\xBD\xE3\x81\x82", true, TextEncoding::Utf8},
      {"one bad byte after UTF-8", "\xE9\xAB\x99\x80", true, TextEncoding::ShiftJis},
      {"overlong slash", "\xC0\xAF", true, TextEncoding::ShiftJis},
      {"surrogate", "\xED\xA0\x80", true, TextEncoding::ShiftJis},
      {"past U+10FFFF", "\xF4\x90\x80\x80", true, TextEncoding::ShiftJis},
      // The first part of a file may cut a sequence; the whole file may not.
      {"cut at the end of a part", "\xE9\xAB\x99\xE9\xAB", false, TextEncoding::Utf8},
      {"cut at the end of the file", "\xE9\xAB\x99\xE9\xAB", true, TextEncoding::ShiftJis},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectTextEncoding(c.bytes, c.whole), c.want) << c.name;
}

TEST(Utf8BomLength, OnlyTheWholeMark) {
  // The escape ends at BF because x is no hex digit; a letter from a to f would be read into it.
  EXPECT_EQ(Utf8BomLength("\xEF\xBB\xBFx"), 3u);
  EXPECT_EQ(Utf8BomLength("\xEF\xBB"), 0u);
  EXPECT_EQ(Utf8BomLength("x\xEF\xBB\xBF"), 0u);
}

}  // namespace
}  // namespace tabulon

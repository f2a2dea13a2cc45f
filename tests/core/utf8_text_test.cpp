#include "core/utf8_text.h"

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/sjis_text.h"

namespace tabulon {
namespace {

// Texts whose characters all exist in Shift-JIS: the UTF-8 rule gives what the
// Shift-JIS rule gives, converted.
const char* const kTwins[] = {
    "abcXYZ09", "ａｂｃＸＹＺ",      "αβγΩ", "абвЯ", "ⅰⅱⅲ", "ｶﾀｶﾅ", "かなカナ", "髙橋﨑",
    "①㈱",      "mixed ａＢc αΒ あ", "",     " 　 ",
};

TEST(Utf8Rules, CaseRulesMatchTheirShiftJisTwins) {
  for (const char* utf8 : kTwins) {
    SCOPED_TRACE(utf8);
    const std::optional<std::string> sjis = Utf8ToSjis(utf8);
    ASSERT_TRUE(sjis.has_value());
    std::string up = *sjis, upUtf8 = utf8;
    UpperMb(up);
    UpperUtf8(upUtf8);
    EXPECT_EQ(upUtf8, SjisToUtf8(up));
    std::string zen = *sjis, zenUtf8 = utf8;
    ZenkakuUpper(zen);
    ZenkakuUpperUtf8(zenUtf8);
    EXPECT_EQ(zenUtf8, SjisToUtf8(zen));
  }
}

TEST(Utf8Rules, CharactersOutsideShiftJisAndInvalidBytes) {
  struct Case {
    std::string text;
    std::string upper;
  };
  const Case cases[] = {
      {"𠮷野家", "𠮷野家"},  // four bytes, no case
      {"é ß ǆ", "É ß Ǆ"},    // the simple mapping: ß stays one character
      {"a\x80z", "A\x80Z"},  // an invalid byte stays as it is
      {"x😀y", "X😀Y"},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    UpperUtf8(t);
    EXPECT_EQ(t, c.upper) << c.text;
  }
  const std::string s =
      "a\x80"
      "𠮷b";
  EXPECT_EQ(NextCharUtf8(s, 0), 1u);
  EXPECT_EQ(NextCharUtf8(s, 1), 2u);  // an invalid byte is a character of its own
  EXPECT_EQ(NextCharUtf8(s, 2), 6u);
}

TEST(Utf8Rules, CodePointOrderAndPrefixes) {
  EXPECT_LT(CompareUtf8("高", "髙"), 0);  // U+9AD8 before U+9AD9
  EXPECT_LT(CompareUtf8("ｱ", "𠮷"), 0);   // U+FF71 before U+20BB7
  EXPECT_LT(CompareUtf8("abc", "abcd"), 0);
  EXPECT_GT(CompareUtf8("b", "abcd"), 0);
  EXPECT_EQ(CompareUtf8("髙橋", "髙橋"), 0);
}

TEST(Utf8Rules, WildcardQuestionMarkIsOneCharacter) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"?橋", "髙橋", true},
      {"??橋", "髙橋", false},
      {"*家", "𠮷野家", true},
      {"?野家", "𠮷野家", true},
      {"a?c",
       "a\x80"
       "c",
       true},
      {"a*", "", false},
      {"*", "", true},
      {"ｶ?ﾅ", "ｶﾀﾅ", true},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatchUtf8(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

}  // namespace
}  // namespace tabulon

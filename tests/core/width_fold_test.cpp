// Width-blind text: which characters fold, and what they fold to.
#include "core/width_fold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codec.h"

namespace tabulon {
namespace {

TEST(WidthFold, FoldsHalfWidthKanaAndFullWidthAscii) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"ｶﾞｽ", "ガス"},  // a voiced mark joins its kana
      {"ﾊﾟﾝ", "パン"},  // and a semi-voiced one
      {"ｳﾞｨ", "ヴィ"},
      {"ｱｲｳｴｵ", "アイウエオ"},  // kana without marks
      {"ｱﾞ", "アﾞ"},            // a kana that takes no mark: the mark stays half-width
      {"ｶﾟ", "カﾟ"},
      {"ﾜﾞ", "ワﾞ"},  // code page 932 has no ワ with a voiced mark
      {"ﾞｶ", "ﾞカ"},  // a mark with no kana before it
      {"ｶﾞ ﾃﾞ", "ガ デ"},
      {"ﾃﾞ", "デ"},                // a mark at the end of the field
      {"｡｢｣､･ｰ", "。「」、・ー"},  // half-width punctuation
      {"ＡＢＣ１２３", "ABC123"},  // full-width letters and digits
      {"！～　＃", "!~ #"},        // full-width symbols and space
      {"ａｂ", "ab"},
      {"漢字アカサ", "漢字アカサ"},  // outside the table: as they are
      {"ABC 123", "ABC 123"},
      {"￥＄", "￥$"},  // the yen sign is not among "！" to "～"
      {"", ""},
  };
  for (const auto& c : cases) {
    const std::string in = Sjis(c.in);
    EXPECT_EQ(FoldWidth(in), Sjis(c.out)) << c.in;
    EXPECT_EQ(NeedsWidthFold(in), Sjis(c.out) != in) << c.in;
  }
}

TEST(WidthFold, OddBytesPassThrough) {
  // A lead byte at the end, and bytes that are no character, are left alone.
  EXPECT_EQ(FoldWidth("a\x82"), "a\x82");
  EXPECT_EQ(FoldWidth(Sjis("ｶ") + "\x82"), Sjis("カ") + "\x82");
  EXPECT_EQ(FoldWidth(std::string("\x80\xFD\xFF", 3)), std::string("\x80\xFD\xFF", 3));
}

TEST(WidthFoldUtf8, TheShiftJisRuleOnItsCharactersAndIcuBeyond) {
  const std::pair<const char*, const char*> cases[] = {
      {"ｶﾞｷﾞﾊﾟｱ", "ガギパア"},  // marks join where the kana and mark make one character
      {"ﾜﾞ", "ワﾞ"},            // ヷ is not in code page 932: the mark stays, as the Shift-JIS rule has it
      {"ＡＢ１　～", "AB1 ~"},
      {"￥￢", "￥￢"},  // code page 932 holds them, and its rule keeps them
      {"￨｟", "│｟"},    // outside code page 932: what ICU's width transforms change
      {"ﾡ", "ᄀ"},       // half-width Hangul
      {"\xFFＡ",
       "\xFF"
       "A"},  // an invalid byte stays
      {"𠮷😀", "𠮷😀"},
  };
  for (const auto& [in, want] : cases) {
    EXPECT_EQ(FoldWidthUtf8(in), want) << in;
    EXPECT_EQ(NeedsWidthFoldUtf8(in), std::string(in) != want) << in;
  }
}

TEST(WidthFoldUtf8, IsTheTwinOfTheShiftJisRuleOnEveryCode) {
  // Every single byte and two-byte code, and each half-width kana with each mark.
  std::vector<std::string> codes;
  for (int b = 0x20; b <= 0xFF; ++b)
    if (b != 0x7F) codes.emplace_back(1, static_cast<char>(b));
  for (int lead = 0x81; lead <= 0xFC; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail)
      if (trail != 0x7F && (lead <= 0x9F || lead >= 0xE0))
        codes.push_back(std::string{static_cast<char>(lead), static_cast<char>(trail)});
  for (int kana = 0xA6; kana <= 0xDD; ++kana)
    for (int mark : {0xDE, 0xDF}) codes.push_back(std::string{static_cast<char>(kana), static_cast<char>(mark)});
  int compared = 0;
  for (const std::string& code : codes) {
    // A code that does not decode, or a second code of a character, reads otherwise in UTF-8.
    const std::string utf8 = SjisToUtf8(code);
    if (utf8 != SjisToUtf8Lossless(code) || Utf8CodePoints(utf8).front() >= kSjisPrivateBase) continue;
    ++compared;
    EXPECT_EQ(FoldWidthUtf8(utf8), SjisToUtf8(FoldWidth(code))) << utf8;
  }
  EXPECT_GT(compared, 7000);
}

}  // namespace
}  // namespace tabulon

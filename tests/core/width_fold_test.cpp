// Width-blind text: which characters fold, and what they fold to.
#include "core/width_fold.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tabulon

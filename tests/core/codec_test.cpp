#include "core/codec.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <random>

namespace tabulon {
namespace {

TEST(Codec, KnownCharacters) {
  EXPECT_EQ(Sjis("あ"), "\x82\xA0");
  EXPECT_EQ(Sjis("全項目"), "\x91\x53\x8D\x80\x96\xDA");
  EXPECT_EQ(Sjis("ｱ"), "\xB1");
  EXPECT_EQ(Sjis("\\~"), "\\~");  // ASCII stays ASCII
  EXPECT_EQ(SjisToUtf8("\x83\x7C"), "ポ");
  EXPECT_EQ(SjisToUtf8("abc\r\n"), "abc\r\n");
}

TEST(Codec, LosslessRoundTripOfEveryOneAndTwoByteCode) {
  for (int b = 0; b < 256; ++b) {
    const std::string s(1, static_cast<char>(b));
    ASSERT_EQ(Utf8ToSjis(SjisToUtf8Lossless(s)), s) << b;
    ASSERT_EQ(Utf16ToSjis(SjisToUtf16Lossless(s)), s) << b;
  }
  for (int lead = 0x80; lead < 0x100; ++lead) {
    for (int trail = 0; trail < 0x100; ++trail) {
      const std::string s{static_cast<char>(lead), static_cast<char>(trail)};
      ASSERT_EQ(Utf8ToSjis(SjisToUtf8Lossless(s)), s) << lead << "," << trail;
      ASSERT_EQ(Utf16ToSjis(SjisToUtf16Lossless(s)), s) << lead << "," << trail;
    }
  }
}

TEST(Codec, LosslessRoundTripOfRandomBytes) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> byte(0, 255), len(0, 64);
  for (int n = 0; n < 20000; ++n) {
    std::string s(static_cast<std::size_t>(len(rng)), '\0');
    for (char& c : s) c = static_cast<char>(byte(rng));
    ASSERT_EQ(Utf8ToSjis(SjisToUtf8Lossless(s)), s);
    ASSERT_EQ(Utf16ToSjis(SjisToUtf16Lossless(s)), s);
  }
}

TEST(Codec, EveryTwoByteCodeShowsAsTheStandardMappingsCharacter) {
  // The standard mapping, asked of ICU directly, code by code.
  UErrorCode err = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open("windows-31j", &err);
  ASSERT_TRUE(U_SUCCESS(err));
  ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  int shown = 0, seconds = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead >= 0xA0 && lead <= 0xDF) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      UChar buf[4];
      UErrorCode e = U_ZERO_ERROR;
      ucnv_resetToUnicode(cnv);
      const int32_t n = ucnv_toUChars(cnv, buf, 4, code.data(), 2, &e);
      if (U_FAILURE(e) || n <= 0) {
        // Not a character: kept in private use, whichever form.
        EXPECT_EQ(SjisToUtf16(code), SjisToUtf16Lossless(code)) << lead << "," << trail;
        continue;
      }
      const std::u16string standard(reinterpret_cast<const char16_t*>(buf), static_cast<std::size_t>(n));
      ASSERT_EQ(SjisToUtf16(code), standard) << std::hex << lead << "," << trail;
      ++shown;
      // A second code of a character encodes back to the character's standard code.
      const std::optional<std::string> back = Utf16ToSjis(standard);
      ASSERT_TRUE(back.has_value());
      if (*back != code) {
        ++seconds;
        EXPECT_EQ(SjisToUtf16(*back), standard);
      }
    }
  }
  ucnv_close(cnv);
  EXPECT_GT(shown, 7000);
  EXPECT_GT(seconds, 300);  // the NEC-selected rows alone hold 374
  // Names this program's users hold.
  EXPECT_EQ(SjisToUtf8("\xEE\xE0\x8B\xB4"), "髙橋");
  EXPECT_EQ(SjisToUtf8("\x8E\x52\xED\x95"), "山﨑");
  EXPECT_EQ(SjisToUtf8("\xED\x40"), "纊");
  EXPECT_EQ(SjisToUtf8("\x87\x90"), "≒");
  EXPECT_EQ(Utf8ToSjis("髙"), std::string("\xFB\xFC"));
}

TEST(Codec, UndecodableBytesTravelInPrivateUse) {
  // 0x85 0x40 is an unassigned code; a lone lead byte before a line feed keeps the
  // line feed as its own character.
  const std::u16string u = SjisToUtf16("\x85\x40");
  ASSERT_EQ(u.size(), 2u);  // one code point above the BMP
  const char32_t cp = 0x10000 + ((u[0] - 0xD800) << 10) + (u[1] - 0xDC00);
  EXPECT_EQ(cp, kSjisPrivateBase + 0x8540);
  EXPECT_EQ(SjisToUtf8("\x82\n"), std::string("\xF3\xB0\x82\x82") + "\n");
}

TEST(Codec, RefusesWhatShiftJisCannotCarry) {
  EXPECT_EQ(Utf8ToSjis("😀"), std::nullopt);
  EXPECT_EQ(Utf8ToSjis("한"), std::nullopt);
  EXPECT_EQ(Utf8ToSjis("\xC3"), std::nullopt);      // truncated UTF-8
  EXPECT_EQ(Utf8ToSjis("\xC0\xAF"), std::nullopt);  // overlong
  EXPECT_EQ(Utf16ToSjis(std::u16string(1, 0xD800)), std::nullopt);
  EXPECT_EQ(Sjis("a😀b"), "a?b");
}

TEST(Codec, UpperTableFromUnicode) {
  const std::uint16_t* t = SjisUpperTable();
  EXPECT_EQ(t[0x8281], 0x8260);  // ａ -> Ａ
  EXPECT_EQ(t[0x83BF], 0x839F);  // α -> Α
  EXPECT_EQ(t[0x8260], 0);       // capitals stay
  EXPECT_EQ(t[0x82A0], 0);       // あ has no case
}

}  // namespace
}  // namespace tabulon

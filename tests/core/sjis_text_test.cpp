#include "core/sjis_text.h"
#include "core/utf8_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/codec.h"
#include "core/line_walk.h"

namespace tabulon {
namespace {

// "ポ" is 0x83 0x7C: its trail byte is the vertical bar.
const std::string kPo = Sjis("ポ");

TEST(FindCharMb, SkipsTrailBytesAndChecksRange) {
  const std::string text = "a" + kPo + "|b";
  EXPECT_EQ(FindCharMb(text, '|', 0), 3);
  EXPECT_EQ(FindCharMb(text, '|', 4), -1);
  EXPECT_EQ(FindCharMb(text, 'a', -1), -1);
  EXPECT_EQ(FindCharMb(text, 'a', 99), -1);
  EXPECT_EQ(FindCharMb(kPo, '|', 0), -1);
}

TEST(NextChar, LeadByteAtEndIsOneByte) {
  const std::string text = "a\x82";
  EXPECT_EQ(NextChar(text, 0), 1u);
  EXPECT_EQ(NextChar(text, 1), 2u);
  EXPECT_EQ(NextChar(Sjis("あ"), 0), 2u);
}

TEST(CompareMb, Order) {
  struct Case {
    std::string a, b;
    int sign;
  };
  const Case cases[] = {
      {"AB", "ABC", -1},
      {"ABC", "AB", 1},
      {"", "", 0},
      {"abc", "abc", 0},
      {"\xB1", Sjis("ア"), -1},  // half-width katakana before every two-byte character
      {"\xDF", "\x81\x40", -1},  // even the largest one-byte value
      {Sjis("あ"), Sjis("い"), -1},
      {"A\x81", "A", 0},  // a lead byte at the end counts as the end
      {"B", "A" + Sjis("あ"), 1},
      {"a", "B", 1},  // bytes, not case-folded
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    const int r = CompareMb(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
}

// The comparison read literally: one character at a time from the start, a lead
// byte taking the next byte as its trail, a lead byte at the very end and the end
// itself both worth 0.
int PlainCompareMb(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  for (;;) {
    const auto value = [](std::string_view t, std::size_t& p) -> unsigned {
      if (p >= t.size()) return 0;
      const unsigned char c = static_cast<unsigned char>(t[p]);
      if (IsLeadByte(c)) {
        if (p + 1 >= t.size()) return 0;
        p += 2;
        return c << 8 | static_cast<unsigned char>(t[p - 1]);
      }
      ++p;
      return c;
    };
    const bool endA = i >= a.size() || (IsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 >= a.size());
    const bool endB = j >= b.size() || (IsLeadByte(static_cast<unsigned char>(b[j])) && j + 1 >= b.size());
    if (endA && endB) return 0;
    const unsigned va = value(a, i), vb = value(b, j);
    if (va != vb) return va < vb ? -1 : 1;
  }
}

TEST(CompareMb, AgreesWithTheCharacterWalkOnRandomTexts) {
  // Long shared beginnings in one- and two-byte characters, then the awkward bytes:
  // lead bytes whose trail looks like ASCII, NUL, half-width katakana, lone lead
  // bytes at the end.
  static const std::string pieces[] = {"K",    "0",    "9",    std::string(1, '\0'), "\x7F",     "\xB1",
                                       "\xDF", "\x80", "\xFD", "\x82\xA0",           "\x83\x41", "\x81\x40",
                                       "\x82", "\xE0", "\x9F", "\x93\x8C\x8B\x9E",   "ABCDEFGH"};
  std::mt19937 rng(5);
  auto text = [&] {
    std::string t;
    for (int n = static_cast<int>(rng() % 10); n > 0; --n) t += pieces[rng() % std::size(pieces)];
    return t;
  };
  for (int round = 0; round < 300000; ++round) {
    const std::string shared = text();
    const std::string a = shared + text();
    const std::string b = rng() % 3 ? shared + text() : text();
    const int got = CompareMb(a, b), want = PlainCompareMb(a, b);
    ASSERT_EQ((got > 0) - (got < 0), want) << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
  }
}

TEST(PathParts, SplitsWindowsAndPosixPaths) {
  EXPECT_EQ(PathParts("C:\\data\\master.csv", kPathName | kPathExt), "master.csv");
  EXPECT_EQ(PathParts("C:\\data\\master.csv", kPathDrive), "C:");
  EXPECT_EQ(PathParts("C:\\data\\master.csv", kPathDir), "\\data\\");
  EXPECT_EQ(PathParts("C:\\data\\master.csv", kPathExt), ".csv");
  EXPECT_EQ(PathParts("/home/u/a.b.txt", kPathName), "a.b");
  EXPECT_EQ(PathParts("/home/u.d/noext", kPathName | kPathExt), "noext");
  // "ソ" is 0x83 0x5C: its trail byte is a backslash and must not split the path.
  const std::string so = Sjis("ソ");
  EXPECT_EQ(PathParts("C:\\" + so + "\\x.csv", kPathDir), "\\" + so + "\\");
  EXPECT_EQ(PathParts("C:\\a" + so + ".csv", kPathName | kPathExt), "a" + so + ".csv");
}

TEST(NumberList, ParseAndFormat) {
  std::vector<std::int32_t> list{9};
  EXPECT_FALSE(ParseNumberList("", list));
  EXPECT_TRUE(list.empty());
  struct Case {
    std::string text;
    std::vector<std::int32_t> want;
  };
  const Case cases[] = {
      {"2,5", {2, 5}}, {"2,5,", {2, 5, 0}},           {"7", {7}}, {" 3,-4,+5", {3, -4, 5}}, {"x,1a", {0, 1}},
      {",", {0, 0}},   {"99999999999", {2147483647}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(ParseNumberList(c.text, list));
    EXPECT_EQ(list, c.want);
  }
  std::string text = "old";
  EXPECT_FALSE(FormatNumberList({}, text));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(FormatNumberList({1, 3, -4}, text));
  EXPECT_EQ(text, "1,3,-4");
}

TEST(CountFields, QuotesAndTwoByteCharacters) {
  struct Case {
    std::string line;
    char delim;
    int want;
  };
  const Case cases[] = {
      {"a,b,c", ',', 3},           {"\"a,b\",c", ',', 2}, {"\"a\"\"b\",c", ',', 2},
      {"\"\",x", ',', 2},          {"\"abc,def", ',', 1}, {"", ',', 1},
      {"a|" + kPo + "|c", '|', 3},  // the trail 0x7C of "ポ" is no delimiter
      {kPo + kPo, '|', 1},         {"a\tb", '\t', 2},     {"a,b", '\n', 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(CountFields(c.line, c.delim), c.want);
  }
}

// The block walk of a loaded buffer against the plain rule: the lines the LFs
// make, each counted by CountFields. Lines long and short around the 64-byte
// blocks, runs of lead bytes of every length (so a run or its partner crosses a
// block's edge), lead bytes before delimiters, quotes and LFs, doubled quotes,
// kana and bytes next to the lead ranges.
TEST(WalkLines, AgreesWithCountFieldsLineByLine) {
  const std::vector<std::string> pieces = {",",
                                           "\t",
                                           "|",
                                           "\"",
                                           "\"\"",
                                           "\n",
                                           "\r\n",
                                           "a",
                                           "abcdefghijklmnopqrstuvwxyz",
                                           "\x81",
                                           "\x9F",
                                           "\xE0",
                                           "\xFC",
                                           "\x80",
                                           "\xA0",
                                           "\xDF",
                                           "\xFD",
                                           "\x82\xA0",
                                           "\x83,",
                                           "\x83|",
                                           "\x83\"",
                                           "\x93\x8C\x8B\x9E\x93\x73",
                                           "\xB1\xB2",
                                           std::string(1, '\0')};
  std::mt19937 rng(20261217);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const std::size_t length = rng() % (round % 4 == 0 ? 1200 : 300);
    while (text.size() < length) {
      if (rng() % 8 == 0) {
        text.append(rng() % 140, static_cast<char>(rng() % 2 ? 0x81 : 0xE5));  // a long run of lead bytes
        continue;
      }
      const std::string& piece = pieces[rng() % pieces.size()];
      if (round % 3 == 0 && piece == "\n") continue;  // one long line
      // Blocks without a quote are counted a line at a time: many texts have
      // none, or only the odd one.
      if (piece.find('"') != std::string::npos && (round % 5 == 1 || (round % 5 == 2 && rng() % 16 != 0))) continue;
      text += piece;
    }
    for (const char delimiter : {',', '\t', '|', '\n', '\0', '"'}) {
      for (const bool sjis : {true, false}) {
        std::vector<std::tuple<std::size_t, std::size_t, bool, int>> walked, plain;
        WalkLines(
            text, delimiter,
            [&](std::size_t start, std::size_t end, bool lf, int fields) {
              walked.emplace_back(start, end, lf, fields);
            },
            sjis);
        for (std::size_t start = 0; start < text.size();) {
          const std::size_t lf = text.find('\n', start);
          const std::size_t end = lf == std::string::npos ? text.size() : lf;
          const std::string_view line = std::string_view(text).substr(start, end - start);
          plain.emplace_back(start, end, lf != std::string::npos,
                             sjis ? CountFields(line, delimiter) : CountFieldsUtf8(line, delimiter));
          start = end + 1;
        }
        ASSERT_EQ(walked, plain) << "delimiter " << int(delimiter) << (sjis ? " Shift-JIS" : " UTF-8") << " in "
                                 << testing::PrintToString(text);
      }
    }
  }
}

TEST(FieldOfLine, IsTheFieldTheSplitSets) {
  // One field found alone must be the one the whole split sets: lines shorter
  // and longer than the count, trailing delimiters, lead bytes that take a
  // delimiter as their second byte, and delimiters that are lead bytes.
  const std::vector<std::string> pieces = {",",     "|",        "\t",   "",     "a",        "k01",         "\x83|",
                                           "\x83,", "\x82\xA0", "\x81", "\xE0", "\x93\x8C", Sjis("髙﨑纊")};
  std::mt19937 rng(1218);
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    for (int k = 0, n = static_cast<int>(rng() % 8); k < n; ++k) line += pieces[rng() % pieces.size()];
    for (const char delimiter : {',', '|', '\t', '\x81', '\xE0'}) {
      const int count = 1 + static_cast<int>(rng() % 5);
      for (int number = 1; number <= count; ++number) {
        std::vector<std::string_view> fields;
        SplitFieldsWith(
            line, count, delimiter, fields, [](std::string_view&) {}, number);
        ASSERT_EQ(FieldOfLine(line, number, delimiter), fields[static_cast<std::size_t>(number - 1)])
            << testing::PrintToString(line) << " delimiter " << int(delimiter) << " field " << number;
        if (static_cast<unsigned char>(delimiter) >= 0x80) continue;  // UTF-8 delimiters are ASCII
        SplitUtf8FieldsWith(
            line, count, delimiter, fields, [](std::string_view&) {}, number);
        ASSERT_EQ(Utf8FieldOfLine(line, number, delimiter), fields[static_cast<std::size_t>(number - 1)])
            << "UTF-8: " << testing::PrintToString(line) << " delimiter " << int(delimiter) << " field " << number;
      }
    }
  }
}

TEST(SplitFields, FixedCountPaddingAndDropping) {
  using V = std::vector<std::string>;
  struct Case {
    std::string line;
    int count;
    char delim;
    V want;
  };
  const Case cases[] = {
      {"a,b,c", 2, ',', {"a", "b"}},
      {"a", 3, ',', {"a", "", ""}},
      {"a,b,", 3, ',', {"a", "b", ""}},
      {"\"x,y\",z", 2, ',', {"\"x", "y\""}},
      {"", 2, ',', {"", ""}},
      {"a,b", 0, ',', {}},
      {"a,b", -1, ',', {}},
      {"a" + kPo + "|b", 2, '|', {"a" + kPo, "b"}},
      {"a,b,c", 1, '\n', {"a,b,c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitFields(c.line, c.count, c.delim), c.want);
  }
}

TEST(SplitFields, NormaliserSeesEveryFieldIncludingPadding) {
  struct Marker : IFieldNormaliser {
    mutable int calls = 0;
    void Normalise(std::string& f) const override {
      ++calls;
      f = "<" + f + ">";
    }
  } marker;
  std::vector<std::string> fields = {"stale", "stale", "stale", "stale"};
  SplitFields("a,b", 4, ',', &marker, fields);
  EXPECT_EQ(fields, (std::vector<std::string>{"<a>", "<b>", "<>", "<>"}));
  EXPECT_EQ(marker.calls, 4);
}

TEST(SplitFields, StoppingAfterTheFieldsNeededSetsThemAsTheWholeSplitDoes) {
  // Random lines of delimiters, lead bytes (some whose trail is the delimiter, some
  // alone at the end), kana and ASCII, long enough for the word-at-a-time scan.
  std::mt19937 rng(17);
  const char* const pieces[] = {",", "|", "a", "\x82\xA0", "\x83|", "\x83,", "\xB1", "\x82", "bcdefghij", "\""};
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const int length = std::uniform_int_distribution<int>(0, 24)(rng);
    for (int k = 0; k < length; ++k) line += pieces[std::uniform_int_distribution<int>(0, 9)(rng)];
    const char delim = round % 2 ? ',' : '|';
    const int count = std::uniform_int_distribution<int>(0, 12)(rng);
    std::vector<std::string_view> whole, part;
    int wholeCalls = 0;
    SplitFieldsWith(line, count, delim, whole, [&](std::string_view&) { ++wholeCalls; });
    for (int needed = 0; needed <= count + 1; ++needed) {
      part.assign(static_cast<std::size_t>(count), std::string_view("stale"));
      int calls = 0;
      SplitFieldsWith(
          line, count, delim, part, [&](std::string_view&) { ++calls; }, needed);
      ASSERT_EQ(part.size(), whole.size());
      const int set = std::min(needed, count);
      EXPECT_EQ(calls, set) << "line " << line << ", needed " << needed;
      for (int i = 0; i < count; ++i)
        ASSERT_EQ(part[static_cast<std::size_t>(i)], i < set ? whole[static_cast<std::size_t>(i)] : "stale")
            << "line " << line << ", field " << i << ", needed " << needed;
    }
    EXPECT_EQ(wholeCalls, count);
  }
}

TEST(Trims, BlanksZerosAndQuotes) {
  std::string s = "a b  ";
  TrimTrailingBlanks(s);
  EXPECT_EQ(s, "a b");
  const std::string wideBlank = Sjis("　");
  s = "a" + wideBlank;
  TrimTrailingBlanks(s);
  EXPECT_EQ(s, "a" + wideBlank);
  s = "a\t";
  TrimTrailingBlanks(s);
  EXPECT_EQ(s, "a\t");
  // "\x81\x20" is a two-byte character whose trail is a blank: not a blank.
  s = "\x81\x20";
  TrimTrailingBlanks(s);
  EXPECT_EQ(s, "\x81\x20");

  s = "  007";
  TrimLeadingChar(s, ' ');
  EXPECT_EQ(s, "007");
  TrimLeadingChar(s, '0');
  EXPECT_EQ(s, "7");

  for (const auto& [in, out] : std::vector<std::pair<std::string, std::string>>{
           {"\"\"", ""}, {"\"", ""}, {"\"a", "\"a"}, {"\"a\"\"b\"", "a\"\"b"}, {"\"\"x\"\"", "\"x\""}}) {
    SCOPED_TRACE(in);
    std::string t = in;
    StripQuotePair(t);
    EXPECT_EQ(t, out);
  }
}

TEST(CaseFolding, UpperMbAndZenkakuUpper) {
  struct Case {
    std::string in, upper, zenkaku;
  };
  const Case cases[] = {
      {"abC", "ABC", "abC"},
      {Sjis("ａｂＣ"), Sjis("ＡＢＣ"), Sjis("ＡＢＣ")},
      {Sjis("αω"), Sjis("ΑΩ"), Sjis("αω")},  // Greek capitals through the Unicode mapping
      {Sjis("яё"), Sjis("ЯЁ"), Sjis("яё")},  // Cyrillic
      {Sjis("あア") + "\xB1", Sjis("あア") + "\xB1", Sjis("あア") + "\xB1"},
      {"x\x82", "X\x82", "x\x82"},  // a lead byte at the end stays
      // Small roman numerals under each of their codes (NEC-selected IBM row, IBM
      // row, NEC row) go to the one capital's code.
      {"\xEE\xEF\xFA\x40\xEE\xF8\xFA\x49", "\x87\x54\x87\x54\x87\x5D\x87\x5D", "\xEE\xEF\xFA\x40\xEE\xF8\xFA\x49"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SjisToUtf8(c.in));
    std::string u = c.in, z = c.in;
    UpperMb(u);
    ZenkakuUpper(z);
    EXPECT_EQ(u, c.upper);
    EXPECT_EQ(z, c.zenkaku);
  }
}

TEST(WildcardMatch, Rules) {
  struct Case {
    std::string pattern, text;
    bool want;
  };
  const Case cases[] = {
      {"A*", "ABC", true},      {"A?", "A", false},     {"*", "", true},         {"?", Sjis("あ"), false},
      {"??", Sjis("あ"), true}, {"a*c", "abbbc", true}, {"a*c", "abbbd", false}, {"", "", true},
      {"", "a", false},         {"*b*", "abc", true},   {"A**", "A", true},      {"a", "A", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " ~ " + c.text);
    EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.want);
  }
}

// The rules read literally: "*" tries every run, "?" takes one byte.
bool PlainWildcard(std::string_view p, std::string_view t) {
  if (p.empty()) return t.empty();
  if (p[0] == '*') {
    for (std::size_t k = 0; k <= t.size(); ++k)
      if (PlainWildcard(p.substr(1), t.substr(k))) return true;
    return false;
  }
  return !t.empty() && (p[0] == '?' || p[0] == t[0]) && PlainWildcard(p.substr(1), t.substr(1));
}

TEST(WildcardMatch, StarInThePatternIsAlwaysTheWildcard) {
  EXPECT_TRUE(WildcardMatch(Sjis("*ｱ*"), Sjis("*Xαｱポ")));
  EXPECT_TRUE(WildcardMatch("*", "*abc"));
  EXPECT_TRUE(WildcardMatch("*b", "*ab"));
  // Random patterns and texts over a small alphabet that includes "*" and "?".
  std::mt19937 rng(17);
  const char alphabet[] = {'a', 'b', '*', '?', '\x82'};
  for (int round = 0; round < 100000; ++round) {
    std::string p, t;
    for (int i = static_cast<int>(rng() % 7); i > 0; --i) p += alphabet[rng() % 5];
    for (int i = static_cast<int>(rng() % 8); i > 0; --i) t += alphabet[rng() % 5];
    ASSERT_EQ(WildcardMatch(p, t), PlainWildcard(p, t)) << p << " ~ " << t;
  }
}

TEST(WildcardMatch, ManyStarsOnLongTextFinishQuickly) {
  // A backtracking matcher takes exponential time here; this one is polynomial.
  const std::string text(20000, 'a');
  EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*b", text));
  EXPECT_TRUE(WildcardMatch("*a*a*a*a*a*a*a*a*", text));
}

}  // namespace
}  // namespace tabulon

#include "core/detail_rows.h"

#include <gtest/gtest.h>

#include "core/codec.h"

namespace tabulon {
namespace {

std::vector<std::string> Items(std::initializer_list<const char*> utf8) {
  std::vector<std::string> out;
  for (const char* s : utf8) out.push_back(Sjis(s));
  return out;
}

// Cells as "text" or "text!" (marked), in UTF-8.
std::vector<std::string> Shown(const std::vector<DetailCell>& cells) {
  std::vector<std::string> out;
  for (const DetailCell& c : cells) out.push_back(SjisToUtf8(c.text) + (c.marked ? "!" : ""));
  return out;
}

DetailLayout Keyed(std::vector<std::int32_t> keys, std::vector<std::int32_t> compares, bool differencesOnly,
                   std::string before = "<", std::string after = ">") {
  DetailLayout l;
  l.keys = std::move(keys);
  l.compares = std::move(compares);
  l.before = std::move(before);
  l.after = std::move(after);
  l.differencesOnly = differencesOnly;
  return l;
}

TEST(Pattern1Cells, MarksWhatDiffersBeyondLettersCase) {
  const auto base = Items({"k1", "abc", "髙橋", "ｱ", "same"});
  const auto other = Items({"k1", "ABC", "高橋", "ア", "same"});
  struct Case {
    const char* name;
    DetailLayout layout;
    const std::vector<std::string>* other;
    std::vector<std::string> wantBase, wantOther;
  };
  DetailLayout plain = Keyed({1}, {2, 3, 4, 5}, false);
  plain.columns = 5;
  DetailLayout only = Keyed({1}, {2, 3, 4, 5}, true);
  only.columns = 5;
  DetailLayout bare = Keyed({1}, {2, 3}, false, "", "");
  bare.columns = 3;
  DetailLayout all;
  all.allColumns = true;
  all.columns = 6;
  all.differencesOnly = true;
  all.before = "*";
  const Case cases[] = {
      // Letters' case aside, 髙 is not 高 and half-width ｱ is not ア.
      {"markers", plain, &other, {"k1", "abc", "<髙橋>!", "<ｱ>!", "same"}, {"k1", "ABC", "<高橋>!", "<ア>!", "same"}},
      // Equal items past the keys are left empty; the key stays.
      {"differences only", only, &other, {"k1", "", "<髙橋>!", "<ｱ>!", ""}, {"k1", "", "<高橋>!", "<ア>!", ""}},
      // No record: its items are empty, and an empty marked text is not red.
      {"no counterpart", bare, nullptr, {"k1!", "abc!", "髙橋!"}, {"", "", ""}},
      // Every column, no keys: with differences only, every equal item is left
      // empty, the first one too; past both records' items the cells are empty.
      {"all columns", all, &other, {"", "", "*髙橋!", "*ｱ!", "", ""}, {"", "", "*高橋!", "*ア!", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DetailCell> b, o;
    Pattern1Cells(c.layout, &base, c.other, b, o);
    EXPECT_EQ(Shown(b), c.wantBase);
    EXPECT_EQ(Shown(o), c.wantOther);
  }
}

TEST(Pattern2Cells, PairsSideBySideMarkedByteForByte) {
  const auto base = Items({"k1", "abc", "髙橋", "same"});
  const auto other = Items({"k1", "ABC", "高橋", "same"});
  DetailLayout plain = Keyed({1}, {2, 3, 4}, false);
  plain.columns = 7;
  DetailLayout only = Keyed({1}, {2, 3, 4}, true);
  only.columns = 7;
  DetailLayout all;
  all.allColumns = true;
  all.columns = 10;
  all.before = "[";
  all.after = "]";
  const auto shorter = Items({"x", "y"});
  struct Case {
    const char* name;
    DetailLayout layout;
    const std::vector<std::string>* base;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      // Here the letters' case counts.
      {"markers", plain, &base, {"k1", "<abc>!", "<ABC>!", "<髙橋>!", "<高橋>!", "same", "same"}},
      {"differences only", only, &base, {"k1", "<abc>!", "<ABC>!", "<髙橋>!", "<高橋>!", "", ""}},
      // Every column: each pair with the markers, nothing red, as far as the base has items.
      {"all columns", all, &shorter, {"[x]", "[k1]", "[y]", "[ABC]", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DetailCell> row;
    Pattern2Cells(c.layout, *c.base, other, row);
    EXPECT_EQ(Shown(row), c.want);
  }
}

TEST(DetailRowTitles, NumbersFromOneOrNone) {
  EXPECT_EQ(SjisToUtf8(Pattern1RowTitle(Sjis("売上.csv:"), -1)), "売上.csv:(なし)");
  EXPECT_EQ(SjisToUtf8(Pattern1RowTitle("a.csv:", 4)), "a.csv:(00000005)");
  EXPECT_EQ(SjisToUtf8(Pattern2RowTitle(-1, 9)), "なし->00000010");
  EXPECT_EQ(SjisToUtf8(Pattern2RowTitle(0, -1)), "00000001->なし");
}

TEST(DetailLayout, ReadsTheColumnLists) {
  CAppOptions o;
  o.KEYCOL = "2,1";
  o.DATACOL = "3";
  DetailLayout l = DetailLayout::FromOptions(o);
  EXPECT_FALSE(l.allColumns);
  EXPECT_EQ(l.keys, (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(l.compares, (std::vector<std::int32_t>{3}));
  ResetColumnChoice(o);
  l = DetailLayout::FromOptions(o);
  EXPECT_TRUE(l.allColumns);
  EXPECT_TRUE(l.keys.empty());
}

}  // namespace
}  // namespace tabulon

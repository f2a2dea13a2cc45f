/*
 * Checks how a file's columns are listed as numbered entries, how a choice among those entries
 * becomes column texts, and how header names in such a text turn into column numbers. Most tests
 * write a small Shift-JIS file, load it through the real loader and then ask about the loaded
 * file. Expected texts are written in UTF-8, so inputs pass through Sjis and results come back
 * through SjisToUtf8 before comparing.
 */
#include "core/column_choice.h"

#include <gtest/gtest.h>

#include "core/codec.h"
#include "support/fakes.h"

namespace tabulon {
namespace {

class ColumnChoiceTest : public test::TempDirTest {
 protected:
  // LOADCLEAR is off because a load with it on resets the column order and the column texts.
  // ASSERT_EQ leaves only this helper, so a test goes on after a failed load.
  void LoadCsv(const std::string& utf8, int onMemory = 1) {
    file.path = Write("f.csv", Sjis(utf8));
    file.kind = 1;
    options.ONMEMORY = onMemory;
    options.LOADCLEAR = 0;
    LoadContext ctx{options, messages};
    ASSERT_EQ(Load(1, file, true, ctx), 1);
  }
  // Takes the record number counted from 1, so record 1 of a file with a header is the header
  // itself.
  std::vector<std::string> Texts(std::int32_t record) {
    std::vector<std::string> out;
    for (const ColumnEntry& e : SampleColumns(file, record)) out.push_back(SjisToUtf8(ColumnEntryText(e)));
    return out;
  }
  CAppOptions options;
  test::RecordingMessages messages;
  CDataFile file;
};

TEST_F(ColumnChoiceTest, EntriesFollowTheStoredOrder) {
  LoadCsv("a,b,c\nx\n");
  struct Case {
    std::vector<std::int32_t> order;
    std::int32_t record;
    std::vector<std::string> want;
  };
  // A list has as many entries as the file has columns, here three. The order {1, 9, 2, 3}
  // therefore stops after 1, 9 and 2, and {0, 2} is filled up with 1, the first column it lacks,
  // leaving no room for 3.
  const Case cases[] = {
      {{}, 1, {"1  :【a】", "2  :【b】", "3  :【c】"}},
      {{3, 1, 2}, 1, {"3  :【c】", "1  :【a】", "2  :【b】"}},
      {{}, 2, {"1  :【x】", "2  :【】", "3  :【】"}},       // a short record: empty values
      {{3}, 1, {"3  :【c】", "1  :【a】", "2  :【b】"}},    // a short order: the rest in natural order
      {{0, 2}, 1, {"0  :【】", "2  :【b】", "1  :【a】"}},  // an entry 0 names no field
      {{1, 9, 2, 3}, 1, {"1  :【a】", "9  :【】", "2  :【b】"}},
      {{}, 3, {}},  // no such record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.order) + " record " + std::to_string(c.record));
    file.columnOrder = c.order;
    EXPECT_EQ(Texts(c.record), c.want);
  }
  // The column number is read back from the text before the colon, where numbers are padded to
  // three places.
  EXPECT_EQ(ColumnEntrySource(Sjis("12 :【x】")), 12);
}

TEST_F(ColumnChoiceTest, SelectionFromColumnTexts) {
  struct Case {
    std::string text;
    bool all;
    std::vector<int> want;
  };
  // Texts count columns from 1 and entries count from 0. With four entries "1,,0,9,3" gives {0,
  // 2}: the empty part, 0 and 9 are skipped. The flag decides whether 全項目 selects the whole list
  // or nothing.
  const Case cases[] = {
      {"全項目", true, {0, 1, 2, 3}}, {"全項目", false, {}}, {"2,4", true, {1, 3}}, {"", true, {}},
      {"1,,0,9,3", true, {0, 2}},     {"x", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SelectedEntries(Sjis(c.text), 4, c.all), c.want);
  }
}

TEST(BuildColumnTexts, StoresOrRefuses) {
  struct Case {
    std::vector<int> keys, compares;
    int count;
    std::int32_t a, b;
    std::string key, compare, refusal;
  };
  // Chosen entries come out counted from 1 and in ascending order, so {2, 0} becomes "1,3". In the
  // refused rows entry 3 is column 4, one more than the smaller file's three columns, and the
  // message names that file.
  const Case cases[] = {
      {{0, 1, 2}, {1}, 3, 3, 3, "全項目", "全項目", ""},  // every key entry: all columns
      {{2, 0}, {}, 3, 3, 3, "1,3", "", ""},
      {{0}, {2, 1}, 3, 3, 3, "1", "2,3", ""},
      {{}, {1}, 3, 3, 3, "old", "old", "キー項目は１個以上選択して下さい。"},
      {{3}, {}, 5, 5, 3, "old", "old", "キー項目がファイルＢの項目数を超えています。"},
      {{3}, {}, 5, 3, 5, "old", "old", "キー項目がファイルＡの項目数を超えています。"},
      {{0}, {4}, 5, 5, 3, "old", "old", "比較項目がファイルＢの項目数を超えています。"},
      {{0}, {4}, 5, 3, 5, "old", "old", "比較項目がファイルＡの項目数を超えています。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    // Starting from "old" shows that a refusal leaves both texts as they were.
    std::string key = "old", compare = "old";
    const std::optional<std::string> refusal = BuildColumnTexts(c.keys, c.compares, c.count, c.a, c.b, key, compare);
    EXPECT_EQ(refusal ? SjisToUtf8(*refusal) : "", c.refusal);
    EXPECT_EQ(SjisToUtf8(key), c.key);
    EXPECT_EQ(SjisToUtf8(compare), c.compare);
  }
}

TEST_F(ColumnChoiceTest, HeaderNamesAreEntriesAndStandForColumns) {
  options.HEADER = options.CSVQUOTE = 1;
  LoadCsv("商品コード,\"支,店\",,名,名\n1,2,3,4,5\n");
  EXPECT_EQ(Texts(1),
            (std::vector<std::string>{"1  :【商品コード】", "2  :【支,店】", "3  :【】", "4  :【名】", "5  :【名】"}));
  EXPECT_EQ(Texts(2)[1], "2  :【2】");
  CDataFile other;
  other.path = Write("g.csv", Sjis("名,支,店,商品コード\n1,2,3\n"));
  other.kind = 1;
  LoadContext ctx{options, messages};
  ASSERT_EQ(Load(2, other, true, ctx), 1);
  struct Case {
    const char* text;
    const char* numbers;  // nullptr: refused with the message that follows
    const char* refusal;
  };
  // A name must resolve to one position shared by both files: 商品コード is column 1 in A and column 4
  // in B. Plain numbers pass through unchanged.
  const Case cases[] = {
      {"商品コード", nullptr, "項目名 商品コード の位置がファイルＡ（1列目）とファイルＢ（4列目）で違います。"},
      {"3,1", "3,1", nullptr},
      {"品番", nullptr, "項目名 品番 はファイルAにありません（項目名：商品コード,支,店,,名,名）。"},
      // A quoted name is one name; B has "支" and "店" as names of their own.
      {"支,店", nullptr, "項目名 支 はファイルAにありません"},
      // A's third name is empty; B has no empty name.
      {"", nullptr, "項目名  はファイルBにありません（項目名：名,支,店,商品コード）。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string numbers = "unchanged";
    const std::optional<std::string> refusal = ResolveColumnNames(Sjis(c.text), file, other, numbers);
    if (c.numbers) {
      EXPECT_FALSE(refusal.has_value());
      EXPECT_EQ(numbers, c.numbers);
    } else {
      ASSERT_TRUE(refusal.has_value());
      // Searches for a part of the message, since one row gives only its beginning.
      EXPECT_NE(SjisToUtf8(*refusal).find(c.refusal), std::string::npos) << SjisToUtf8(*refusal);
    }
  }
  // A has 名 twice (columns 4 and 5): which one is meant cannot be told.
  std::string numbers;
  std::optional<std::string> refusal = ResolveColumnNames(Sjis("名"), file, other, numbers);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_NE(SjisToUtf8(*refusal).find("項目名 名 はファイルAに複数あります。"), std::string::npos)
      << SjisToUtf8(*refusal);
  // The same file on both sides: every name, in the order given.
  ASSERT_FALSE(ResolveColumnNames(Sjis("3,商品コード"), file, file, numbers).has_value());
  // Numbers and names may be mixed in one text; 商品コード is column 1, hence "3,1".
  EXPECT_EQ(numbers, "3,1");
}

}  // namespace
}  // namespace tabulon

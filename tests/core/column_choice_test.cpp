#include "core/column_choice.h"

#include <gtest/gtest.h>

#include "core/codec.h"
#include "support/fakes.h"

namespace tabulon {
namespace {

class ColumnChoiceTest : public test::TempDirTest {
 protected:
  void LoadCsv(const std::string& utf8, int onMemory = 1) {
    file.path = Write("f.csv", Sjis(utf8));
    file.kind = 1;
    options.ONMEMORY = onMemory;
    options.LOADCLEAR = 0;
    LoadContext ctx{options, messages};
    ASSERT_EQ(Load(1, file, true, ctx), 1);
  }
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
  EXPECT_EQ(ColumnEntrySource(Sjis("12 :【x】")), 12);
}

TEST_F(ColumnChoiceTest, SelectionFromColumnTexts) {
  struct Case {
    std::string text;
    bool all;
    std::vector<int> want;
  };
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
    std::string key = "old", compare = "old";
    const std::optional<std::string> refusal = BuildColumnTexts(c.keys, c.compares, c.count, c.a, c.b, key, compare);
    EXPECT_EQ(refusal ? SjisToUtf8(*refusal) : "", c.refusal);
    EXPECT_EQ(SjisToUtf8(key), c.key);
    EXPECT_EQ(SjisToUtf8(compare), c.compare);
  }
}

}  // namespace
}  // namespace tabulon

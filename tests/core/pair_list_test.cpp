// Reading the record numbers back out of report lines.
#include "core/pair_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/codec.h"

namespace tabulon {
namespace {

TEST(PairListTest, ScansTheNumbersAsTheReportWroteThem) {
  const struct {
    const char* line;
    bool qualifies;
    std::int32_t first, second;
  } cases[] = {
      {"差異(00000012):(00000034)\t[K]\t<x>", true, 12, 34},
      {"一致(00000001):(00000002)", true, 1, 2},
      {"差異(00000012):(なし)\t[K2200]\t<なし>", true, 12, -1},
      {"差異(なし):(00000003)", true, -1, -1},  // the scan stops at the first failure
      {"差異( 12):(\t+7)", true, 12, 7},        // blanks skipped, a sign read
      {"差異(-0000005):(00000001)", true, -5, 1},
      {"差異(123456789):(00000001)", true, 12345678, -1},  // eight digits at most
      {"差異(00000012)", true, 12, -1},
      {"差異(", true, -1, -1},
      {"差異(00000001) (00000002)", true, 1, -1},
      {"差異 (00000001):(00000002)", false, -1, -1},
      {"# 差異(00000001):(00000002)", false, -1, -1},
      {"相違(00000001):(00000002)", false, -1, -1},
      {"", false, -1, -1},
  };
  for (const auto& c : cases) {
    std::int32_t first = 99, second = 99;
    EXPECT_EQ(ScanPairLine(Sjis(c.line), first, second), c.qualifies) << c.line;
    EXPECT_EQ(first, c.first) << c.line;
    EXPECT_EQ(second, c.second) << c.line;
  }
}

TEST(PairListTest, AgreesWithTheCLibraryScanOnRandomLines) {
  // The plain rule: sscanf with the report's own format on a NUL-terminated copy.
  const std::string prefix = Sjis("差異(");
  const std::string format = prefix + "%08d):(%08d)";
  const char pieces[] = "0123456789 +-():\t\n\x82\xa0x";
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  for (int i = 0; i < 100000; ++i) {
    std::string line = prefix;
    const int length = static_cast<int>(next() % 24);
    for (int j = 0; j < length; ++j) line += pieces[next() % (sizeof pieces - 1)];
    int first = -1, second = -1;
    std::sscanf(line.c_str(), format.c_str(), &first, &second);
    std::int32_t a = 0, b = 0;
    ASSERT_TRUE(ScanPairLine(line, a, b));
    ASSERT_EQ(a, first) << line;
    ASSERT_EQ(b, second) << line;
  }
}

TEST(PairListTest, NumbersOutsideTheFilesGiveNoRecord) {
  RecordPairs pairs;
  EXPECT_TRUE(AddPairLine(Sjis("差異(00000012):(なし)"), 20, 20, pairs));
  EXPECT_TRUE(AddPairLine(Sjis("差異(00000000):(00000003)"), 20, 20, pairs));
  EXPECT_TRUE(AddPairLine(Sjis("一致(00000021):(00000020)"), 20, 20, pairs));
  EXPECT_FALSE(AddPairLine(Sjis("# 出力 3 件"), 20, 20, pairs));
  // Only the start of a long line matters; a line past 4095 bytes still counts.
  EXPECT_TRUE(AddPairLine(Sjis("一致(00000001):(00000002)") + std::string(5000, 'x'), 20, 20, pairs));
  EXPECT_EQ(pairs.base, (std::vector<std::int32_t>{11, -1, -1, 0}));
  EXPECT_EQ(pairs.other, (std::vector<std::int32_t>{-1, 2, 19, 1}));
}

}  // namespace
}  // namespace tabulon

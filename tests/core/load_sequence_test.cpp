#include "core/load_sequence.h"

#include <gtest/gtest.h>

#include "core/codec.h"
#include "support/fakes.h"

namespace tabulon {
namespace {

using test::RecordingMessages;
using test::RecordingWindow;

class LoadPairTest : public test::TempDirTest {
 protected:
  // Loads the pair with KEYCOL "1" and DATACOL "2" set beforehand; failed sides are
  // noted in order.
  PairLoad Run(const std::string& a, const std::string& b, std::int32_t loadClear) {
    fileA.path = a;
    fileB.path = b;
    options.LOADCLEAR = loadClear;
    options.KEYCOL = "1";
    options.DATACOL = "2";
    LoadContext ctx{options, messages, &window};
    return LoadPair(fileA, fileB, ctx, [this](Side side, const CDataFile& file) {
      failed.push_back(side);
      EXPECT_EQ(&file, side == Side::A ? &fileA : &fileB);
    });
  }
  CAppOptions options;
  CDataFile fileA, fileB;
  RecordingMessages messages;
  RecordingWindow window;
  std::vector<Side> failed;
};

// Regular files load at once, anything else one after the other; either way the
// window hears of A before B, failures come in order, and LOADCLEAR resets the
// column choice where a file loaded.
TEST_F(LoadPairTest, ReportsInOrderAndResetsColumnsWhereOneLoaded) {
  const std::string a = Write("a.csv", "k,1\nm,2\n"), b = Write("b.csv", "k,1\n");
  const std::string missing = Path("missing.csv"), device = "/dev/null";
  struct Case {
    const char* name;
    std::string a, b;
    std::int32_t loadClear;
    LoadOutcome wantA, wantB;
    std::vector<int> shown;  // sides the window was told of, in order
    std::vector<Side> failed;
    bool reset;  // the column choice is all columns afterwards
  };
  const Case cases[] = {
      {"both regular, LOADCLEAR", a, b, 1, LoadOutcome::Loaded, LoadOutcome::Loaded, {1, 2}, {}, true},
      {"both regular, no LOADCLEAR", a, b, 0, LoadOutcome::Loaded, LoadOutcome::Loaded, {1, 2}, {}, false},
      {"A missing", missing, b, 1, LoadOutcome::Failed, LoadOutcome::Loaded, {2}, {Side::A}, true},
      {"both missing", missing, missing, 1, LoadOutcome::Failed, LoadOutcome::Failed, {}, {Side::A, Side::B}, false},
      {"A a device: in order", device, b, 1, LoadOutcome::Loaded, LoadOutcome::Loaded, {1, 2}, {}, true},
      {"B a device, A missing", missing, device, 0, LoadOutcome::Failed, LoadOutcome::Loaded, {2}, {Side::A}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window = {};
    failed.clear();
    const PairLoad result = Run(c.a, c.b, c.loadClear);
    EXPECT_EQ(result.a, c.wantA);
    EXPECT_EQ(result.b, c.wantB);
    std::vector<int> shown;
    for (const RecordingWindow::Loaded& l : window.loaded) shown.push_back(l.which);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(failed, c.failed);
    EXPECT_EQ(options.KEYCOL == AllColumnsText() && options.DATACOL == AllColumnsText(), c.reset);
    if (c.reset) {
      ASSERT_FALSE(window.columnTexts.empty());
      EXPECT_EQ(window.columnTexts.back(), std::make_pair(std::string("全項目"), std::string("全項目")));
    }
    EXPECT_EQ(window.waits, window.waitEnds);
  }
}

// The record counts the window hears are each file's own, not swapped by the
// threads the loads ran on.
TEST_F(LoadPairTest, EachSideShowsItsOwnCounts) {
  const PairLoad result = Run(Write("a.csv", "k,1,x\nm,2,y\nn,3,z\n"), Write("b.csv", "k,1\n"), 0);
  ASSERT_EQ(result.a, LoadOutcome::Loaded);
  ASSERT_EQ(result.b, LoadOutcome::Loaded);
  ASSERT_EQ(window.loaded.size(), 2u);
  EXPECT_EQ(window.loaded[0].name, "a.csv");
  EXPECT_EQ(window.loaded[0].records, 3);
  EXPECT_EQ(window.loaded[0].columns, 3);
  EXPECT_EQ(window.loaded[1].name, "b.csv");
  EXPECT_EQ(window.loaded[1].records, 1);
  EXPECT_EQ(window.loaded[1].columns, 2);
  EXPECT_EQ(options.KEYCOL, "1");
}

// A load tells the window how far it got, reading and then splitting, and the
// window can call it off at any of those calls: the file is then declined and
// holds nothing, and in a pair loaded at once the other file stops as well.
TEST_F(LoadPairTest, ALoadShowsItsProgressAndCanBeCalledOff) {
  std::string text;
  for (int i = 0; i < 600000; ++i) text += "k" + std::to_string(i) + ",\"v\"\n";
  const std::string a = Write("big-a.csv", text), b = Write("big-b.csv", text);
  for (const bool quoted : {false, true}) {
    options.CSVQUOTE = quoted ? 1 : 0;
    // Let to finish: calls from the reading (done up to half) and the splitting,
    // never going back, never past all.
    window.progress.clear();
    window.stopAt = 0;
    LoadContext ctx{options, messages, &window};
    fileA.path = a;
    ASSERT_EQ(LoadSide(Side::A, fileA, true, ctx), LoadOutcome::Loaded);
    EXPECT_EQ(fileA.recordCount, 600000);
    ASSERT_GE(window.progress.size(), 3u);
    std::uint64_t last = 0;
    for (const auto& p : window.progress) {
      EXPECT_EQ(p.path, a);
      EXPECT_EQ(p.all, text.size());
      EXPECT_GE(p.done, last);
      EXPECT_LE(p.done, p.all);
      last = p.done;
    }
    EXPECT_GT(last, text.size() / 2);  // the splitting was told too
    // Called off at the first call (while reading), and at the first of the
    // splitting (past half): declined, nothing kept, nothing asked after.
    for (const bool whileSplitting : {false, true}) {
      window.progress.clear();
      window.stopAt = whileSplitting ? 0 : 1;
      window.stopPast = whileSplitting ? text.size() / 2 : UINT64_MAX;
      fileA.path = a;
      EXPECT_EQ(LoadSide(Side::A, fileA, true, ctx), LoadOutcome::Declined) << quoted << " " << whileSplitting;
      EXPECT_EQ(fileA.recordCount, 0);
      EXPECT_EQ(fileA.KeptCount(), 0u);
      ASSERT_FALSE(window.progress.empty());
      EXPECT_EQ(window.progress.back().done > text.size() / 2, whileSplitting);
      for (std::size_t i = 0; i + 1 < window.progress.size(); ++i) EXPECT_LE(window.progress[i].done, text.size() / 2);
    }
    window.stopPast = UINT64_MAX;
    // A pair at once: A's load is asked (on this thread), and B stops with it
    // unless it was done before (then it is whole): never half a file.
    window.progress.clear();
    window.stopAt = 1;
    const PairLoad pair = Run(a, b, 0);
    EXPECT_EQ(pair.a, LoadOutcome::Declined);
    EXPECT_EQ(fileA.KeptCount(), 0u);
    if (pair.b == LoadOutcome::Loaded)
      EXPECT_EQ(fileB.recordCount, 600000);
    else
      EXPECT_EQ(fileB.KeptCount(), 0u);
    EXPECT_NE(pair.b, LoadOutcome::Failed);
    for (const auto& p : window.progress) EXPECT_EQ(p.path, a);
    window.stopAt = 0;
  }
  options.CSVQUOTE = 0;
}

TEST(ClampDirection, OnlyThreeDirectionsExist) {
  EXPECT_EQ(ClampDirection(0), Direction::AToB);
  EXPECT_EQ(ClampDirection(1), Direction::BToA);
  EXPECT_EQ(ClampDirection(2), Direction::BothWays);
  for (const std::int32_t stored : {-1, 3, 255, INT32_MIN, INT32_MAX})
    EXPECT_EQ(ClampDirection(stored), Direction::AToB);
}

}  // namespace
}  // namespace tabulon

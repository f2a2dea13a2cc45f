#include "core/kept_spans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tabulon {
namespace {

using Span = CKeptSpans::Span;

void ExpectSame(const CKeptSpans& kept, const std::vector<Span>& want, const std::string& where) {
  ASSERT_EQ(kept.size(), want.size()) << where;
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(kept[i].offset, want[i].offset) << where << ", record " << i;
    ASSERT_EQ(kept[i].length, want[i].length) << where << ", record " << i;
  }
}

// Every compact form must hand back exactly the spans it was given, whatever
// they are: the plain list of spans is the reference. The gaps between records
// are mostly line ends, sometimes none or longer; now and then a record is
// huge or starts far out, which turns the list over to a wider form mid-way.
TEST(KeptSpans, HandsBackEverySpanThroughEveryTurnOfForm) {
  std::mt19937_64 rng(11);
  for (int round = 0; round < 400; ++round) {
    const std::size_t n = std::uniform_int_distribution<std::size_t>(0, round % 20 == 0 ? 50000 : 200)(rng);
    // How likely each kind of oddity is in this round; zero in many rounds, so
    // that plenty of lists stay in the four-byte form to the end.
    const int oddGap = static_cast<int>(rng() % 4) * 3, farStart = static_cast<int>(rng() % 3),
              hugeRecord = static_cast<int>(rng() % 3);
    CKeptSpans kept;
    if (rng() % 2) {
      ASSERT_TRUE(kept.reserve(n));
    }
    std::vector<Span> want;
    std::uint64_t at = rng() % 4 == 0 ? (std::uint64_t{1} << 30) - 40 : rng() % 5;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t length = 1 + rng() % (rng() % 8 == 0 ? 5000 : 80);
      if (rng() % 10000 < static_cast<unsigned>(hugeRecord)) length = (std::uint64_t{1} << 24) + rng() % 3 - 1;
      kept.push_back(at, length);
      want.push_back({at, length});
      at += length;
      const unsigned pick = rng() % 100;
      at += pick < static_cast<unsigned>(oddGap) ? 3 + rng() % 6 : pick % 3;  // 0, 1 or 2 mostly
      if (rng() % 10000 < static_cast<unsigned>(farStart))
        at += rng() % 2 ? (std::uint64_t{1} << 30) : (std::uint64_t{1} << 40);
    }
    ExpectSame(kept, want, "round " + std::to_string(round));
    kept.release();
    EXPECT_EQ(kept.size(), 0u);
    // Reused after release: the four-byte form again.
    kept.push_back(7, 3);
    kept.push_back(11, 2);
    ExpectSame(kept, {{7, 3}, {11, 2}}, "reused, round " + std::to_string(round));
  }
}

TEST(KeptSpans, EdgesOfTheFourByteForm) {
  const std::uint64_t limit = std::uint64_t{1} << 30;
  struct Case {
    const char* name;
    std::vector<Span> spans;
  };
  const Case cases[] = {
      {"one record", {{0, 5}}},
      {"records back to back", {{0, 5}, {5, 1}, {6, 9}}},
      {"gaps of every size the form holds", {{0, 5}, {5, 1}, {7, 1}, {10, 1}, {14, 2}}},
      {"a gap one past them", {{0, 5}, {9, 1}, {10, 1}}},
      {"ending right at its limit", {{0, 5}, {6, limit - 7}}},
      {"ending at its limit", {{0, 5}, {6, limit - 6}, {limit + 1, 3}}},
      {"starting past its limit", {{limit + 2, 1}, {limit + 4, 1}}},
      {"a record too long for packing", {{0, 5}, {6, std::uint64_t{1} << 24}, {(std::uint64_t{1} << 24) + 7, 2}}},
      {"a start past a terabyte", {{0, 5}, {std::uint64_t{1} << 40, 2}, {(std::uint64_t{1} << 40) + 3, 2}}},
      {"a record that starts before the last ended", {{10, 5}, {12, 1}, {14, 1}}},
  };
  for (const Case& c : cases) {
    CKeptSpans kept;
    for (const Span& s : c.spans) kept.push_back(s.offset, s.length);
    ExpectSame(kept, c.spans, c.name);
  }
}

}  // namespace
}  // namespace tabulon

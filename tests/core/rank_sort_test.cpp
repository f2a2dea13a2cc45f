#include "core/rank_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tabulon {
namespace {

// The middle-pivot quicksort as first described: each part sorted in turn, the
// left one first.
void Reference(std::vector<Ranked>& t, long lo, long hi) {
  if (lo >= hi) return;
  const std::uint32_t pivot = t[static_cast<std::size_t>((lo + hi) / 2)].rank;
  long i = lo, j = hi;
  do {
    while (t[static_cast<std::size_t>(i)].rank < pivot) ++i;
    while (t[static_cast<std::size_t>(j)].rank > pivot) --j;
    if (i <= j) {
      std::swap(t[static_cast<std::size_t>(i)], t[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  Reference(t, lo, j);
  Reference(t, i, hi);
}

std::vector<Ranked> FromRanks(const std::vector<std::uint32_t>& ranks) {
  std::vector<Ranked> t;
  for (std::size_t i = 0; i < ranks.size(); ++i) t.push_back({ranks[i], static_cast<std::uint32_t>(i)});
  return t;
}

std::vector<Ranked> Referenced(const std::vector<std::uint32_t>& ranks) {
  std::vector<Ranked> t = FromRanks(ranks);
  Reference(t, 0, static_cast<long>(t.size()) - 1);
  return t;
}

bool Same(const std::vector<Ranked>& a, const std::vector<Ranked>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Ranked& x, const Ranked& y) {
           return x.rank == y.rank && x.position == y.position;
         });
}

// Orders that business files take and that the quicksort finds hard: ranks in
// runs, repeated, turned round, and at random.
std::vector<std::uint32_t> Ranks(int pattern, std::size_t n, std::mt19937& rng) {
  std::vector<std::uint32_t> r(n);
  const std::uint32_t m = static_cast<std::uint32_t>(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t k = static_cast<std::uint32_t>(i);
    switch (pattern) {
      case 0:
        r[i] = static_cast<std::uint32_t>(rng() % (1 + rng() % m));
        break;  // random, some repeated
      case 1:
        r[i] = k;
        break;  // sorted
      case 2:
        r[i] = m - k;
        break;  // reversed
      case 3:
        r[i] = 7;
        break;  // all equal
      case 4:
        r[i] = k % ((m + 1) / 2);
        break;  // the same list twice
      case 5:
        r[i] = k < m * 9 / 10 ? k : k - m * 9 / 10;
        break;  // its head again at the end
      case 6:
        r[i] = k < m / 2 ? k : m - k;
        break;  // organ pipe, each rank twice
      case 7:
        r[i] = k % (1 + m / 5);
        break;  // five and more runs
      case 8:
        r[i] = k / 3;
        break;  // sorted, each rank thrice
      default:
        r[i] = static_cast<std::uint32_t>(rng() % 4);
        break;  // few ranks
    }
  }
  if (pattern == 0 && n > 2 && rng() % 2) std::sort(r.begin(), r.begin() + static_cast<long>(rng() % n));
  return r;
}

TEST(RankQuickSort, TheScannedSortLeavesTheQuicksortsOwnOrder) {
  std::mt19937 rng(41);
  // Sizes at and around the scans' blocks and the tree's widths, then any.
  std::vector<std::size_t> sizes = {1, 2, 3, 15, 16, 17, 31, 32, 33, 47, 255, 256, 257, 4095, 4096, 4097};
  for (int round = 0; round < 300; ++round) sizes.push_back(1 + rng() % 2500);
  for (const std::size_t n : sizes) {
    for (int pattern = 0; pattern < 10; ++pattern) {
      SCOPED_TRACE("n " + std::to_string(n) + ", pattern " + std::to_string(pattern));
      const std::vector<std::uint32_t> ranks = Ranks(pattern, n, rng);
      std::vector<Ranked> t = FromRanks(ranks);
      RankQuickSortScanned(t);
      ASSERT_TRUE(Same(t, Referenced(ranks)));
    }
  }
}

TEST(RankQuickSort, LargeRandomTablesSplitOnTwoThreadsInTheSameOrder) {
  // Large enough for the first split to go to two threads, each with its own tree.
  std::mt19937 rng(43);
  for (const std::size_t n : {40000u, 65537u}) {
    for (const int pattern : {0, 9}) {
      const std::vector<std::uint32_t> ranks = Ranks(pattern, n, rng);
      const std::vector<Ranked> want = Referenced(ranks);
      for (const bool scanned : {false, true}) {
        SCOPED_TRACE(std::string(scanned ? "scanned" : "plain first") + ", pattern " + std::to_string(pattern));
        std::vector<Ranked> t = FromRanks(ranks);
        scanned ? RankQuickSortScanned(t) : RankQuickSort(t);
        ASSERT_TRUE(Same(t, want));
      }
    }
  }
}

TEST(RankQuickSort, OrdersThePlainSortGivesUpOnEndTheSame) {
  // The plain walk over these takes time with the square of the table; the sort
  // gives up on it, starts again from the first order and scans from the tree.
  std::mt19937 rng(47);
  for (const int pattern : {4, 5, 6}) {
    SCOPED_TRACE("pattern " + std::to_string(pattern));
    const std::vector<std::uint32_t> ranks = Ranks(pattern, 30000, rng);
    std::vector<Ranked> t = FromRanks(ranks);
    RankQuickSort(t);
    ASSERT_TRUE(Same(t, Referenced(ranks)));
  }
}

TEST(RankQuickSort, AMillionEntriesOfTheSameListTwiceSortQuickly) {
  // Minutes for the plain walk; the whole table, split on two threads.
  std::mt19937 rng(53);
  const std::vector<std::uint32_t> ranks = Ranks(4, 1000000, rng);
  std::vector<Ranked> t = FromRanks(ranks), scanned = FromRanks(ranks);
  RankQuickSort(t);
  RankQuickSortScanned(scanned);
  ASSERT_TRUE(Same(t, scanned));
  for (std::size_t i = 1; i < t.size(); ++i) ASSERT_LE(t[i - 1].rank, t[i].rank);
}

}  // namespace
}  // namespace tabulon

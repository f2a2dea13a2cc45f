#include "core/rank_sort.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <limits>
#include <utility>

#include "core/two_cores.h"

namespace tabulon {

namespace {

// A first split whose smaller part has kTwoThreadSort / 8 entries or more, and an
// eighth of the whole at least, is sorted on two threads.
bool ShareSplit(bool share, std::int64_t lo, std::int64_t hi, std::int64_t i, std::int64_t j) {
  const std::int64_t smaller = std::min(j - lo, hi - i);
  return share && smaller >= kTwoThreadSort / 8 && smaller * 8 >= hi - lo;
}

// The plain sort, which gives up once the partitions it has walked add up to
// its budget: a multiple of n log n that the orders it handles well stay far
// below.
class PlainSort {
 public:
  PlainSort(std::vector<Ranked>& t, std::int64_t budget) : m_t(t), m_left(budget) {}
  bool GaveUp() const { return m_over.load(); }

  void Sort(std::int64_t lo, std::int64_t hi, bool share) {
    std::vector<Ranked>& t = m_t;
    while (lo < hi) {
      // Small partitions cost little however many there are; the count is kept
      // for the large ones, where the time goes.
      const std::int64_t size = hi - lo + 1;
      if (size >= kCounted) {
        if (m_over.load(std::memory_order_relaxed)) return;
        if (m_left.fetch_sub(size, std::memory_order_relaxed) < size) {
          m_over.store(true);
          return;
        }
      }
      const std::uint32_t pivot = t[static_cast<std::size_t>((lo + hi) / 2)].rank;
      std::int64_t i = lo, j = hi;
      do {
        while (t[static_cast<std::size_t>(i)].rank < pivot) ++i;
        while (t[static_cast<std::size_t>(j)].rank > pivot) --j;
        if (i <= j) {
          if (i != j) std::swap(t[static_cast<std::size_t>(i)], t[static_cast<std::size_t>(j)]);
          ++i;
          --j;
        }
      } while (i <= j);
      // The two parts do not overlap, so sorting them in either order, or both at
      // once, gives the same table; recursing into the smaller keeps the stack
      // shallow.
      if (ShareSplit(share, lo, hi, i, j) && RunAside([&] { Sort(i, hi, false); }, [&] { Sort(lo, j, false); })) return;
      if (j - lo < hi - i) {
        if (lo < j) Sort(lo, j, false);
        lo = i;
      } else {
        if (i < hi) Sort(i, hi, false);
        hi = j;
      }
    }
  }

 private:
  static constexpr std::int64_t kCounted = 256;
  std::vector<Ranked>& m_t;
  std::atomic<std::int64_t> m_left;
  std::atomic<bool> m_over{false};
};

// A partition's scans over t[lo .. hi]: the first place from i on whose rank is
// at least the pivot, and the last place up to j whose rank is at most it. The
// ranks are kept as the minimum and maximum of each block of sixteen, in a
// binary tree over the blocks; a scan checks the rest of its own block, then
// finds the next block that holds an answer through the tree.
class Scans {
 public:
  Scans(const std::vector<Ranked>& t, std::int64_t lo, std::int64_t hi)
      : m_t(t),
        m_lo(lo),
        m_hi(hi),
        m_blocks((hi - lo) / kBlock + 1),
        m_leaves(std::bit_ceil(static_cast<std::size_t>(m_blocks))) {
    m_max.assign(2 * m_leaves, 0);
    m_min.assign(2 * m_leaves, std::numeric_limits<std::uint32_t>::max());
    for (std::int64_t b = 0; b < m_blocks; ++b) SetLeaf(b);
    for (std::size_t v = m_leaves - 1; v >= 1; --v) Join(v);
  }

  std::int64_t NextAtLeast(std::int64_t i, std::uint32_t pivot) const {
    std::int64_t b = (i - m_lo) / kBlock;
    for (std::int64_t k = i, end = BlockEnd(b); k <= end; ++k)
      if (Rank(k) >= pivot) return k;
    if (b + 1 >= m_blocks) return m_hi + 1;
    std::size_t v = m_leaves + static_cast<std::size_t>(b + 1);
    while (m_max[v] < pivot) {
      while (v & 1) v >>= 1;  // a right child: its parent's next sibling comes next
      if (v == 0) return m_hi + 1;
      ++v;
    }
    while (v < m_leaves) {
      v *= 2;
      if (m_max[v] < pivot) ++v;
    }
    b = static_cast<std::int64_t>(v - m_leaves);
    for (std::int64_t k = BlockStart(b), end = BlockEnd(b); k <= end; ++k)
      if (Rank(k) >= pivot) return k;
    return m_hi + 1;
  }

  std::int64_t PrevAtMost(std::int64_t j, std::uint32_t pivot) const {
    std::int64_t b = (j - m_lo) / kBlock;
    for (std::int64_t k = j, start = BlockStart(b); k >= start; --k)
      if (Rank(k) <= pivot) return k;
    if (b == 0) return m_lo - 1;
    std::size_t v = m_leaves + static_cast<std::size_t>(b - 1);
    while (m_min[v] > pivot) {
      while (!(v & 1)) v >>= 1;  // a left child: its parent's previous sibling comes next
      if (v == 1) return m_lo - 1;
      --v;
    }
    while (v < m_leaves) {
      v = 2 * v + 1;
      if (m_min[v] > pivot) --v;
    }
    b = static_cast<std::int64_t>(v - m_leaves);
    for (std::int64_t k = BlockEnd(b), start = BlockStart(b); k >= start; --k)
      if (Rank(k) <= pivot) return k;
    return m_lo - 1;
  }

  // t[k] has changed.
  void Changed(std::int64_t k) {
    const std::int64_t b = (k - m_lo) / kBlock;
    SetLeaf(b);
    for (std::size_t v = (m_leaves + static_cast<std::size_t>(b)) / 2; v >= 1; v /= 2) Join(v);
  }

 private:
  static constexpr std::int64_t kBlock = 16;
  std::uint32_t Rank(std::int64_t k) const { return m_t[static_cast<std::size_t>(k)].rank; }
  std::int64_t BlockStart(std::int64_t b) const { return m_lo + b * kBlock; }
  std::int64_t BlockEnd(std::int64_t b) const { return std::min(m_hi, m_lo + (b + 1) * kBlock - 1); }
  void SetLeaf(std::int64_t b) {
    std::uint32_t most = 0, least = std::numeric_limits<std::uint32_t>::max();
    for (std::int64_t k = BlockStart(b), end = BlockEnd(b); k <= end; ++k) {
      most = std::max(most, Rank(k));
      least = std::min(least, Rank(k));
    }
    const std::size_t v = m_leaves + static_cast<std::size_t>(b);
    m_max[v] = most;
    m_min[v] = least;
  }
  void Join(std::size_t v) {
    m_max[v] = std::max(m_max[2 * v], m_max[2 * v + 1]);
    m_min[v] = std::min(m_min[2 * v], m_min[2 * v + 1]);
  }

  const std::vector<Ranked>& m_t;
  std::int64_t m_lo, m_hi, m_blocks;
  std::size_t m_leaves;                     // a power of two, at least the number of blocks
  std::vector<std::uint32_t> m_max, m_min;  // heap order: node v's children are 2v and 2v + 1
};

// The sort of PlainSort, its scans from the tree: the same swaps, the same splits.
void SortScanned(std::vector<Ranked>& t, Scans& scans, std::int64_t lo, std::int64_t hi, bool share) {
  while (lo < hi) {
    const std::uint32_t pivot = t[static_cast<std::size_t>((lo + hi) / 2)].rank;
    std::int64_t i = lo, j = hi;
    do {
      i = scans.NextAtLeast(i, pivot);
      j = scans.PrevAtMost(j, pivot);
      if (i <= j) {
        if (i != j) {
          std::swap(t[static_cast<std::size_t>(i)], t[static_cast<std::size_t>(j)]);
          scans.Changed(i);
          scans.Changed(j);
        }
        ++i;
        --j;
      }
    } while (i <= j);
    // Each thread keeps a tree of its own part.
    if (ShareSplit(share, lo, hi, i, j) && RunAside(
                                               [&] {
                                                 Scans right(t, i, hi);
                                                 SortScanned(t, right, i, hi, false);
                                               },
                                               [&] {
                                                 Scans left(t, lo, j);
                                                 SortScanned(t, left, lo, j, false);
                                               }))
      return;
    if (j - lo < hi - i) {
      if (lo < j) SortScanned(t, scans, lo, j, false);
      lo = i;
    } else {
      if (i < hi) SortScanned(t, scans, i, hi, false);
      hi = j;
    }
  }
}

}  // namespace

void RankQuickSort(std::vector<Ranked>& t) {
  const std::int64_t n = static_cast<std::int64_t>(t.size());
  if (n < 2) return;
  // Random orders walk about 1.4 n log2 n entries in all, sorted ones n log2 n.
  PlainSort plain(t, 3 * n * std::bit_width(static_cast<std::uint64_t>(n)) + 65536);
  plain.Sort(0, n - 1, true);
  if (!plain.GaveUp()) return;
  // Back to the order it started from, each entry at its position, and again.
  std::vector<Ranked> start(t.size());
  for (const Ranked& r : t) start[r.position] = r;
  t.swap(start);
  RankQuickSortScanned(t);
}

void RankQuickSortScanned(std::vector<Ranked>& t) {
  const std::int64_t n = static_cast<std::int64_t>(t.size());
  if (n < 2) return;
  Scans scans(t, 0, n - 1);
  SortScanned(t, scans, 0, n - 1, true);
}

}  // namespace tabulon

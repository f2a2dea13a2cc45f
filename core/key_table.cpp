#include "core/key_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/sjis_text.h"

namespace tabulon {

namespace {
constexpr std::size_t kBlock = 4u << 20;
}

char* CKeyTable::Allocate(std::size_t bytes) {
  if (bytes > m_left) {
    const std::size_t size = bytes > kBlock ? bytes : kBlock;
    m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
    m_free = m_blocks.back().get();
    m_left = size;
  }
  char* p = m_free;
  m_free += bytes;
  m_left -= bytes;
  return p;
}

void CKeyTable::Add(std::string_view key, std::string_view compare, std::int32_t index) {
  char* p = Allocate(key.size() + compare.size());
  if (!key.empty()) std::memcpy(p, key.data(), key.size());
  if (!compare.empty()) std::memcpy(p + key.size(), compare.data(), compare.size());
  m_entries.push_back({p, static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(compare.size()), index});
}

void CKeyTable::Clear() {
  m_entries.clear();
  m_entries.shrink_to_fit();
  m_blocks.clear();
  m_free = nullptr;
  m_left = 0;
}

void CKeyTable::Sort() {
  const std::size_t n = m_entries.size();
  if (n <= 1) return;
  // Where keys are all different, every correct sort leaves the one order the
  // quicksort would, so a sort that is O(n log n) on every input does the job.
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
    const int c = CompareMb(m_entries[a].Key(), m_entries[b].Key());
    return c < 0 || (c == 0 && a < b);
  });
  bool duplicates = false;
  for (std::size_t i = 1; i < n && !duplicates; ++i)
    duplicates = CompareMb(m_entries[order[i - 1]].Key(), m_entries[order[i]].Key()) == 0;

  if (duplicates) {
    // Equal keys: their arrangement is the quicksort's own, so run it, on each key's
    // rank instead of its text, which decides exactly the same way.
    std::vector<Ranked> ranked(n);
    std::uint32_t rank = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0 && CompareMb(m_entries[order[i - 1]].Key(), m_entries[order[i]].Key()) != 0) ++rank;
      ranked[order[i]] = {rank, order[i]};
    }
    QuickSort(ranked, 0, static_cast<std::int64_t>(n) - 1);
    for (std::size_t i = 0; i < n; ++i) order[i] = ranked[i].position;
  }
  std::vector<KeyEntry> sorted;
  sorted.reserve(n);
  for (std::uint32_t i : order) sorted.push_back(m_entries[i]);
  m_entries.swap(sorted);
}

void CKeyTable::QuickSort(std::vector<Ranked>& t, std::int64_t lo, std::int64_t hi) {
  while (lo < hi) {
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
    // The two parts do not overlap, so sorting them in either order gives the same
    // table; recursing into the smaller keeps the stack shallow.
    if (j - lo < hi - i) {
      if (lo < j) QuickSort(t, lo, j);
      lo = i;
    } else {
      if (i < hi) QuickSort(t, i, hi);
      hi = j;
    }
  }
}

const KeyEntry* CKeyTable::Search(std::string_view key) const {
  std::int64_t lo = 0, hi = static_cast<std::int64_t>(m_entries.size()) - 1;
  while (lo <= hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    const int c = CompareMb(key, m_entries[static_cast<std::size_t>(mid)].Key());
    if (c < 0) hi = mid - 1;
    else if (c > 0) lo = mid + 1;
    else return &m_entries[static_cast<std::size_t>(mid)];
  }
  return nullptr;
}

}  // namespace tabulon

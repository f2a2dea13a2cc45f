#include "core/key_table.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "core/sjis_text.h"

namespace tabulon {

namespace {
constexpr std::size_t kBlock = 32u << 20;

}  // namespace

char* CKeyTable::Allocate(std::size_t bytes) {
  while (bytes > m_left) {
    // Blocks kept from an earlier fill are used again before new ones are mapped.
    if (!m_blocks.empty() && m_free) ++m_block;
    if (m_block < m_blocks.size()) {
      m_free = m_blocks[m_block].data();
      m_left = m_blocks[m_block].capacity();
      continue;
    }
    const std::size_t size = bytes > kBlock ? bytes : kBlock;
    PageBuffer block;
    if (!block.Reserve(size)) throw std::bad_alloc();
    m_blocks.push_back(std::move(block));
    m_block = m_blocks.size() - 1;
    m_free = m_blocks.back().data();
    m_left = m_blocks.back().capacity();
  }
  char* p = m_free;
  m_free += bytes;
  m_left -= bytes;
  return p;
}

std::uint64_t KeyPrefix(std::string_view key) {
  // Up to nine characters, seven bits each, the first in the highest bits. ASCII
  // below 0x7F keeps its value; 0x7F and any byte above it pack as 0x7F and end
  // the prefix (everything after reads as 0), and so does the end of the key. So
  // a smaller prefix always means a smaller key by CompareMb, and only equal
  // prefixes need the characters themselves.
  std::uint64_t v = 0;
  const std::size_t n = key.size() < 9 ? key.size() : 9;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    const int shift = static_cast<int>(56 - 7 * i);
    if (c >= 0x7F) {
      // A lead byte with nothing after it is the end of the key, as CompareMb has it.
      if (i + 1 == key.size() && IsLeadByte(c)) return v;
      return v | (std::uint64_t{0x7F} << shift);
    }
    v |= static_cast<std::uint64_t>(c) << shift;
  }
  return v;
}

int CompareKeys(std::uint64_t prefixA, std::string_view a, std::uint64_t prefixB, std::string_view b) {
  if (prefixA != prefixB) return prefixA < prefixB ? -1 : 1;
  return CompareMb(a, b);
}

void CKeyTable::Add(std::string_view key, std::string_view compare, std::int32_t index) {
  char* p = Allocate(key.size() + compare.size());
  if (!key.empty()) std::memcpy(p, key.data(), key.size());
  if (!compare.empty()) std::memcpy(p + key.size(), compare.data(), compare.size());
  m_entries.push_back({KeyPrefix(key), p, static_cast<std::uint32_t>(key.size()),
                       static_cast<std::uint32_t>(compare.size()), index});
}

void CKeyTable::Clear() {
  m_entries.clear();
  m_prefixes.clear();
  m_block = 0;
  m_free = nullptr;
  m_left = 0;
}

void CKeyTable::Release() {
  Clear();
  m_entries.release();
  m_prefixes.release();
  m_blocks.clear();
}

void CKeyTable::Sort() {
  const std::size_t n = m_entries.size();
  if (n <= 1) return;
  // Where keys are all different, every correct sort leaves the one order the
  // quicksort would, so a sort that is O(n log n) on every input does the job.
  const auto compare = [](const KeyEntry& a, const KeyEntry& b) {
    return CompareKeys(a.prefix, a.Key(), b.prefix, b.Key());
  };
  std::sort(m_entries.begin(), m_entries.end(), [&](const KeyEntry& a, const KeyEntry& b) {
    const int c = compare(a, b);
    return c < 0 || (c == 0 && a.index < b.index);
  });
  for (std::size_t i = 1; i < n; ++i) {
    if (compare(m_entries[i - 1], m_entries[i]) == 0) {
      RunQuickSort();
      return;
    }
  }
  BuildIndex();
}

void CKeyTable::BuildIndex() {
  m_prefixes.clear();
  if (!m_prefixes.reserve(m_entries.size())) return;  // no room: the binary search still answers
  for (std::size_t i = 0; i < m_entries.size(); ++i) m_prefixes.push_back(m_entries[i].prefix);
}

void CKeyTable::RunQuickSort() {
  // Equal keys: their arrangement is the quicksort's own, so run it from the order
  // the entries were added in (their record indexes rise with it), on each key's
  // rank instead of its text, which decides exactly the same way.
  const std::size_t n = m_entries.size();
  std::vector<std::pair<std::int32_t, std::uint32_t>> rankOfIndex(n);
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && CompareKeys(m_entries[i - 1].prefix, m_entries[i - 1].Key(), m_entries[i].prefix,
                             m_entries[i].Key()) != 0)
      ++rank;
    rankOfIndex[i] = {m_entries[i].index, rank};
  }
  std::sort(rankOfIndex.begin(), rankOfIndex.end());
  std::sort(m_entries.begin(), m_entries.end(), [](const KeyEntry& a, const KeyEntry& b) { return a.index < b.index; });
  std::vector<Ranked> ranked(n);
  for (std::size_t i = 0; i < n; ++i) ranked[i] = {rankOfIndex[i].second, static_cast<std::uint32_t>(i)};
  rankOfIndex.clear();
  rankOfIndex.shrink_to_fit();
  QuickSort(ranked, 0, static_cast<std::int64_t>(n) - 1);
  PodVector<KeyEntry> sorted;
  sorted.reserve(n);
  for (const Ranked& r : ranked) sorted.push_back(m_entries[r.position]);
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
  const std::uint64_t prefix = KeyPrefix(key);
  if (m_prefixes.empty()) return BinarySearch(key, prefix);
  // Keys all differ: the one entry equal to key, found among those that share its
  // prefix, in a dense array that keeps most probes in the cache.
  const std::uint64_t* first = m_prefixes.data();
  return MatchFrom(std::lower_bound(first, first + m_prefixes.size(), prefix), key, prefix);
}

const KeyEntry* CKeyTable::MatchFrom(const std::uint64_t* p, std::string_view key, std::uint64_t prefix) const {
  const std::uint64_t* first = m_prefixes.data();
  const std::uint64_t* last = first + m_prefixes.size();
  for (; p != last && *p == prefix; ++p) {
    const KeyEntry& e = m_entries[static_cast<std::size_t>(p - first)];
    if (CompareMb(key, e.Key()) == 0) return &e;
  }
  return nullptr;
}

void CKeyTable::SearchMany(const std::string_view* keys, std::size_t count, const KeyEntry** found) const {
  const std::size_t n = m_prefixes.size();
  if (n == 0 || count > kMaxBatch) {
    for (std::size_t q = 0; q < count; ++q) found[q] = Search(keys[q]);
    return;
  }
  // The lower bound of every key's prefix, one halving step for all keys at a time;
  // each step prefetches both places the next step may look at.
  std::uint64_t prefix[kMaxBatch];
  const std::uint64_t* base[kMaxBatch];
  const std::uint64_t* first = m_prefixes.data();
  for (std::size_t q = 0; q < count; ++q) {
    prefix[q] = KeyPrefix(keys[q]);
    base[q] = first;
  }
  for (std::size_t len = n; len > 1;) {
    const std::size_t half = len / 2;
    const std::size_t next = (len - half) / 2;
    for (std::size_t q = 0; q < count; ++q) {
      if (base[q][half] < prefix[q]) base[q] += half;
      __builtin_prefetch(base[q] + next);
      __builtin_prefetch(base[q] + half + next);
    }
    len -= half;
  }
  for (std::size_t q = 0; q < count; ++q) {
    if (*base[q] < prefix[q]) ++base[q];
    if (base[q] != first + n) __builtin_prefetch(&m_entries[static_cast<std::size_t>(base[q] - first)]);
  }
  for (std::size_t q = 0; q < count; ++q)
    if (base[q] != first + n && *base[q] == prefix[q])
      __builtin_prefetch(m_entries[static_cast<std::size_t>(base[q] - first)].data);
  for (std::size_t q = 0; q < count; ++q) found[q] = MatchFrom(base[q], keys[q], prefix[q]);
}

const KeyEntry* CKeyTable::BinarySearch(std::string_view key, std::uint64_t prefix) const {
  std::int64_t lo = 0, hi = static_cast<std::int64_t>(m_entries.size()) - 1;
  while (lo <= hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    const KeyEntry& e = m_entries[static_cast<std::size_t>(mid)];
    const int c = CompareKeys(prefix, key, e.prefix, e.Key());
    if (c < 0) hi = mid - 1;
    else if (c > 0) lo = mid + 1;
    else return &m_entries[static_cast<std::size_t>(mid)];
  }
  return nullptr;
}

}  // namespace tabulon

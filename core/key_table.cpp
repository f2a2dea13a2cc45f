#include "core/key_table.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "core/cpu_features.h"
#include "core/rank_sort.h"
#include "core/sjis_text.h"
#include "core/two_cores.h"

namespace tabulon {

namespace {
constexpr std::size_t kBlock = 32u << 20;
// Fewer entries than this are hashed or sorted on one thread.
constexpr std::size_t kTwoThreadHash = 1u << 15;

// std::sort on two threads: the middle element put in place first, then each
// side sorted on its own thread. For an order without ties (every caller here
// breaks them) the result is the one std::sort gives.
template <typename It, typename Less>
void SortOnTwoThreads(It first, It last, Less less) {
  if (last - first < 2 * kTwoThreadSort) {
    std::sort(first, last, less);
    return;
  }
  const It middle = first + (last - first) / 2;
  std::nth_element(first, middle, last, less);
  if (!RunAside([&] { std::sort(middle + 1, last, less); }, [&] { std::sort(first, middle, less); }))
    std::sort(first, last, less);
}

}  // namespace

char* CKeyTable::Arena::Allocate(std::size_t bytes) {
  while (bytes > left) {
    // Blocks kept from an earlier fill are used again before new ones are mapped.
    if (!blocks.empty() && free) ++block;
    if (block < blocks.size()) {
      free = blocks[block].data();
      left = blocks[block].capacity();
      continue;
    }
    const std::size_t size = bytes > kBlock ? bytes : kBlock;
    PageBuffer fresh;
    if (!fresh.Reserve(size)) throw std::bad_alloc();
    blocks.push_back(std::move(fresh));
    block = blocks.size() - 1;
    free = blocks.back().data();
    left = blocks.back().capacity();
  }
  char* p = free;
  free += bytes;
  left -= bytes;
  return p;
}

void CKeyTable::Arena::Rewind() {
  block = 0;
  free = nullptr;
  left = 0;
}

KeyOrder KeyPrefix(std::string_view key) {
  // Each character as a code in the order CompareMb gives it: a one-byte character
  // as a 0 bit and its byte, a two-byte one as a 1 bit and its two bytes, so every
  // one-byte character sorts before every two-byte one. The codes are written from
  // the highest bit down until 128 bits are full (the last one maybe cut short);
  // the rest reads as 0, like the end of the key and like NUL, which CompareMb
  // takes as the end too. So a smaller prefix means a smaller key, and only equal
  // prefixes need the characters themselves.
  unsigned __int128 v = 0;
  int room = 128;
  for (std::size_t i = 0; i < key.size() && room > 0;) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    unsigned code;
    int bits;
    if (IsLeadByte(c)) {
      // A lead byte with nothing after it is the end of the key, as CompareMb has it.
      if (i + 1 == key.size()) break;
      code = 0x10000u | static_cast<unsigned>(c) << 8 | static_cast<unsigned char>(key[i + 1]);
      bits = 17;
      i += 2;
    } else {
      code = c;
      bits = 9;
      ++i;
    }
    if (bits > room) {
      v |= static_cast<unsigned __int128>(code >> (bits - room));
      break;
    }
    room -= bits;
    v |= static_cast<unsigned __int128>(code) << room;
  }
  return {static_cast<std::uint64_t>(v >> 64), static_cast<std::uint64_t>(v)};
}

bool PlainKey(std::string_view key) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (IsLeadByte(c)) {
      if (i + 1 == key.size()) return false;
      ++i;  // its trail byte, whatever it is
    } else if (c == 0 || c >= 0x80) {
      return false;
    }
  }
  return true;
}

int CompareKeys(const KeyOrder& prefixA, std::string_view a, bool plainA, const KeyOrder& prefixB, std::string_view b,
                bool plainB) {
  if (!(prefixA == prefixB)) return prefixA < prefixB ? -1 : 1;
  if (plainA && plainB) {
    // The first differing byte starts or ends the same character in both keys;
    // one-byte characters are below every lead byte, two-byte ones order as their
    // bytes, and no character reads as the end. So the bytes decide.
    const std::size_t n = std::min(a.size(), b.size());
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
  }
  return CompareMb(a, b);
}

void CKeyTable::Add(std::string_view key, std::string_view compare, std::int32_t index) {
  SetSlot(Extend(1), key, compare, index, 0);
}

std::size_t CKeyTable::Extend(std::size_t count) {
  const std::size_t first = m_entries.size();
  m_entries.extend_uninitialized(count);
  return first;
}

void CKeyTable::SetSlot(std::size_t slot, std::string_view key, std::string_view compare, std::int32_t index,
                        int writer, unsigned stays) {
  const bool keyStays = (stays & kKeyStays) != 0, compareStays = (stays & kCompareStays) != 0;
  const std::size_t copied = (keyStays ? 0 : key.size()) + (compareStays ? 0 : compare.size());
  const char* k = key.data();
  const char* c = compare.data();
  if (copied > 0) {
    char* p = m_arenas[writer].Allocate(copied);
    if (!keyStays) {
      if (!key.empty()) std::memcpy(p, key.data(), key.size());
      k = p;
      p += key.size();
    }
    if (!compareStays && !compare.empty()) {
      std::memcpy(p, compare.data(), compare.size());
      c = p;
    }
  }
  m_entries[slot] = {{},
                     k,
                     c,
                     static_cast<std::uint32_t>(key.size()),
                     static_cast<std::uint32_t>(compare.size()),
                     index,
                     LookupHash(key),
                     PlainKey(key),
                     (stays & kCompareIsRegion) == kCompareIsRegion};
}

void CKeyTable::Compact() {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_entries.size(); ++i)
    if (m_entries[i].index >= 0) m_entries[kept++] = m_entries[i];
  m_entries.truncate(kept);
}

void CKeyTable::Clear() {
  m_entries.clear();
  m_slots.clear();
  m_memo = false;
  for (Arena& arena : m_arenas) arena.Rewind();
}

void CKeyTable::Release() {
  Clear();
  m_entries.release();
  m_slots.release();
  m_found.release();
  for (Arena& arena : m_arenas) arena.blocks.clear();
}

void CKeyTable::Arrange() {
  if (!BuildHash()) Sort();
}

void CKeyTable::Sort() {
  m_slots.clear();
  m_memo = false;
  const std::size_t n = m_entries.size();
  for (KeyEntry& e : m_entries) e.prefix = KeyPrefix(e.Key());
  if (n <= 1) {
    BuildHash();
    return;
  }
  // Where keys are all different, every correct sort leaves the one order the
  // quicksort would, so a sort that is O(n log n) on every input does the job.
  const auto compare = [](const KeyEntry& a, const KeyEntry& b) {
    return CompareKeys(a.prefix, a.Key(), a.plain, b.prefix, b.Key(), b.plain);
  };
  SortOnTwoThreads(m_entries.begin(), m_entries.end(), [&](const KeyEntry& a, const KeyEntry& b) {
    const int c = compare(a, b);
    return c < 0 || (c == 0 && a.index < b.index);
  });
  for (std::size_t i = 1; i < n; ++i) {
    if (compare(m_entries[i - 1], m_entries[i]) == 0) {
      RunQuickSort();
      BuildMemo();
      return;
    }
  }
  BuildHash();
}

SharedKeys CKeyTable::CountSharedKeys() const {
  SharedKeys out;
  const std::size_t n = m_entries.size();
  if ((!m_slots.empty() && !m_memo) || n < 2) return out;  // every key differs
  struct Group {
    std::int32_t first;
    std::size_t at;
  };
  std::vector<Group> earliest;  // at most three, by their first record
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i + 1;
    std::int32_t first = m_entries[i].index;
    while (j < n && CompareKeys(m_entries[j - 1].prefix, m_entries[j - 1].Key(), m_entries[j - 1].plain,
                                m_entries[j].prefix, m_entries[j].Key(), m_entries[j].plain) == 0) {
      first = std::min(first, m_entries[j].index);
      ++j;
    }
    if (j - i >= 2) {
      out.records += static_cast<std::int64_t>(j - i);
      earliest.push_back({first, i});
      std::sort(earliest.begin(), earliest.end(), [](const Group& a, const Group& b) { return a.first < b.first; });
      if (earliest.size() > 3) earliest.pop_back();
    }
    i = j;
  }
  for (const Group& g : earliest) out.examples.emplace_back(m_entries[g.at].Key());
  return out;
}

void CKeyTable::RunQuickSort() {
  // Equal keys: their arrangement is the quicksort's own, so run it from the order
  // the entries were added in (their record indexes rise with it), on each key's
  // rank instead of its text, which decides exactly the same way.
  const std::size_t n = m_entries.size();
  std::vector<std::pair<std::int32_t, std::uint32_t>> rankOfIndex(n);
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0 && CompareKeys(m_entries[i - 1].prefix, m_entries[i - 1].Key(), m_entries[i - 1].plain,
                             m_entries[i].prefix, m_entries[i].Key(), m_entries[i].plain) != 0)
      ++rank;
    rankOfIndex[i] = {m_entries[i].index, rank};
  }
  SortOnTwoThreads(rankOfIndex.begin(), rankOfIndex.end(), std::less<>());
  SortOnTwoThreads(m_entries.begin(), m_entries.end(),
                   [](const KeyEntry& a, const KeyEntry& b) { return a.index < b.index; });
  std::vector<Ranked> ranked(n);
  for (std::size_t i = 0; i < n; ++i) ranked[i] = {rankOfIndex[i].second, static_cast<std::uint32_t>(i)};
  rankOfIndex.clear();
  rankOfIndex.shrink_to_fit();
  RankQuickSort(ranked);
  PodVector<KeyEntry> sorted;
  sorted.reserve(n);
  for (const Ranked& r : ranked) sorted.push_back(m_entries[r.position]);
  m_entries.swap(sorted);
}

bool EqualKeys(std::string_view a, std::string_view b, int plainA, int plainB) {
  // Equal bytes are equal keys, and plain keys are equal only as equal bytes.
  if (a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0)) return true;
  if (plainA < 0) plainA = PlainKey(a) ? 1 : 0;
  if (plainA && (plainB < 0 ? PlainKey(b) : plainB != 0)) return false;
  return CompareMb(a, b) == 0;
}

bool CKeyTable::ResetSlots() {
  m_slots.clear();
  m_memo = false;
  const std::size_t n = m_entries.size();
  std::size_t size = 16;
  while (size < n + n / 2) size *= 2;
  // Fresh pages come zeroed; only memory kept from an earlier fill needs clearing.
  const bool fresh = m_slots.capacity() < size;
  if (!m_slots.reserve(size)) return false;
  m_slots.extend_uninitialized(size);
  if (!fresh) std::memset(m_slots.data(), 0, size * sizeof(std::uint64_t));
  m_mask = size - 1;
  return true;
}

bool CKeyTable::BuildHash() {
  if (!ResetSlots()) return false;
  const std::size_t n = m_entries.size();
  std::uint64_t* slots = m_slots.data();
  // Two threads insert halves of the table at once, each slot claimed by
  // compare-and-swap. Two equal keys probe the same slots from the same start,
  // so whichever comes second meets the first, whatever the interleaving.
  // Past its probe budget the hash gives up as on a repeated key: the sort follows.
  std::atomic<bool> repeated{false};
  const auto insert = [&](std::size_t from, std::size_t to) {
    constexpr std::size_t kAhead = 16;  // the slot of a later entry is fetched meanwhile
    std::size_t probes = 0;
    const std::size_t budget = ProbeBudget(to - from);
    for (std::size_t i = from; i < to; ++i) {
      if (i + kAhead < to) PrefetchForWrite(&slots[m_entries[i + kAhead].hash & m_mask]);
      const KeyEntry& e = m_entries[i];
      const std::uint64_t mine = static_cast<std::uint64_t>(e.hash) << 32 | (i + 1);
      for (std::size_t p = e.hash & m_mask;; p = (p + 1) & m_mask, ++probes) {
        std::atomic_ref<std::uint64_t> slot(slots[p]);
        std::uint64_t s = slot.load(std::memory_order_relaxed);
        if (s == 0 && slot.compare_exchange_strong(s, mine, std::memory_order_relaxed)) break;
        if (probes > budget) {
          repeated.store(true, std::memory_order_relaxed);
          return;
        }
        // Taken (s now holds what took it): equal keys, or go on probing.
        if (static_cast<std::uint32_t>(s >> 32) != e.hash) continue;
        const KeyEntry& other = m_entries[static_cast<std::uint32_t>(s) - 1];
        if (EqualKeys(other.Key(), e.Key(), other.plain, e.plain)) {
          repeated.store(true, std::memory_order_relaxed);
          return;
        }
      }
      if ((i & 1023) == 0 && repeated.load(std::memory_order_relaxed)) return;
    }
  };
  const std::size_t half = n / 2;
  if (n < kTwoThreadHash || !RunAside([&] { insert(half, n); }, [&] { insert(0, half); })) insert(0, n);
  if (repeated.load()) {
    m_slots.clear();
    return false;
  }
  return true;
}

void CKeyTable::BuildMemo() {
  const std::size_t n = m_entries.size();
  if (!m_found.reserve(n) || !ResetSlots()) return;  // the slots stay empty: binary searches
  m_found.clear();
  m_found.extend_uninitialized(n);
  std::uint64_t* slots = m_slots.data();
  // Each byte string gets the slot of its first entry to claim one, and that entry
  // what the search finds for it. The entries are in key order, so the searches
  // of each half run down much the same paths one after another.
  // Past its probe budget the memo is dropped: every search is a binary search.
  std::atomic<bool> overBudget{false};
  const auto insert = [&](std::size_t from, std::size_t to) {
    std::size_t probes = 0;
    const std::size_t budget = ProbeBudget(to - from);
    for (std::size_t i = from; i < to; ++i) {
      const KeyEntry& e = m_entries[i];
      const std::uint64_t mine = static_cast<std::uint64_t>(e.hash) << 32 | (i + 1);
      for (std::size_t p = e.hash & m_mask;; p = (p + 1) & m_mask, ++probes) {
        if (probes > budget) {
          overBudget.store(true, std::memory_order_relaxed);
          return;
        }
        std::atomic_ref<std::uint64_t> slot(slots[p]);
        std::uint64_t s = slot.load(std::memory_order_relaxed);
        if (s == 0 && slot.compare_exchange_strong(s, mine, std::memory_order_relaxed)) {
          const KeyEntry* found = BinarySearch(e.Key(), e.prefix, e.plain);
          m_found[i] = found ? static_cast<std::uint32_t>(found - m_entries.data()) + 1 : 0;
          break;
        }
        // Taken (s now holds what took it): the same bytes, or probe on.
        if (static_cast<std::uint32_t>(s >> 32) == e.hash &&
            m_entries[static_cast<std::uint32_t>(s) - 1].Key() == e.Key())
          break;
      }
    }
  };
  const std::size_t half = n / 2;
  if (n < kTwoThreadHash || !RunAside([&] { insert(half, n); }, [&] { insert(0, half); })) insert(0, n);
  if (overBudget.load()) {
    m_slots.clear();
    return;
  }
  m_memo = true;
}

const KeyEntry* CKeyTable::MemoFind(std::string_view key, std::uint32_t hash) const {
  const std::uint64_t* slots = m_slots.data();
  for (std::size_t p = hash & m_mask; slots[p] != 0; p = (p + 1) & m_mask) {
    if (static_cast<std::uint32_t>(slots[p] >> 32) != hash) continue;
    const std::size_t at = static_cast<std::uint32_t>(slots[p]) - 1;
    if (m_entries[at].Key() != key) continue;
    return m_found[at] ? &m_entries[m_found[at] - 1] : nullptr;
  }
  // Bytes no entry has: a key that equals one only as text, or none.
  return BinarySearch(key, KeyPrefix(key), PlainKey(key));
}

const KeyEntry* CKeyTable::HashFind(std::string_view key, std::uint32_t hash) const {
  const std::uint64_t* slots = m_slots.data();
  for (std::size_t p = hash & m_mask; slots[p] != 0; p = (p + 1) & m_mask) {
    if (static_cast<std::uint32_t>(slots[p] >> 32) != hash) continue;
    const KeyEntry& e = m_entries[static_cast<std::uint32_t>(slots[p]) - 1];
    if (EqualKeys(e.Key(), key, e.plain)) return &e;
  }
  return nullptr;
}

const KeyEntry* CKeyTable::Search(std::string_view key) const {
  if (m_memo) return MemoFind(key, LookupHash(key));
  if (!m_slots.empty()) return HashFind(key, LookupHash(key));
  return BinarySearch(key, KeyPrefix(key), PlainKey(key));
}

void CKeyTable::SearchMany(const std::string_view* keys, const std::uint32_t* hash, std::size_t count,
                           const KeyEntry** found) const {
  if (m_slots.empty() || count > kMaxBatch) {
    for (std::size_t q = 0; q < count; ++q) found[q] = Search(keys[q]);
    return;
  }
  // Each key's slot, then the entry its slot names, then that entry's key bytes
  // are fetched for all keys before any is used, so the misses overlap.
  const std::uint64_t* slots = m_slots.data();
  for (std::size_t q = 0; q < count; ++q) {
    const std::uint64_t s = slots[hash[q] & m_mask];
    if (s != 0) __builtin_prefetch(&m_entries[static_cast<std::uint32_t>(s) - 1]);
  }
  for (std::size_t q = 0; q < count; ++q) {
    const std::uint64_t s = slots[hash[q] & m_mask];
    if (s != 0 && static_cast<std::uint32_t>(s >> 32) == hash[q])
      __builtin_prefetch(m_entries[static_cast<std::uint32_t>(s) - 1].key);
  }
  for (std::size_t q = 0; q < count; ++q) found[q] = m_memo ? MemoFind(keys[q], hash[q]) : HashFind(keys[q], hash[q]);
}

const KeyEntry* CKeyTable::BinarySearch(std::string_view key, const KeyOrder& prefix, bool plain) const {
  std::int64_t lo = 0, hi = static_cast<std::int64_t>(m_entries.size()) - 1;
  while (lo <= hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    const KeyEntry& e = m_entries[static_cast<std::size_t>(mid)];
    const int c = CompareKeys(prefix, key, plain, e.prefix, e.Key(), e.plain);
    if (c < 0)
      hi = mid - 1;
    else if (c > 0)
      lo = mid + 1;
    else
      return &m_entries[static_cast<std::size_t>(mid)];
  }
  return nullptr;
}

}  // namespace tabulon

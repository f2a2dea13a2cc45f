#pragma once
// The key table of one pass: key, compare value and record index of every record of
// the other file, with the sort and the search that decide which of several
// records with equal keys is found.

#include <cstdint>
#include <memory>

#include "core/page_buffer.h"
#include "core/pod_vector.h"
#include <string_view>
#include <vector>

namespace tabulon {

struct KeyEntry {
  // The key's first characters packed into an integer whose order follows the
  // keys' (KeyPrefix), so that most comparisons never touch the arena.
  std::uint64_t prefix;
  const char* data;  // key bytes, then compare bytes, in the table's arena
  std::uint32_t keyLength;
  std::uint32_t compareLength;
  std::int32_t index;  // 0-based record index in the other file

  std::string_view Key() const { return {data, keyLength}; }
  std::string_view Compare() const { return {data + keyLength, compareLength}; }
};

// The packed prefix of a key: a smaller prefix means a smaller key by CompareMb.
std::uint64_t KeyPrefix(std::string_view key);

// CompareMb of two keys, through their prefixes where those decide.
int CompareKeys(std::uint64_t prefixA, std::string_view a, std::uint64_t prefixB, std::string_view b);

class CKeyTable {
 public:
  static constexpr std::size_t kMaxBatch = 64;

  void Reserve(std::size_t entries) { m_entries.reserve(entries); }
  void Add(std::string_view key, std::string_view compare, std::int32_t index);
  // Empties the table but keeps its memory for the next fill (the next pass of the
  // same run), which then costs no fresh pages.
  void Clear();
  // Empties the table and gives its memory back.
  void Release();
  std::size_t Size() const { return m_entries.size(); }
  const KeyEntry& operator[](std::size_t i) const { return m_entries[i]; }

  // Sorts by key (CompareMb), leaving the order the classic middle-pivot quicksort
  // leaves, step for step, because that decides where equal keys end up. Tables
  // without equal keys take an O(n log n) sort (the result is the same); tables
  // with equal keys run the quicksort itself, which recurses into the smaller part
  // and loops on the larger, so the stack stays shallow on any input.
  void Sort();
  // Binary search by key; the entry it lands on, or nullptr. When Sort found no
  // equal keys, a search of the dense prefix array answers instead: with one entry
  // per key, it finds the very entry the binary search would.
  const KeyEntry* Search(std::string_view key) const;
  // Search for each of count keys, with the lookups interleaved so that their
  // memory accesses overlap; found[i] is what Search(keys[i]) gives.
  void SearchMany(const std::string_view* keys, std::size_t count, const KeyEntry** found) const;

 private:
  struct Ranked {
    std::uint32_t rank;      // the key's place among the distinct keys
    std::uint32_t position;  // the entry's place before sorting
  };
  void RunQuickSort();
  char* Allocate(std::size_t bytes);
  static void QuickSort(std::vector<Ranked>& t, std::int64_t lo, std::int64_t hi);
  void BuildIndex();
  const KeyEntry* BinarySearch(std::string_view key, std::uint64_t prefix) const;
  // The entry equal to key among those from p on that share its prefix.
  const KeyEntry* MatchFrom(const std::uint64_t* p, std::string_view key, std::uint64_t prefix) const;

  PodVector<KeyEntry> m_entries;
  std::vector<PageBuffer> m_blocks;  // never moved, so entries point into them
  std::size_t m_block = 0;           // the block being filled
  char* m_free = nullptr;
  std::size_t m_left = 0;
  PodVector<std::uint64_t> m_prefixes;  // in table order; empty unless every key differs
};

}  // namespace tabulon

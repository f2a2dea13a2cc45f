#pragma once
// The key table of one pass: key, compare value and record index of every record of
// the other file, with the sort and the search that decide which of several
// records with equal keys is found.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tabulon {

struct KeyEntry {
  const char* data;  // key bytes, then compare bytes, in the table's arena
  std::uint32_t keyLength;
  std::uint32_t compareLength;
  std::int32_t index;  // 0-based record index in the other file

  std::string_view Key() const { return {data, keyLength}; }
  std::string_view Compare() const { return {data + keyLength, compareLength}; }
};

class CKeyTable {
 public:
  void Reserve(std::size_t entries) { m_entries.reserve(entries); }
  void Add(std::string_view key, std::string_view compare, std::int32_t index);
  void Clear();
  std::size_t Size() const { return m_entries.size(); }
  const KeyEntry& operator[](std::size_t i) const { return m_entries[i]; }

  // Sorts by key (CompareMb), leaving the order the classic middle-pivot quicksort
  // leaves, step for step, because that decides where equal keys end up. Tables
  // without equal keys take an O(n log n) sort (the result is the same); tables
  // with equal keys run the quicksort itself, which recurses into the smaller part
  // and loops on the larger, so the stack stays shallow on any input.
  void Sort();
  // Binary search by key; the entry it lands on, or nullptr.
  const KeyEntry* Search(std::string_view key) const;

 private:
  struct Ranked {
    std::uint32_t rank;      // the key's place among the distinct keys
    std::uint32_t position;  // the entry's place before sorting
  };
  char* Allocate(std::size_t bytes);
  static void QuickSort(std::vector<Ranked>& t, std::int64_t lo, std::int64_t hi);

  std::vector<KeyEntry> m_entries;
  std::vector<std::unique_ptr<char[]>> m_blocks;  // never moved, so entries point into them
  char* m_free = nullptr;
  std::size_t m_left = 0;
};

}  // namespace tabulon

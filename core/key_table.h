#pragma once
// The key table of one pass: key, compare value and record index of every record of
// the other file, with the sort and the search that decide which of several
// records with equal keys is found.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/page_buffer.h"
#include "core/shared_keys.h"
#include "core/pod_vector.h"

namespace tabulon {

// A key's first characters packed into 128 bits whose order follows the keys'
// (KeyPrefix): compared as two integers, high half first.
struct KeyOrder {
  std::uint64_t hi = 0, lo = 0;
  friend bool operator==(const KeyOrder&, const KeyOrder&) = default;
  friend bool operator<(const KeyOrder& a, const KeyOrder& b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; }
};

struct KeyEntry {
  // So that most comparisons of a sort never touch the key bytes; set by Sort.
  KeyOrder prefix;
  const char* key;      // in the table's arena, or in the record itself
  const char* compare;  // likewise
  std::uint32_t keyLength;
  std::uint32_t compareLength;
  std::int32_t index;  // 0-based record index in the other file; -1 for a skipped slot
  std::uint32_t hash;  // KeyHash(Key()), its low half
  bool plain;          // PlainKey(Key())
  // Compare() is not the compare value but the stretch of the record its columns
  // were taken from (see CKeyBuilder::CompareRegion).
  bool region;

  std::string_view Key() const { return {key, keyLength}; }
  std::string_view Compare() const { return {compare, compareLength}; }
};

// The packed prefix of a key: a smaller prefix means a smaller key by CompareMb.
KeyOrder KeyPrefix(std::string_view key);

// True when CompareMb orders key among other such keys as its bytes order it: no
// NUL, no one-byte character from 0x80 up (half-width katakana and the like sort
// before every two-byte character), no lead byte at the very end.
bool PlainKey(std::string_view key);

// CompareMb(a, b) == 0, with the bytes first. plainA and plainB: PlainKey of
// each where the caller knows it (1 or 0); -1 has it worked out if needed.
bool EqualKeys(std::string_view a, std::string_view b, int plainA = -1, int plainB = -1);

// CompareMb of two keys, through their prefixes where those decide, and as bytes
// where both keys are plain.
int CompareKeys(const KeyOrder& prefixA, std::string_view a, bool plainA, const KeyOrder& prefixB, std::string_view b,
                bool plainB);

class CKeyTable {
 public:
  static constexpr std::size_t kMaxBatch = 64;

  void Reserve(std::size_t entries) { m_entries.reserve(entries); }
  void Add(std::string_view key, std::string_view compare, std::int32_t index);

  // Filling by two threads at once: Extend makes count more slots and returns the
  // first one's number; each thread then sets or skips the slots of its own part
  // (writer 0 or 1, each with its own key store); Compact drops the skipped ones.
  // Only the thread that calls Extend and Compact may do so, while no other writes.
  // Flags in stays tell which views the table keeps as they are instead of
  // copying: the caller promises that their bytes outlive the table's use.
  enum : unsigned { kKeyStays = 1, kCompareStays = 2, kCompareIsRegion = 4 | kCompareStays };
  std::size_t Extend(std::size_t count);
  void SetSlot(std::size_t slot, std::string_view key, std::string_view compare, std::int32_t index, int writer,
               unsigned stays = 0);
  void SkipSlot(std::size_t slot) { m_entries[slot].index = -1; }
  void Compact();
  // Empties the table but keeps its memory for the next fill (the next pass of the
  // same run), which then costs no fresh pages.
  void Clear();
  // Empties the table and gives its memory back.
  void Release();
  std::size_t Size() const { return m_entries.size(); }
  const KeyEntry& operator[](std::size_t i) const { return m_entries[i]; }

  // Readies the table for searching. Where every key differs, any search finds
  // the one equal entry, so a hash index over the entries as they stand does,
  // and nothing is sorted; where keys repeat, Sort.
  void Arrange();
  // Sorts by key (CompareMb), leaving the order the classic middle-pivot quicksort
  // leaves, step for step, because that decides where equal keys end up. Tables
  // without equal keys take an O(n log n) sort (the result is the same) and get
  // the hash index; tables with equal keys run the quicksort itself, which
  // recurses into the smaller part and loops on the larger, so the stack stays
  // shallow on any input.
  void Sort();
  // After Arrange or Sort: the entries whose key another entry shares (the count
  // is exact), with the keys of the three such groups whose first record comes first.
  SharedKeys CountSharedKeys() const;
  // The entry the binary search over the sorted table lands on, or nullptr.
  const KeyEntry* Search(std::string_view key) const;
  // Whether searches go through a hash (the index or the memo) rather than the
  // binary search alone.
  bool Hashed() const { return !m_slots.empty(); }
  // The hash a search goes by (the low half of KeyHash).
  static std::uint32_t LookupHashOf(std::uint64_t keyHash) { return static_cast<std::uint32_t>(keyHash); }
  static std::uint32_t LookupHash(std::string_view key) { return LookupHashOf(KeyHash(key)); }
  // Search for each of count keys (hashes: each one's LookupHash), with the
  // lookups interleaved so that their memory accesses overlap; found[i] is what
  // Search(keys[i]) gives.
  void SearchMany(const std::string_view* keys, const std::uint32_t* hashes, std::size_t count,
                  const KeyEntry** found) const;

 private:
  void RunQuickSort();
  // Where the keys and compare values live: blocks that are never moved, so that
  // entries can point into them.
  struct Arena {
    std::vector<PageBuffer> blocks;
    std::size_t block = 0;  // the block being filled
    char* free = nullptr;
    std::size_t left = 0;
    char* Allocate(std::size_t bytes);
    void Rewind();  // every block reusable by the next fill
  };
  // Empty slots for the entries; false when there is no memory for them.
  bool ResetSlots();
  // The hash index over the entries in their present order; false, with no index,
  // when two keys are equal or there is no memory for it.
  bool BuildHash();
  const KeyEntry* HashFind(std::string_view key, std::uint32_t hash) const;
  // For a sorted table whose keys repeat: the slots index each byte string of the
  // keys once, with the entry the binary search finds for it, so that a search
  // for those very bytes need not run again (none without memory for it).
  void BuildMemo();
  const KeyEntry* MemoFind(std::string_view key, std::uint32_t hash) const;
  const KeyEntry* BinarySearch(std::string_view key, const KeyOrder& prefix, bool plain) const;

  PodVector<KeyEntry> m_entries;
  Arena m_arenas[2];  // one for each writer
  // Open addressing, a power of two in size: the hash's low half above, the
  // entry's position + 1 below (0: empty). Where every key differs, one slot for
  // each entry; where keys repeat (m_memo), one for each byte string of the keys.
  PodVector<std::uint64_t> m_slots;
  std::size_t m_mask = 0;
  bool m_memo = false;
  // With m_memo, for the entry of each slot: position + 1 of the entry the binary
  // search finds for its key's bytes (0: none).
  PodVector<std::uint32_t> m_found;
};

}  // namespace tabulon

#pragma once
// A hash index over the records of a file held in memory that holds nothing but
// each record's number and a few bits of its key's hash: a lookup builds the key
// of a record whose bits agree again from the record. It serves tables whose keys all
// differ, where any search finds the one record with the key; the first repeated
// key makes Add fail, and the caller turns to the key table instead.

#include <atomic>
#include <cstdint>

#include "core/cpu_features.h"
#include "core/pod_vector.h"

namespace tabulon {

class CRecordIndex {
 public:
  // Empties the index and sizes it for count records; false when there is no
  // memory for it. recordBits, when larger than count needs, leaves the hash
  // fewer bits of each slot (for tests of a very large index).
  bool Reset(std::size_t count, int recordBits = 0);
  void Release();

  // Adds record index (0 up) whose key has hash, unless an earlier record's key
  // is equal: same(i) tells whether record i's key equals this one's, and is
  // asked only of records whose hash agrees in the bits a slot keeps. Two
  // threads may add at once: equal keys probe the same slots from the same start
  // and every slot is claimed by compare-and-swap, so whichever comes second
  // meets the first. Each slot probed past the first adds one to probes, for the
  // caller's budget.
  template <typename Same>
  bool Add(std::uint32_t hash, std::int32_t index, Same&& same, std::size_t& probes) {
    const std::uint32_t mine = Tag(hash) | (static_cast<std::uint32_t>(index) + 1u);
    std::uint32_t* table = m_slots.data();
    for (std::size_t p = Start(hash);; p = Next(p), ++probes) {
      std::atomic_ref<std::uint32_t> slot(table[p]);
      std::uint32_t s = slot.load(std::memory_order_relaxed);
      if (s == 0 && slot.compare_exchange_strong(s, mine, std::memory_order_relaxed)) return true;
      // Taken (s now holds what took it): an equal key, or probe on.
      if ((s & ~m_recordMask) == Tag(hash) && same(RecordOf(s))) return false;
    }
  }

  // The record whose key equals the one hash belongs to, or -1; same(i) as for Add.
  template <typename Same>
  std::int32_t Find(std::uint32_t hash, Same&& same) const {
    const std::uint32_t* table = m_slots.data();
    const std::uint32_t tag = Tag(hash);
    for (std::size_t p = Start(hash); table[p] != 0; p = Next(p)) {
      if ((table[p] & ~m_recordMask) != tag) continue;
      const std::int32_t i = RecordOf(table[p]);
      if (same(i)) return i;
    }
    return -1;
  }

  void Prefetch(std::uint32_t hash, bool write = false) const {
    if (write)
      PrefetchForWrite(&m_slots[Start(hash)]);
    else
      __builtin_prefetch(&m_slots[Start(hash)]);
  }
  // The first record on hash's probe whose hash agrees, else -1: the likely
  // answer, for fetching its record ahead of the Find. Not only the first slot:
  // at three quarters full, a good share of keys sit a slot or more past it,
  // mostly in the same cache line.
  std::int32_t Likely(std::uint32_t hash) const {
    const std::uint32_t* table = m_slots.data();
    const std::uint32_t tag = Tag(hash);
    for (std::size_t p = Start(hash); table[p] != 0; p = Next(p))
      if ((table[p] & ~m_recordMask) == tag) return RecordOf(table[p]);
    return -1;
  }

 private:
  // Any size, not just a power of two, so that the index stays small: the hash
  // scaled to the size picks the first slot (its high bits, mostly).
  std::size_t Start(std::uint32_t hash) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * m_size) >> 32);
  }
  std::size_t Next(std::size_t p) const { return p + 1 == m_size ? 0 : p + 1; }
  // The hash's low bits, in the bits of a slot the record's number leaves free.
  std::uint32_t Tag(std::uint32_t hash) const { return (hash << m_recordBits) & ~m_recordMask; }
  std::int32_t RecordOf(std::uint32_t slot) const { return static_cast<std::int32_t>((slot & m_recordMask) - 1u); }

  // The record's number + 1 in the low bits (0: empty), as many as the count
  // needs; a tag of the hash above it, which spares most records whose hash
  // differs from being keyed again. Four bytes a slot.
  PodVector<std::uint32_t> m_slots;
  std::size_t m_size = 0;
  int m_recordBits = 0;
  std::uint32_t m_recordMask = 0;
};

}  // namespace tabulon

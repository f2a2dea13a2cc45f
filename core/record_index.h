#pragma once
// A hash index over the records of a file held in memory that holds nothing but
// each key's hash and its record's number: a lookup builds the key of a record
// whose hash matches again from the record. It serves tables whose keys all
// differ, where any search finds the one record with the key; the first repeated
// key makes Add fail, and the caller turns to the key table instead.

#include <atomic>
#include <cstdint>

#include "core/pod_vector.h"

namespace tabulon {

class CRecordIndex {
 public:
  // Empties the index and sizes it for count records; false when there is no
  // memory for it.
  bool Reset(std::size_t count);
  void Release();

  // Adds record index (0 up) whose key has hash, unless an earlier record's key
  // is equal: same(i) tells whether record i's key equals this one's, and is
  // asked only of records with the same hash. Two threads may add at once: equal
  // keys probe the same slots from the same start and every slot is claimed by
  // compare-and-swap, so whichever comes second meets the first. Each slot
  // probed past the first adds one to probes, for the caller's budget.
  template <typename Same>
  bool Add(std::uint32_t hash, std::int32_t index, Same&& same, std::size_t& probes) {
    const std::uint64_t mine = static_cast<std::uint64_t>(hash) << 32 | (static_cast<std::uint32_t>(index) + 1u);
    std::uint64_t* table = m_slots.data();
    for (std::size_t p = Start(hash);; p = Next(p), ++probes) {
      std::atomic_ref<std::uint64_t> slot(table[p]);
      std::uint64_t s = slot.load(std::memory_order_relaxed);
      if (s == 0 && slot.compare_exchange_strong(s, mine, std::memory_order_relaxed)) return true;
      // Taken (s now holds what took it): an equal key, or probe on.
      if (static_cast<std::uint32_t>(s >> 32) == hash && same(RecordOf(s))) return false;
    }
  }

  // The record whose key equals the one hash belongs to, or -1; same(i) as for Add.
  template <typename Same>
  std::int32_t Find(std::uint32_t hash, Same&& same) const {
    const std::uint64_t* table = m_slots.data();
    for (std::size_t p = Start(hash); table[p] != 0; p = Next(p)) {
      if (static_cast<std::uint32_t>(table[p] >> 32) != hash) continue;
      const std::int32_t i = RecordOf(table[p]);
      if (same(i)) return i;
    }
    return -1;
  }

  void Prefetch(std::uint32_t hash, bool write = false) const {
    if (write)
      __builtin_prefetch(&m_slots[Start(hash)], 1);
    else
      __builtin_prefetch(&m_slots[Start(hash)]);
  }
  // The record in the first slot hash probes when its hash matches, else -1: the
  // likely answer, for fetching its record ahead of the Find.
  std::int32_t Likely(std::uint32_t hash) const {
    const std::uint64_t s = m_slots[Start(hash)];
    return s != 0 && static_cast<std::uint32_t>(s >> 32) == hash ? RecordOf(s) : -1;
  }

 private:
  // Any size, not just a power of two, so that the index stays small: the hash
  // scaled to the size picks the first slot.
  std::size_t Start(std::uint32_t hash) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * m_size) >> 32);
  }
  std::size_t Next(std::size_t p) const { return p + 1 == m_size ? 0 : p + 1; }
  static std::int32_t RecordOf(std::uint64_t slot) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(slot) - 1u);
  }

  // The hash above, the record's number + 1 below (0: empty).
  PodVector<std::uint64_t> m_slots;
  std::size_t m_size = 0;
};

}  // namespace tabulon

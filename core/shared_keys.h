#pragma once
// Records of one file whose key another record of the same file has: the classic
// search finds one of them as a counterpart and never shows the others, so a run
// tells the user about them (the report itself is not touched).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/page_buffer.h"

namespace tabulon {

struct SharedKeys {
  std::int64_t records = 0;           // records whose key another record shares
  std::vector<std::string> examples;  // up to three of those keys (Shift-JIS)
};

// A 64-bit hash of the key as CompareMb sees it: a lead byte at the very end and
// NUL characters after the last other character do not count, so keys CompareMb
// calls equal hash alike. It is keyed by a secret drawn at random, so that no file
// can be made whose keys all land on one slot of a table.
std::uint64_t KeyHash(std::string_view key);
// Draws a new secret for KeyHash: at the start of a run, while no table is in use.
void ReseedKeyHash();
// Sets the secret, for tests and benchmarks that must know what keys hash to.
void SetKeyHashSecret(std::uint64_t start, std::uint64_t end);

// Probe steps a hash table allows inserting count keys before it gives up as no
// random hash would need them; the caller then takes the sort, which no input can
// make quadratic.
constexpr std::size_t ProbeBudget(std::size_t count) { return 16 * count + 4096; }

// Counts keys seen before, record by record, by their hash (two different keys
// share the 62 bits kept of their hash with a chance of about one in 4.6 * 10^18 a pair).
class CSharedKeyCounter {
 public:
  // Empties the counter for about expected records.
  void Reset(std::size_t expected);
  // Fetches the place of hash into the cache ahead of its Add.
  void Prefetch(std::uint64_t hash) const;
  // Counts one record's key; true when it is the second record with that key, so
  // that the caller can name the key as an example.
  bool Add(std::uint64_t hash);
  SharedKeys& Result() { return m_result; }

 private:
  // The first slot a hash probes: any table size, not just a power of two, so
  // that the table stays a third larger than the records it expects.
  std::size_t Start(std::uint64_t hash) const {
    return static_cast<std::size_t>(((hash >> 32) * static_cast<std::uint64_t>(m_size)) >> 32);
  }
  // Per slot the hash with its lowest bit set (0: empty) and the next one telling
  // a shared key (set) from a key seen once; in huge pages, since a million
  // records take 10 MB and this machine's page faults are dear.
  PageBuffer m_memory;
  std::uint64_t* m_slots = nullptr;
  std::size_t m_size = 0;
  std::size_t m_used = 0;
  SharedKeys m_result;
};

}  // namespace tabulon

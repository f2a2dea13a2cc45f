#include "core/record_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace tabulon {
namespace {

// Keys are numbers; the hash keeps only a few bits of each, so that many keys
// share a hash and every probe meets others, and the probes wrap at the end.
struct Keys {
  std::vector<int> key;  // by record
  std::uint32_t bits;
  std::uint32_t Hash(int k) const {
    std::uint32_t h = static_cast<std::uint32_t>(k) * 2654435761u;
    h ^= h >> 15;
    return bits >= 32 ? h : (h & ((1u << bits) - 1)) * 0x9E3779B1u;
  }
};

// Adds every record, the two halves on two threads at once; false when some Add refused.
bool AddAll(CRecordIndex& index, const Keys& keys) {
  std::atomic<bool> refused{false};
  const auto add = [&](std::size_t from, std::size_t to) {
    std::size_t probes = 0;
    for (std::size_t i = from; i < to; ++i) {
      const int k = keys.key[i];
      if (!index.Add(
              keys.Hash(k), static_cast<std::int32_t>(i),
              [&](std::int32_t other) { return keys.key[static_cast<std::size_t>(other)] == k; }, probes))
        refused = true;
    }
  };
  const std::size_t half = keys.key.size() / 2;
  std::thread aside(add, half, keys.key.size());
  add(0, half);
  aside.join();
  return !refused;
}

TEST(RecordIndex, FindsEveryKeyAndRefusesARepeatOnEitherThread) {
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    Keys keys;
    keys.bits = std::uniform_int_distribution<std::uint32_t>(1, 32)(rng);
    const std::size_t n = std::uniform_int_distribution<std::size_t>(0, round % 10 == 0 ? 20000 : 300)(rng);
    std::vector<int> pool(n * 2 + 1);
    for (std::size_t i = 0; i < pool.size(); ++i) pool[i] = static_cast<int>(i * 7 + 3);
    std::shuffle(pool.begin(), pool.end(), rng);
    keys.key.assign(pool.begin(), pool.begin() + static_cast<std::ptrdiff_t>(n));
    // A third of the tables get one repeat, anywhere: in one half, or one in each.
    const bool repeat = n >= 2 && round % 3 == 0;
    if (repeat) {
      std::uniform_int_distribution<std::size_t> at(0, n - 1);
      std::size_t i = at(rng), j = at(rng);
      while (j == i) j = at(rng);
      keys.key[j] = keys.key[i];
    }
    // Slots keep fewer bits of the hash the more records an index is for: down
    // to one, as at the largest counts.
    const int recordBits = std::array{0, 20, 29, 31}[round % 4];
    CRecordIndex index;
    ASSERT_TRUE(index.Reset(n, recordBits));
    ASSERT_EQ(AddAll(index, keys), !repeat) << "round " << round;
    if (repeat) continue;
    for (std::size_t i = 0; i < n; ++i) {
      const int k = keys.key[i];
      ASSERT_EQ(index.Find(keys.Hash(k), [&](std::int32_t r) { return keys.key[static_cast<std::size_t>(r)] == k; }),
                static_cast<std::int32_t>(i))
          << "round " << round;
    }
    // Keys not added (from the rest of the pool) find nothing.
    for (std::size_t i = n; i < pool.size(); i += 3) {
      const int k = pool[i];
      ASSERT_EQ(index.Find(keys.Hash(k), [&](std::int32_t r) { return keys.key[static_cast<std::size_t>(r)] == k; }),
                -1)
          << "round " << round;
    }
  }
}

TEST(RecordIndex, ReusedAfterResetHoldsOnlyTheNewRecords) {
  // One bit of hash: all keys crowd into two runs of slots, which a second fill
  // of the same size probes again.
  Keys keys{{1, 2, 3, 4, 5, 6, 7, 8}, 1};
  CRecordIndex index;
  ASSERT_TRUE(index.Reset(keys.key.size()));
  ASSERT_TRUE(AddAll(index, keys));
  Keys fewer{{8, 7}, 1};
  ASSERT_TRUE(index.Reset(keys.key.size()));
  ASSERT_TRUE(AddAll(index, fewer));
  // Slots of the first fill are gone: no record beyond the two is ever asked about.
  for (int k = 1; k <= 8; ++k) {
    const std::int32_t found = index.Find(fewer.Hash(k), [&](std::int32_t r) {
      EXPECT_TRUE(r == 0 || r == 1) << "key " << k << " asked about record " << r;
      return r >= 0 && r < 2 && fewer.key[static_cast<std::size_t>(r)] == k;
    });
    EXPECT_EQ(found, k == 8 ? 0 : k == 7 ? 1 : -1) << "key " << k;
  }
}

}  // namespace
}  // namespace tabulon

#include "core/shared_keys.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

namespace tabulon {
namespace {

TEST(SharedKeyCounter, CountsLikeAMapThroughGrowthAndReuse) {
  std::mt19937_64 rng(11);
  CSharedKeyCounter counter;
  for (int round = 0; round < 40; ++round) {
    // Expected counts from none to more than there are, so that some rounds grow
    // the table several times; keys drawn from a pool small enough to repeat.
    const std::size_t records = std::uniform_int_distribution<std::size_t>(0, 30000)(rng);
    const std::size_t expected = round % 4 == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, records)(rng);
    const std::size_t poolSize = std::uniform_int_distribution<std::size_t>(1, records + 1)(rng);
    std::vector<std::uint64_t> pool(poolSize);
    for (std::uint64_t& h : pool) h = rng() & ~3ull;  // the counter keeps the other 62 bits
    counter.Reset(expected);
    std::unordered_map<std::uint64_t, int> seen;
    std::int64_t shared = 0;
    for (std::size_t i = 0; i < records; ++i) {
      const std::uint64_t h = pool[std::uniform_int_distribution<std::size_t>(0, poolSize - 1)(rng)];
      const int times = ++seen[h];
      shared += times == 2 ? 2 : times > 2 ? 1 : 0;
      ASSERT_EQ(counter.Add(h), times == 2) << "round " << round << ", record " << i;
    }
    EXPECT_EQ(counter.Result().records, shared) << "round " << round;
  }
}

}  // namespace
}  // namespace tabulon

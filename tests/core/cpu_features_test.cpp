#include "core/cpu_features.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace tabulon {
namespace {

// The line walk counts each line's delimiters with BitCount: both of its ways
// (the instruction where the processor has it, the plain one elsewhere) must
// agree with the standard count, on the masks lines make and on any word.
TEST(CpuFeatures, BothBitCountsAgreeWithTheStandardOne) {
  std::vector<std::uint64_t> words = {
      0, ~std::uint64_t{0}, 1, std::uint64_t{1} << 63, 0x5555555555555555u, 0xAAAAAAAAAAAAAAAAu, 0x8000000000000001u};
  for (int bit = 0; bit < 64; ++bit) {
    words.push_back((std::uint64_t{2} << bit) - 1);  // bits 0..bit, as a line's span of a block
    words.push_back(~((std::uint64_t{2} << bit) - 1));
  }
  std::mt19937_64 rng(11);
  for (int i = 0; i < 10000; ++i) {
    // Sparse and dense words as well as even ones.
    const std::uint64_t a = rng(), b = rng();
    words.push_back(a);
    words.push_back(a & b & rng());
    words.push_back(a | b | rng());
  }
  for (const std::uint64_t w : words) {
    ASSERT_EQ(BitCount(w), std::popcount(w)) << std::hex << w;
    ASSERT_EQ(detail::BitCountPlain(w), std::popcount(w)) << std::hex << w;
  }
}

}  // namespace
}  // namespace tabulon

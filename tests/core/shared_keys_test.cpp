#include "core/shared_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/sjis_text.h"

namespace tabulon {
namespace {

// KeyHash with its last partial word gathered a byte at a time.
std::uint64_t PlainKeyHash(std::string_view key, std::uint64_t start, std::uint64_t end) {
  std::size_t n = key.size();
  // Where CompareMb ends the key: no NUL, no lead byte standing alone, at the end.
  std::size_t cut = 0;
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (IsLeadByte(c)) {
      if (i + 1 >= n) break;
      i += 2;
      cut = i;
    } else {
      ++i;
      if (c != 0) cut = i;
    }
  }
  n = cut;
  std::uint64_t h = start ^ n;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, key.data() + i, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  if (i < n) {
    std::uint64_t w = 0;
    for (std::size_t j = i; j < n; ++j)
      w |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[j])) << (8 * (j - i));
    h = (h ^ w) * 0xff51afd7ed558ccdull;
  }
  h += end;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

TEST(KeyHash, AgreesWithThePlainHashWhateverSurroundsTheKey) {
  // Keys of every length up to five words, at every offset in a buffer whose other
  // bytes are random: only the key's own bytes count, the last partial word as the
  // plain gathering has it, and keys CompareMb holds equal hash alike.
  constexpr std::uint64_t kStart = 0x0123456789ABCDEFull, kEnd = 0xFEDCBA9876543210ull;
  SetKeyHashSecret(kStart, kEnd);
  std::mt19937_64 rng(41);
  const unsigned char kinds[] = {'K', '0', ',', 0x00, 0x81, 0x9F, 0xE0, 0xFC, 0x40, 0xA1, 0xDF, 0x80, 0xFF};
  for (int round = 0; round < 20000; ++round) {
    const std::size_t length = rng() % 41;
    std::string buffer(length + 32, '\0');
    for (char& c : buffer) c = static_cast<char>(rng());
    const std::size_t at = rng() % 17;
    for (std::size_t i = 0; i < length; ++i)
      buffer[at + i] = static_cast<char>(rng() % 3 ? kinds[rng() % sizeof kinds] : static_cast<unsigned char>(rng()));
    const std::string_view key(buffer.data() + at, length);
    const std::string copy(key);
    ASSERT_EQ(KeyHash(key), PlainKeyHash(copy, kStart, kEnd)) << "round " << round;
    ASSERT_EQ(KeyHash(key), KeyHash(copy)) << "round " << round;
    // A NUL or a lead byte standing alone at the end is not part of the key.
    const std::string longer = copy + (rng() % 2 ? std::string(1, '\0') : std::string(1, '\x88'));
    if (CompareMb(copy, longer) == 0) {
      ASSERT_EQ(KeyHash(longer), KeyHash(copy)) << "round " << round;
    }
  }
  ReseedKeyHash();
}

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

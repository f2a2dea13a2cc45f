#pragma once
// Keys made to defeat a hash table: under a known secret, eight-byte keys whose
// lookup hashes are all the same, as someone who could invert an unkeyed hash
// would make them. Their bytes are printable ASCII other than "," and the quote,
// or half-width katakana, so they sit in a CSV column as characters of their own.

#include <cstdint>
#include <string>
#include <vector>

#include "core/shared_keys.h"

namespace tabulon::test {

inline std::uint64_t InverseOf(std::uint64_t odd) {
  std::uint64_t x = odd;  // Newton's iteration doubles the correct low bits each time
  for (int i = 0; i < 6; ++i) x *= 2 - odd * x;
  return x;
}

// The inverse of v ^= v >> shift for shift >= 32.
inline std::uint64_t UnXorShift(std::uint64_t v, int shift) { return v ^ (v >> shift); }

// count keys whose KeyHash under the secret (start, end) has low half lowHash.
inline std::vector<std::string> CollidingKeys(std::size_t count, std::uint64_t start, std::uint64_t end,
                                              std::uint32_t lowHash = 0x5EED) {
  constexpr std::uint64_t kMix = 0xff51afd7ed558ccdull, kFinal = 0xc4ceb9fe1a85ec53ull;
  SetKeyHashSecret(start, end);
  std::vector<std::string> keys;
  for (std::uint64_t high = 1; keys.size() < count; ++high) {
    std::uint64_t v = high << 32 | lowHash;
    v = UnXorShift(v, 33);
    v *= InverseOf(kFinal);
    v = UnXorShift(v, 33);
    v -= end;
    v = UnXorShift(v, 32);
    v *= InverseOf(kMix);
    const std::uint64_t word = v ^ (start ^ 8);
    std::string key(8, '\0');
    bool printable = true;
    for (int i = 0; i < 8; ++i) {
      const unsigned char c = static_cast<unsigned char>(word >> (8 * i));
      printable = printable && ((c > ' ' && c < 0x7F && c != ',' && c != '"') || (c >= 0xA1 && c <= 0xDF));
      key[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    if (printable) keys.push_back(key);
  }
  return keys;
}

}  // namespace tabulon::test

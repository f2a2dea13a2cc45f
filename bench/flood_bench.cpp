// Keys made to share one hash slot, against keys of the same shape drawn at
// random: the key table is filled, arranged and searched for each, under the
// secret the made keys were made for (what an attacker who knew it would get).
// Prints both times in milliseconds and their ratio; the budget keeps the made
// keys within a small factor instead of quadratic time. With a folder as second
// argument it also writes the pair of data files of made keys there, for timing
// a whole run (which draws its own secret).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/key_table.h"
#include "support/hash_flood.h"

using namespace tabulon;

namespace {

double Ms(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Best of runs: fill, arrange, search every key.
double TimeTable(const std::vector<std::string>& keys, int runs) {
  double best = 1e300;
  std::size_t found = 0;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    CKeyTable table;
    for (std::size_t i = 0; i < keys.size(); ++i) table.Add(keys[i], "c", static_cast<std::int32_t>(i));
    table.Arrange();
    for (const std::string& k : keys) found += table.Search(k) != nullptr;
    best = std::min(best, Ms(t0));
  }
  if (found != keys.size() * static_cast<std::size_t>(runs)) std::fprintf(stderr, "keys not found\n");
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 80000;
  constexpr std::uint64_t kStart = 0x243F6A8885A308D3ull, kEnd = 0x13198A2E03707344ull;
  const std::vector<std::string> made = test::CollidingKeys(count, kStart, kEnd);
  std::mt19937_64 rng(7);
  std::vector<std::string> drawn;
  for (std::size_t i = 0; i < count; ++i) {
    std::string k(8, '0');
    for (char& c : k) c = static_cast<char>('0' + rng() % 75);
    drawn.push_back(k);
  }
  SetKeyHashSecret(kStart, kEnd);
  const double madeMs = TimeTable(made, 3);
  const double drawnMs = TimeTable(drawn, 3);
  std::printf("flood_bench: %zu keys made for one slot %.0f ms, drawn at random %.0f ms: %.2fx\n", count, madeMs,
              drawnMs, madeMs / drawnMs);
  if (argc > 2) {
    std::ofstream a(std::string(argv[2]) + "/flood_a.csv", std::ios::binary),
        b(std::string(argv[2]) + "/flood_b.csv", std::ios::binary);
    for (std::size_t i = 0; i < made.size(); ++i) {
      a << made[i] << ",1\r\n";
      b << made[made.size() - 1 - i] << ",1\r\n";
    }
  }
  return 0;
}

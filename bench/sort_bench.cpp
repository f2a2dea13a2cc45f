// Sorts key tables of n records in several key orders, and readies them for
// lookups (a hash index where keys differ), and prints milliseconds per order. Keys are "%09d" of the order's value, so
// equal values are equal keys.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/key_table.h"

using namespace tabulon;

namespace {

double SortMs(int n, const std::function<long(int)>& value, bool arrange) {
  CKeyTable table;
  table.Reserve(static_cast<std::size_t>(n));
  char key[16];
  for (int i = 0; i < n; ++i) {
    std::snprintf(key, sizeof key, "%09ld", value(i));
    table.Add(key, "compare", i);
  }
  const auto t0 = std::chrono::steady_clock::now();
  if (arrange)
    table.Arrange();
  else
    table.Sort();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  std::mt19937 rng(11);
  std::vector<long> shuffled(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) shuffled[static_cast<std::size_t>(i)] = i;
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  std::vector<long> randomDup(static_cast<std::size_t>(n));
  for (long& v : randomDup) v = static_cast<long>(rng() % static_cast<unsigned>(n / 2 + 1));

  struct Order {
    const char* name;
    int n;
    std::function<long(int)> value;
  };
  const Order orders[] = {
      {"random, distinct", n, [&](int i) { return shuffled[static_cast<std::size_t>(i)]; }},
      {"random, duplicates", n, [&](int i) { return randomDup[static_cast<std::size_t>(i)]; }},
      {"sorted", n, [](int i) { return static_cast<long>(i); }},
      {"reversed", n, [n](int i) { return static_cast<long>(n - i); }},
      {"all equal", n, [](int) { return 7L; }},
      {"organ pipe, distinct", n, [n](int i) { return i < n / 2 ? 2L * i : 2L * (n - i) - 1; }},
      // Orders on which the quicksort's own walk is quadratic.
      {"organ pipe, pairs", n, [n](int i) { return static_cast<long>(i < n / 2 ? i : n - i); }},
      {"the same list twice", n, [n](int i) { return static_cast<long>(i % (n / 2)); }},
      {"its head again", n, [n](int i) { return static_cast<long>(i < n - n / 10 ? i : i - (n - n / 10)); }},
  };
  for (const Order& o : orders) {
    const double sorted = SortMs(o.n, o.value, false);
    const double arranged = SortMs(o.n, o.value, true);
    std::printf("%-22s n=%-8d sort %10.1f ms   arrange %10.1f ms\n", o.name, o.n, sorted, arranged);
  }
  return 0;
}

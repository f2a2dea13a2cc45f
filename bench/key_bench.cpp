// Loads a data file, then builds the key and compare value of every record with all
// normalisation options on (KEYCOL 1, DATACOL 2-8). Prints the best load time, the
// best key-building time, and the best time of counting the shared keys (hash and
// count every key, what a run adds for its warning, done here on one thread) in
// milliseconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/silent_messages.h"
#include "core/data_file.h"
#include "core/normalise.h"
#include "core/shared_keys.h"

using namespace tabulon;

namespace {
double Ms(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: key_bench FILE [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  CAppOptions options;
  options.FORE = options.BACK = options.ZERO = options.DELQUOT = options.DATE = 1;
  options.UPP = options.ZENUPP = 0;
  bench::SilentMessages silent;
  LoadContext ctx{options, silent};
  CDateConverter dates;
  CDataFile file;
  file.path = argv[1];
  double bestLoad = 1e300, bestKeys = 1e300, bestCount = 1e300;
  std::vector<std::string> builtKeys;
  std::size_t checksum = 0;
  for (int i = 0; i < runs; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    if (Load(1, file, true, ctx) != 1) {
      std::fprintf(stderr, "cannot load %s\n", argv[1]);
      return 1;
    }
    bestLoad = std::min(bestLoad, Ms(t0));
    t0 = std::chrono::steady_clock::now();
    CKeyBuilder builder(options, dates);
    const KeyLayout layout{false, {1}, {2, 3, 4, 5, 6, 7, 8}, JoinSeparator(options.CHKDELIM)};
    std::string key, compare;
    checksum = 0;
    builtKeys.clear();
    for (std::size_t r = 0; r < file.KeptCount(); ++r) {
      builder.BuildKey(file.Kept(r), file, layout, key, compare);
      checksum += key.size() + compare.size();
      builtKeys.push_back(key);
    }
    bestKeys = std::min(bestKeys, Ms(t0));
    t0 = std::chrono::steady_clock::now();
    // As a run does it: the hashes first (there on both threads), then the count.
    std::vector<std::uint64_t> hashes(builtKeys.size());
    for (std::size_t r = 0; r < builtKeys.size(); ++r) hashes[r] = KeyHash(builtKeys[r]) | 1;
    CSharedKeyCounter counter;
    counter.Reset(builtKeys.size());
    for (std::size_t r = 0; r < hashes.size(); ++r) {
      if (r + 16 < hashes.size()) counter.Prefetch(hashes[r + 16]);
      counter.Add(hashes[r]);
    }
    checksum += static_cast<std::size_t>(counter.Result().records);
    bestCount = std::min(bestCount, Ms(t0));
  }
  std::printf("%.2f %.2f %zu %.2f\n", bestLoad, bestKeys, checksum, bestCount);
  return 0;
}

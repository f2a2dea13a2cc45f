// Loads a data file with column counting, as the main window does, and prints the
// best wall time of several runs in milliseconds.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/silent_messages.h"
#include "core/data_file.h"

using namespace tabulon;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: load_bench FILE [RUNS]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  CAppOptions options;
  bench::SilentMessages silent;
  LoadContext ctx{options, silent};
  double best = 1e300;
  std::int32_t records = 0, columns = 0;
  for (int i = 0; i < runs; ++i) {
    CDataFile file;
    file.path = argv[1];
    const auto t0 = std::chrono::steady_clock::now();
    if (Load(1, file, true, ctx) != 1) {
      std::fprintf(stderr, "cannot load %s\n", argv[1]);
      return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (ms < best) best = ms;
    records = file.recordCount;
    columns = file.columnCount;
  }
  std::printf("%.2f %d %d\n", best, records, columns);
  return 0;
}

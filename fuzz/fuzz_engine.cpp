// The fast engine (batched lookups, prefix index, ranked quicksort, view keys)
// against the plain pass written from the rules, on pairs and options the bytes
// choose. Any difference is a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/engine_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    const std::string d = "/tmp/tabulon-fuzz-engine-" + std::to_string(::getpid());
    std::filesystem::create_directories(d);
    return d;
  }();
  std::size_t at = 0;
  const auto next = [&]() -> unsigned { return at < size ? data[at++] : 0u; };
  const std::optional<tabulon::test::EngineReports> r = tabulon::test::CheckEnginesOnce(next, dir);
  if (r && r->fast != r->plain) {
    std::fprintf(stderr, "fast:\n%s\nplain:\n%s\n", r->fast.c_str(), r->plain.c_str());
    __builtin_trap();
  }
  return 0;
}

// A pair whose characters all exist in Shift-JIS, matched as Shift-JIS files and
// with one or both in UTF-8, on pairs and options the bytes choose: the result
// lines must be the same text. Any difference is a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/encoding_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string dir = [] {
    const std::string d = "/tmp/tabulon-fuzz-encodings-" + std::to_string(::getpid());
    std::filesystem::create_directories(d);
    return d;
  }();
  std::size_t at = 0;
  const auto next = [&]() -> unsigned { return at < size ? data[at++] : 0u; };
  const std::optional<tabulon::test::EncodingReports> r = tabulon::test::CheckEncodingsOnce(next, dir);
  if (!r) return 0;
  for (const std::string& variant : r->variant) {
    if (variant == r->sjis) continue;
    std::fprintf(stderr, "Shift-JIS:\n%s\nUTF-8:\n%s\n", r->sjis.c_str(), variant.c_str());
    __builtin_trap();
  }
  return 0;
}

// Field counting and splitting of any record line, with any delimiter and count.
#include <cstdint>
#include <string_view>

#include "core/sjis_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const char delimiter = static_cast<char>(data[0]);
  const int count = data[1] % 64 - 4;
  const std::string_view line(reinterpret_cast<const char*>(data + 2), size - 2);
  const int fields = tabulon::CountFields(line, delimiter);
  if (fields < 1) __builtin_trap();
  const auto split = tabulon::SplitFields(line, count, delimiter);
  if (count > 0 && static_cast<int>(split.size()) != count) __builtin_trap();
  for (const auto& f : split)
    if (f.size() > line.size()) __builtin_trap();
  return 0;
}

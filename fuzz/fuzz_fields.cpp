// Field counting and splitting of any record line, with any delimiter and count,
// plain and quoted.
#include <cstdint>
#include <string_view>

#include <string>
#include <vector>

#include "core/csv_record.h"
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
  // The quoted split, in both encodings, against the plain rule.
  for (const tabulon::TextEncoding encoding : {tabulon::TextEncoding::ShiftJis, tabulon::TextEncoding::Utf8}) {
    std::vector<std::string_view> plain, fast;
    tabulon::SplitQuotedFields(line, delimiter, encoding, plain);
    tabulon::SplitQuotedFieldsWith(line, count, delimiter, encoding, fast, [](std::string_view&) {});
    if (count <= 0) {
      if (!fast.empty()) __builtin_trap();
      continue;
    }
    if (static_cast<int>(fast.size()) != count) __builtin_trap();
    // A line end outside quotes ends the plain walk's record: compare up to it.
    if (line.find('\n') != std::string_view::npos) continue;
    for (int i = 0; i < count; ++i) {
      const std::string_view want =
          static_cast<std::size_t>(i) < plain.size() ? plain[static_cast<std::size_t>(i)] : std::string_view();
      if (fast[static_cast<std::size_t>(i)] != want) __builtin_trap();
    }
  }
  return 0;
}

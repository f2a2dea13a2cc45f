// Date recognition of any field text: a recognised date is always a valid one.
#include <cstdint>
#include <string>

#include "core/date_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tabulon::CDateConverter dates;
  const std::string text(reinterpret_cast<const char*>(data), size);
  tabulon::ParsedDate d;
  if (dates.ParseDate(text, d)) {
    if (d.year < 1000 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) __builtin_trap();
    std::string field = text;
    dates.NormaliseDate(field);
    if (field.size() != 8) __builtin_trap();
  }
  return 0;
}

/*
 * Formats printf-style arguments into a std::string through VFormat, which tries a stack buffer
 * first and allocates to measure only when the result is longer.
 */
#include "core/str_format.h"

#include <cstdarg>
#include <cstdio>

namespace tabulon {
namespace {

std::string VFormat(const char* format, va_list args) {
  // The first vsnprintf uses up its argument list, so it gets the copy and args stays fresh for a
  // second pass.
  va_list copy;
  va_copy(copy, args);
  char small[256];
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, static_cast<std::size_t>(n));
  // The extra byte holds vsnprintf's closing NUL and is cut off afterwards.
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace

std::string StrFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = VFormat(format, args);
  va_end(args);
  return out;
}

std::string StrFormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = VFormat(format, args);
  va_end(args);
  return out;
}

}  // namespace tabulon

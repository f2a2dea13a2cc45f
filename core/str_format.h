#pragma once
// printf-style formatting into a std::string. Shift-JIS formats are safe here: "%"
// is below 0x40 and so never a trail byte.

#include <string>

namespace tabulon {

std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same with a format that is not a literal (the program's Shift-JIS messages).
std::string StrFormatText(const char* format, ...);

// Same, with the format given as a Shift-JIS string; arguments are what printf takes.
template <typename... Args>
std::string StrFormatS(const std::string& format, Args... args) {
  return StrFormatText(format.c_str(), args...);
}

}  // namespace tabulon

#pragma once
// printf-style formatting into a std::string. Shift-JIS formats are safe here: "%"
// is below 0x40 and so never a trail byte.

#include <string>

namespace tabulon {

std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Same, with the format given as a Shift-JIS string (the program's messages).
std::string StrFormatS(const std::string& format, ...);

}  // namespace tabulon

/*
 * Cuts the list into entries, each stored with a flag that says whether it needs wildcard
 * matching, and tests a value against them in order until one fits.
 */
#include "core/exception_values.h"

#include <cstdint>

#include "core/codec.h"
#include "core/sjis_text.h"
#include "core/utf8_text.h"

namespace tabulon {

void CExceptionValues::Prepare(const std::string& expent, bool utf8) {
  m_entries.clear();
  m_utf8 = utf8;
  // Without this return an empty list would still give one entry, an empty one.
  if (expent.empty()) return;
  std::int64_t p = 0;
  for (;;) {
    const std::int64_t d = FindCharMb(expent, ',', p);
    const std::string_view entry = std::string_view(expent).substr(
        static_cast<std::size_t>(p), d < 0 ? std::string_view::npos : static_cast<std::size_t>(d - p));
    const bool wildcard = FindCharMb(entry, '?') >= 0 || FindCharMb(entry, '*') >= 0;
    // Converted only after the cut, since the positions found are those of the Shift-JIS bytes.
    m_entries.push_back({utf8 ? SjisToUtf8(entry) : std::string(entry), wildcard});
    if (d < 0) break;
    p = d + 1;
  }
}

bool CExceptionValues::Excepted(std::string_view value) const {
  for (const Entry& e : m_entries) {
    if (m_utf8 ? (e.wildcard ? WildcardMatchUtf8(e.text, value) : CompareUtf8(e.text, value) == 0)
               : (e.wildcard ? WildcardMatch(e.text, value) : CompareMb(e.text, value) == 0))
      return true;
  }
  return false;
}

}  // namespace tabulon

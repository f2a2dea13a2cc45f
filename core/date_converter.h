#pragma once
// Recognises western and Japanese-era date notations and rewrites them as yyyymmdd.

#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

struct EraEntry {
  std::string name;       // two double-byte characters, Shift-JIS
  std::string letter;     // one upper-case ASCII letter
  std::string startDate;  // "yyyy/mm/dd"
  int startYear = 0;
  int startMonth = 0;
  int startDay = 0;
};

struct ParsedDate {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class CDateConverter {
 public:
  // Builds the era table; each era's start is recognised from its start-date text.
  CDateConverter();

  // True only for a recognised and valid date; the text is never changed.
  bool ParseDate(std::string_view text, ParsedDate& date) const;
  // Rewrites a recognised date as "%04d%02d%02d"; anything else stays as it is.
  void NormaliseDate(std::string& field) const;

  const std::vector<EraEntry>& Eras() const { return m_eras; }

 private:
  std::vector<EraEntry> m_eras;
  std::string m_nen, m_tsuki, m_hi;  // "年", "月", "日" in Shift-JIS
};

}  // namespace tabulon

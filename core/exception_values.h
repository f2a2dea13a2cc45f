#pragma once
// EXPENT: values that hide a record from the report, exact or with ? and *.

#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

class CExceptionValues {
 public:
  // The comma-separated entries of expent (Shift-JIS), cut once: the test runs for
  // every record. With utf8 the values tested are UTF-8, and "?" is one character.
  void Prepare(const std::string& expent, bool utf8 = false);
  bool Empty() const { return m_entries.empty(); }
  // value equals an entry, or matches one with wildcards.
  bool Excepted(std::string_view value) const;

 private:
  struct Entry {
    std::string text;
    bool wildcard;
  };
  std::vector<Entry> m_entries;
  bool m_utf8 = false;
};

}  // namespace tabulon

#include "core/date_converter.h"

#include "core/codec.h"
#include "core/sjis_text.h"

namespace tabulon {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads text the way formatted input reads it with a pattern made of "%2d", "%4d"
// and literal bytes: a number skips white space and takes an optional sign and at
// most its width in characters; a blank in the pattern takes any run of white
// space; any other byte must match. Reading stops at the first mismatch, leaving
// the remaining values untouched; bytes left after the pattern are ignored. Never
// reads outside text.
class PatternReader {
 public:
  explicit PatternReader(std::string_view text) : m_text(text) {}

  bool Number(int width, int& out) {
    if (m_failed) return false;
    while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
    std::size_t end = m_pos + static_cast<std::size_t>(width);
    if (end > m_text.size()) end = m_text.size();
    std::size_t p = m_pos;
    bool negative = false;
    if (p < end && (m_text[p] == '+' || m_text[p] == '-')) negative = m_text[p++] == '-';
    int value = 0;
    const std::size_t digitsStart = p;
    for (; p < end && IsDigit(m_text[p]); ++p) value = value * 10 + (m_text[p] - '0');
    if (p == digitsStart) return Fail();
    m_pos = p;
    out = negative ? -value : value;
    return true;
  }

  bool Literal(std::string_view bytes) {
    if (m_failed) return false;
    for (char c : bytes) {
      if (c == ' ') {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
        continue;
      }
      if (m_pos >= m_text.size() || m_text[m_pos] != c) return Fail();
      ++m_pos;
    }
    return true;
  }

 private:
  bool Fail() {
    m_failed = true;
    return false;
  }
  std::string_view m_text;
  std::size_t m_pos = 0;
  bool m_failed = false;
};

// Reads "Y sep1 M sep2 D" with the given widths and separators (stops at a mismatch).
void ReadYmd(PatternReader& r, ParsedDate& d, int yearWidth, std::string_view sep1, std::string_view sep2,
             std::string_view tail = {}) {
  r.Number(yearWidth, d.year) && r.Literal(sep1) && r.Number(2, d.month) && r.Literal(sep2) && r.Number(2, d.day) &&
      r.Literal(tail);
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool IsValid(const ParsedDate& d) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < 1000 || d.year > 9999 || d.month < 1 || d.month > 12) return false;
  const int days = kDays[d.month - 1] + (d.month == 2 && IsLeapYear(d.year) ? 1 : 0);
  return d.day >= 1 && d.day <= days && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 &&
         d.second >= 0 && d.second <= 59;
}

}  // namespace

CDateConverter::CDateConverter() : m_nen(Sjis("年")), m_tsuki(Sjis("月")), m_hi(Sjis("日")) {
  struct Row {
    const char* name;
    const char* letter;
    const char* start;
  };
  static constexpr Row kRows[] = {{"明治", "M", "1868/09/08"},
                                  {"大正", "T", "1912/07/30"},
                                  {"昭和", "S", "1926/12/25"},
                                  {"平成", "H", "1989/01/08"},
                                  // Not in the era table as first written (before 2019); the same rules as the others.
                                  {"令和", "R", "2019/05/01"}};
  for (const Row& row : kRows) {
    EraEntry e{Sjis(row.name), row.letter, row.start};
    ParsedDate d;
    ParseDate(e.startDate, d);
    e.startYear = d.year;
    e.startMonth = d.month;
    e.startDay = d.day;
    m_eras.push_back(std::move(e));
  }
}

bool CDateConverter::ParseDate(std::string_view text, ParsedDate& date) const {
  date = ParsedDate{};
  if (text.empty() || text.size() >= 20) return false;
  // No recognised form can give a valid date in fewer than 8 bytes (a four-digit year
  // and two one-digit parts with their separators), so most fields stop here.
  if (text.size() < 8) return false;
  const unsigned char first = static_cast<unsigned char>(text[0]);

  if (IsLeadByte(first)) {
    const EraEntry* era = nullptr;
    for (const EraEntry& e : m_eras)
      if (text.substr(0, 4) == e.name) era = &e;
    if (!era || text.size() != 16) return false;
    PatternReader r(text.substr(4));
    ReadYmd(r, date, 2, m_nen, m_tsuki, m_hi);
    date.year = era->startYear + date.year - 1;
  } else if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) {
    const char upper = static_cast<char>(first >= 'a' ? first - 0x20 : first);
    const EraEntry* era = nullptr;
    for (const EraEntry& e : m_eras)
      if (e.letter[0] == upper) era = &e;
    if (!era || text.size() != 9) return false;
    PatternReader r(text.substr(1));
    ReadYmd(r, date, 2, ".", ".");
    date.year = era->startYear + date.year - 1;
  } else if (first >= '1' && first <= '9') {
    // The commonest forms, all digits where the numbers stand ("2024/03/05",
    // "20240305"), read directly; the pattern reader gives the same values.
    const auto digits = [&](std::size_t at, std::size_t n, int& out) {
      int v = 0;
      for (std::size_t i = at; i < at + n; ++i) {
        if (!IsDigit(text[i])) return false;
        v = v * 10 + (text[i] - '0');
      }
      out = v;
      return true;
    };
    if (text.size() == 10 && text[4] == '/' && text[7] == '/' && digits(0, 4, date.year) && digits(5, 2, date.month) &&
        digits(8, 2, date.day))
      return IsValid(date);
    if (text.size() == 8 && digits(0, 4, date.year) && digits(4, 2, date.month) && digits(6, 2, date.day))
      return IsValid(date);
    date = ParsedDate{};
    PatternReader r(text);
    if (text.find('/') != std::string_view::npos) {
      if (text.size() >= 8 && text.size() <= 10) {
        ReadYmd(r, date, 4, "/", "/");
      } else if (text.size() == 19) {
        r.Number(4, date.year) && r.Literal("/") && r.Number(2, date.month) && r.Literal("/") &&
            r.Number(2, date.day) && r.Literal(" ") && r.Number(2, date.hour) && r.Literal(":") &&
            r.Number(2, date.minute) && r.Literal(":") && r.Number(2, date.second);
      } else {
        return false;
      }
    } else if (text.find('.') != std::string_view::npos) {
      ReadYmd(r, date, 4, ".", ".");
    } else if (FindMb(text, m_nen) != std::string_view::npos && FindMb(text, m_tsuki) != std::string_view::npos &&
               FindMb(text, m_hi) != std::string_view::npos) {
      ReadYmd(r, date, 4, m_nen, m_tsuki, m_hi);
    } else if (text.size() == 8) {
      ReadYmd(r, date, 4, "", "");
    } else {
      return false;
    }
  } else {
    return false;
  }
  return IsValid(date);
}

void CDateConverter::NormaliseDate(std::string& field) const {
  ParsedDate d;
  if (!ParseDate(field, d)) return;
  // "%04d%02d%02d" of values already checked to be in range.
  char buf[8];
  buf[0] = static_cast<char>('0' + d.year / 1000);
  buf[1] = static_cast<char>('0' + d.year / 100 % 10);
  buf[2] = static_cast<char>('0' + d.year / 10 % 10);
  buf[3] = static_cast<char>('0' + d.year % 10);
  buf[4] = static_cast<char>('0' + d.month / 10);
  buf[5] = static_cast<char>('0' + d.month % 10);
  buf[6] = static_cast<char>('0' + d.day / 10);
  buf[7] = static_cast<char>('0' + d.day % 10);
  field.assign(buf, 8);
}

}  // namespace tabulon

/*
 * Turns report lines back into pairs of record indexes. AddPairLine has ScanPairLine check the
 * line's prefix and read two 1-based numbers, then stores them 0-based. ScanNumber and Literal
 * work along one shared position, and the first of them to fail ends the scan, leaving the numbers
 * not reached at -1.
 */
#include "core/pair_list.h"

#include "core/messages.h"
#include "core/codec.h"

namespace tabulon {

namespace {

// The report's line buffer held 4096 bytes with its terminator.
constexpr std::size_t kLineLimit = 4095;

bool IsScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One "%8d" conversion at pos: false (nothing stored) when no digit is there.
bool ScanNumber(std::string_view text, std::size_t& pos, std::int32_t& value) {
  while (pos < text.size() && IsScanSpace(text[pos])) ++pos;
  // A sign uses up one of the eight characters, and eight digits cannot overflow n. A ninth digit
  // stays unread: "123456789" gives 12345678, then the "):(" match fails.
  std::size_t width = 8;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
    --width;
  }
  std::int32_t n = 0;
  std::size_t digits = 0;
  while (digits < width && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    n = n * 10 + (text[pos] - '0');
    ++pos;
    ++digits;
  }
  if (digits == 0) return false;
  value = negative ? -n : n;
  return true;
}

bool Literal(std::string_view text, std::size_t& pos, std::string_view literal) {
  if (text.substr(pos, literal.size()) != literal) return false;
  pos += literal.size();
  return true;
}

}  // namespace

// Must stay in step with what ScanNumber and the "):(" literal accept.
bool ReadByPairScan(char c) {
  return IsScanSpace(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == ')' || c == ':' || c == '(';
}

bool ScanPairLine(std::string_view line, std::int32_t& first, std::int32_t& second) {
  const std::string& diff = msg::Report().diff;
  const std::string& agree = msg::Report().agree;
  first = second = -1;
  line = line.substr(0, kLineLimit);
  const std::size_t end = line.find('\0');
  if (end != std::string_view::npos) line = line.substr(0, end);
  if (!line.starts_with(diff) && !line.starts_with(agree)) return false;
  // One offset serves both prefixes, so diff and agree must be equally long in bytes.
  std::size_t pos = diff.size();
  if (ScanNumber(line, pos, first) && Literal(line, pos, "):(")) ScanNumber(line, pos, second);
  return true;
}

bool AddPairLine(std::string_view line, std::int32_t baseCount, std::int32_t otherCount, RecordPairs& pairs) {
  std::int32_t n = -1, m = -1;
  if (!ScanPairLine(line, n, m)) return false;
  // Both lists grow together, even for -1, to stay parallel. With baseCount 5, 5 becomes 4, but 0
  // and 6 become -1.
  pairs.base.push_back(n >= 1 && n <= baseCount ? n - 1 : -1);
  pairs.other.push_back(m >= 1 && m <= otherCount ? m - 1 : -1);
  return true;
}

}  // namespace tabulon

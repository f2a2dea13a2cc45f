#pragma once
// The record pairs a difference detail window shows, read back from the report
// lines of the result text ("差異(n):(m)" and "一致(n):(m)").

#include <cstdint>
#include <string_view>
#include <vector>

namespace tabulon {

// Two parallel lists of 0-based record indexes; -1 where a side has no record.
struct RecordPairs {
  std::vector<std::int32_t> base;
  std::vector<std::int32_t> other;
  std::size_t Size() const { return base.size(); }
};

// The two numbers of a report line, scanned as "%08d" each (blanks skipped, a sign,
// at most eight characters); a number that is not there stays -1. False when the
// line does not start with "差異(" or "一致(" (Shift-JIS).
bool ScanPairLine(std::string_view line, std::int32_t& first, std::int32_t& second);
// Whether the scan can read c after the line's start (blanks, signs, digits and
// "):("): it stops at the first other byte, so nothing after that one matters.
bool ReadByPairScan(char c);

// Adds the pair of one line when it qualifies: the first number names a record of
// the base file (1..baseCount), the second one of the other file (1..otherCount);
// anything else gives -1 on that side. False when the line does not qualify.
bool AddPairLine(std::string_view line, std::int32_t baseCount, std::int32_t otherCount, RecordPairs& pairs);

}  // namespace tabulon

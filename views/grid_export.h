#pragma once
// Writing a difference grid, as shown, to a file: comma- or tab-separated
// Shift-JIS text, or a spreadsheet workbook with the same texts and colour marks.

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tabulon {

class CGridModel;

// Told how many of all the rows are written, now and then; false stops the export,
// which then leaves nothing behind (no file, no temporary file).
using ExportProgress = std::function<bool(std::int64_t done, std::int64_t all)>;

// Every row, the title row first, every column, cells joined by separator with no
// quoting, lines ended by CR LF. False, with nothing left under path when it was
// a regular file that did not exist (or its old content), when it cannot be written
// or going stopped it.
bool ExportText(const CGridModel& grid, const std::string& path, char separator, const ExportProgress& going = {});

// How a workbook export went.
struct WorkbookResult {
  bool written = false;
  bool stopped = false;             // going asked to stop
  std::int64_t rowsLeftOut = 0;     // grid rows beyond the worksheet's rows
  std::int64_t columnsLeftOut = 0;  // grid columns beyond the worksheet's columns
  std::string error;                // why it was not written (for the message)
};

// The worksheet's limits; tests make them small.
struct WorkbookLimits {
  std::int64_t rows = 1048576;
  std::int64_t columns = 16384;
};

// pattern 1: title row yellow, a differing item red on both rows of its pair
// (letter case ignored), every second pair green; pattern 2: the grid's own marks
// (red text, yellow and green backgrounds). Written in constant memory, then put
// under path as one step.
// Closing the workbook (packing it) runs on a thread of its own while going is
// asked on, so that the window keeps answering; it cannot be stopped part way.
WorkbookResult ExportWorkbook(const CGridModel& grid, const std::string& path, int pattern,
                              const WorkbookLimits& limits = {}, const ExportProgress& going = {});

}  // namespace tabulon

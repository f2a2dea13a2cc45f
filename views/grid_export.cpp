/*
 * Writes a grid out in two forms. The text export gathers lines in a buffer and hands them to a
 * CSafeFileWriter, whose Commit comes last. The workbook export first builds a temporary file
 * through libxlsxwriter, taking each cell's look from CellLook and its format from Formats, then
 * closes the workbook and copies the bytes under the wanted path the same way. Both ask the
 * progress before every 512th row, and a stop or a failure returns before Commit.
 */
#include "views/grid_export.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <QColor>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "core/codec.h"
#include "core/detail_rows.h"
#include "core/file_io.h"
#include "core/sjis_text.h"
#include "views/grid_ctrl.h"

namespace tabulon {

namespace {
// Rows between two calls of the progress.
constexpr int kRowsBetweenCalls = 512;
}  // namespace

bool ExportText(const CGridModel& grid, const std::string& path, char separator, const ExportProgress& going) {
  CSafeFileWriter out;
  if (!out.Open(path)) return false;
  // Output goes out in pieces of about 1 MiB. The size is tested only after a whole row, so the
  // spare 4096 bytes let an ordinary last row pass the mark without the buffer growing.
  constexpr std::size_t kChunk = 1 << 20;
  std::string buffer;
  buffer.reserve(kChunk + 4096);
  for (int r = 0; r < grid.Rows(); ++r) {
    if (going && r % kRowsBetweenCalls == 0 && !going(r, grid.Rows())) return false;  // the writer drops it all
    for (int c = 0; c < grid.Columns(); ++c) {
      if (c > 0) buffer += separator;
      // The cell's bytes go out unconverted, so the file has the grid's own encoding.
      buffer += grid.Text(r, c);
    }
    buffer += "\r\n";
    if (buffer.size() >= kChunk) {
      if (!out.Write(buffer)) return false;
      buffer.clear();
    }
  }
  if (!out.Write(buffer)) return false;
  return out.Commit();
}

namespace {

// The most characters a worksheet cell holds.
constexpr std::size_t kCellCharacters = 32767;

enum Fill : int { kNoFill = 0, kYellow = 1, kGreen = 2 };

// The six looks a cell can have, made once per workbook.
class Formats {
 public:
  explicit Formats(lxw_workbook* book) : m_book(book) {}
  // Makes a format on first use and hands the same one out afterwards; red on green, for instance,
  // lives in slot [1][2]. A plain cell gets null, which the caller takes as nothing to colour.
  // fill indexes the array, so it must be one of the Fill values.
  lxw_format* Get(bool red, int fill) {
    if (!red && fill == kNoFill) return nullptr;
    lxw_format*& slot = m_formats[red ? 1 : 0][fill];
    if (!slot) {
      slot = workbook_add_format(m_book);
      if (red) format_set_font_color(slot, LXW_COLOR_RED);
      if (fill != kNoFill) {
        format_set_pattern(slot, LXW_PATTERN_SOLID);
        format_set_bg_color(slot, fill == kYellow ? LXW_COLOR_YELLOW : LXW_COLOR_LIME);
      }
    }
    return slot;
  }

 private:
  // Not owned: workbook_close frees the book and its formats, so Get must not be called after it.
  lxw_workbook* m_book;
  lxw_format* m_formats[2][3] = {};
};

// Only these exact colours count as marks; any other shade gives no fill.
int FillOf(QColor background) {
  if (background == QColor(255, 255, 0)) return kYellow;
  if (background == QColor(128, 255, 160)) return kGreen;
  return kNoFill;
}

// The look of grid cell (r, c) in the workbook.
void CellLook(const CGridModel& grid, int pattern, int r, int c, bool& red, int& fill) {
  red = false;
  fill = kNoFill;
  if (pattern == 1) {
    if (r == 0) {
      fill = kYellow;
      return;
    }
    // Data rows pair up as 1 and 2, 3 and 4, and so on. Row 4 gives k = 1 and first = 3, so it is
    // compared with row 3, and the odd k makes both green.
    const int k = (r - 1) / 2;
    const int first = 1 + 2 * k;
    // Measured against the grid, not the worksheet's limit, so a pair the limit cuts in two is
    // still compared.
    if (first + 1 >= grid.Rows()) return;  // a lone last row belongs to no pair
    if (c > 0) red = !EqualIgnoringAsciiCase(grid.Text(first, c), grid.Text(first + 1, c));
    if (k % 2 == 1) fill = kGreen;
    return;
  }
  // Under the other pattern column 0 stays plain, whatever its colours in the grid.
  if (c == 0) return;
  red = grid.TextColour(r, c) == QColor(255, 0, 0);
  fill = FillOf(grid.Background(r, c));
}

// Bytes of the first count characters of a UTF-8 text.
std::size_t Utf8PrefixLength(const std::string& utf8, std::size_t count) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character; any other byte starts one. Stopping at a
    // start never splits a character: for "aあb" and a count of 2 the result is 4, one byte plus
    // three.
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      if (chars == count) return i;
      ++chars;
    }
  }
  return utf8.size();
}

// Moves the finished temporary workbook under path through the safe writer.
bool PutInPlace(const std::string& temp, const std::string& path, std::string& error) {
  // Copying instead of renaming also works when the temporary directory is on another file system.
  // The temporary file stays; the caller removes it.
  const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "read back";
    return false;
  }
  CSafeFileWriter out;
  if (!out.Open(path)) {
    ::close(fd);
    error = "open";
    return false;
  }
  std::string buffer(1 << 20, '\0');
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      ::close(fd);
      error = "read back";
      return false;
    }
    if (n == 0) break;
    if (!out.Write(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) {
      ::close(fd);
      error = "write";
      return false;
    }
  }
  ::close(fd);
  if (!out.Commit()) {
    error = "write";
    return false;
  }
  return true;
}

}  // namespace

WorkbookResult ExportWorkbook(const CGridModel& grid, const std::string& path, int pattern,
                              const WorkbookLimits& limits, const ExportProgress& going) {
  WorkbookResult result;
  std::error_code ec;
  const std::filesystem::path tempDir = std::filesystem::temp_directory_path(ec);
  std::string temp = (ec ? std::filesystem::path("/tmp") : tempDir) / "tabulon-book-XXXXXX";
  // mkstemp creates the file and writes the chosen name over the X's in temp, so temp names the
  // real file from here on.
  const int tempFd = ::mkstemp(temp.data());
  if (tempFd < 0) {
    result.error = "temporary file";
    return result;
  }
  ::close(tempFd);
  // Gone with an interrupted export, as the safe writer's own temporary file is.
  RemoveOnInterrupt(temp);
  std::string tmpdir = (ec ? std::filesystem::path("/tmp") : tempDir).string();
  lxw_workbook_options options = {};
  // In this mode libxlsxwriter keeps only the current row in memory, so cells must be written row
  // by row, top to bottom; a cell of an earlier row could no longer be added.
  options.constant_memory = LXW_TRUE;
  // The options hold a bare pointer, so the string must outlive the call that takes them.
  options.tmpdir = tmpdir.data();
  options.use_zip64 = LXW_TRUE;
  lxw_workbook* book = workbook_new_opt(temp.c_str(), &options);
  if (!book) {
    ::unlink(temp.c_str());
    ForgetOnInterrupt(temp);
    result.error = "workbook";
    return result;
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
  Formats formats(book);
  // The title row counts towards the limit. A grid of 1,048,600 rows writes 1,048,576 and reports
  // 24 left out.
  const std::int64_t rows = std::min<std::int64_t>(grid.Rows(), limits.rows);
  const std::int64_t columns = std::min<std::int64_t>(grid.Columns(), limits.columns);
  result.rowsLeftOut = grid.Rows() - rows;
  result.columnsLeftOut = grid.Columns() - columns;
  bool ok = sheet != nullptr;
  for (std::int64_t r = 0; ok && r < rows; ++r) {
    if (going && r % kRowsBetweenCalls == 0 && !going(r, rows)) {
      ok = false;
      result.stopped = true;
      break;
    }
    for (std::int64_t c = 0; c < columns; ++c) {
      bool red = false;
      int fill = kNoFill;
      CellLook(grid, pattern, static_cast<int>(r), static_cast<int>(c), red, fill);
      lxw_format* format = formats.Get(red, fill);
      const std::string& text = grid.Text(static_cast<int>(r), static_cast<int>(c));
      lxw_error e;
      // An empty cell is written only when it has a colour to carry.
      if (text.empty())
        e = format ? worksheet_write_blank(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), format)
                   : LXW_NO_ERROR;
      else {
        std::string utf8 = grid.Utf8() ? text : SjisToUtf8(text);
        e = worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), utf8.c_str(), format);
        // The library refuses an overlong text without writing it, so the cell is written again
        // with the shortened one.
        if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
          // A cell holds at most 32,767 characters; keep what fits.
          utf8.resize(Utf8PrefixLength(utf8, kCellCharacters));
          e = worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), utf8.c_str(), format);
        }
      }
      if (e != LXW_NO_ERROR) {
        // The break leaves only the column loop; ok ends the row loop.
        ok = false;
        result.error = lxw_strerror(e);
        break;
      }
    }
  }
  // Packing a large sheet takes seconds: aside, with the progress asked on (its
  // answer no longer matters), where there is a thread to be had. What a stop
  // left is small, and closed here.
  lxw_error closed = LXW_NO_ERROR;
  // Tells the waiting loop that packing is over. closed is read only after the join, so it needs
  // no guard of its own.
  std::atomic<bool> done{false};
  std::thread packing;
  if (going && !result.stopped) {
    try {
      packing = std::thread([&] {
        closed = workbook_close(book);
        done = true;
      });
    } catch (const std::system_error&) {
    }
  }
  if (packing.joinable()) {
    while (!done) {
      going(rows, rows);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    packing.join();
  } else {
    // Closing is due after a failure or a stop too, since it is what frees the workbook.
    closed = workbook_close(book);
  }
  // An error from writing the cells is kept; the closing error counts only when there was none.
  if (ok && closed != LXW_NO_ERROR) {
    ok = false;
    result.error = lxw_strerror(closed);
  }
  if (ok) ok = PutInPlace(temp, path, result.error);
  ::unlink(temp.c_str());
  ForgetOnInterrupt(temp);
  result.written = ok;
  return result;
}

}  // namespace tabulon

#pragma once
// Reads a file as text, one line at a time, by the rules every data and condition
// file follows: a line ends at LF, a CR right before the LF is dropped, the first
// 0x1A byte ends the file, and a last line without LF still counts.

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

class LineReader {
 public:
  LineReader() = default;
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;
  ~LineReader();

  // False when the path cannot be opened for reading or is a directory. A FIFO
  // waits for its writer (OpenForReading).
  bool Open(const std::string& path, const std::function<bool()>& keepWaiting = {});
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  // The next line (empty lines included); false at the end, or when reading failed
  // (Failed then tells). The view stays valid until the next call.
  bool Next(std::string_view& line);
  // A read error happened: what was read is not the whole file.
  bool Failed() const { return m_failed; }
  // Lines longer than limit bytes end the reading (Next false, TooLong true), so a
  // file with no line ends cannot take all memory.
  void LimitLine(std::size_t limit) { m_limit = limit; }
  bool TooLong() const { return m_tooLong; }
  // Lines keep the CR before their LF (quoted CSV fields keep their own line ends).
  void KeepCarriageReturns() { m_keepCr = true; }
  // Whether the line Next gave last ended at an LF (the last line may not).
  bool EndedByLf() const { return m_endedByLf; }
  // The open file's status, taken when it was opened.
  const struct stat& Info() const { return m_info; }

 private:
  bool Fill();

  int m_fd = -1;
  std::vector<char> m_buf;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  std::size_t m_scanned = 0;  // bytes after m_begin already known to hold no LF
  bool m_eof = false;
  bool m_failed = false;
  bool m_tooLong = false;
  bool m_keepCr = false;
  bool m_endedByLf = false;
  std::size_t m_limit = static_cast<std::size_t>(-1);
  struct stat m_info {};
};

// Opens path for reading; -1 when it cannot be opened or is a directory. A FIFO
// waits for a writer as long as it takes; keepWaiting, when given, is asked about
// every tenth of a second meanwhile, and false gives up (-1, errno ECANCELED).
// info receives its status.
int OpenForReading(const std::string& path, struct stat& info, const std::function<bool()>& keepWaiting = {});

// Ends the text at its first 0x1A byte, as the line rules above do.
std::string_view CutAtEndOfFileMark(std::string_view text);

}  // namespace tabulon

#pragma once
// Reads a file as text, one line at a time, by the rules every data and condition
// file follows: a line ends at LF, a CR right before the LF is dropped, the first
// 0x1A byte ends the file, and a last line without LF still counts.

#include <cstddef>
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

  // False when the path cannot be opened for reading or is a directory.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  // The next line (empty lines included); false at the end. The view stays valid
  // until the next call.
  bool Next(std::string_view& line);

 private:
  bool Fill();

  int m_fd = -1;
  std::vector<char> m_buf;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  std::size_t m_scanned = 0;  // bytes after m_begin already known to hold no LF
  bool m_eof = false;
};

// Ends the text at its first 0x1A byte, as the line rules above do.
std::string_view CutAtEndOfFileMark(std::string_view text);

}  // namespace tabulon

#pragma once
// Writing a whole file safely. A regular file is written to a temporary file beside
// it and renamed over it when complete, so a failure (a full disk, a size limit, a
// run that stops on an error) never leaves half a file under its name. What the
// user expects of the name is kept: a symbolic link stays and its target is
// replaced, the replaced file keeps its permission bits, a file with several hard
// links is rewritten in place (its old content kept aside until the rewrite is
// complete, and put back if it fails), and a target that is not a regular file (a
// device, a FIFO) is written directly.

#include <cstdint>
#include <string>
#include <string_view>

namespace tabulon {

enum class WriteError { None, Create, Write };

class CSafeFileWriter {
 public:
  CSafeFileWriter() = default;
  CSafeFileWriter(const CSafeFileWriter&) = delete;
  CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;
  // An open writer dropped without Commit is abandoned.
  ~CSafeFileWriter();

  // Prepares to write path (native). False when it cannot be written: an empty
  // name, a directory, a loop of symbolic links, a file the user may not write, no
  // room for the temporary file.
  bool Open(const std::string& path);
  bool IsOpen() const { return m_fd >= 0; }
  // The file the bytes go to until Commit; empty when they go straight to the target.
  const std::string& TempPath() const { return m_temp; }
  // Writes all of bytes; false on any failure, a short write included.
  bool Write(std::string_view bytes);
  // Makes the written bytes the file's content. False when that fails; the file is
  // then as it was (a device or FIFO has no earlier content to keep).
  bool Commit();
  // Drops what was written; the file stays as it was.
  void Abandon();

 private:
  enum class Mode { Replace, InPlace, Direct };
  bool CopyInPlace();

  int m_fd = -1;
  Mode m_mode = Mode::Replace;
  std::uint64_t m_written = 0;     // bytes written so far
  std::uint64_t m_sentToDisk = 0;  // of them, those the disk was started on
  std::string m_target;            // the file finally written (a symbolic link resolved)
  std::string m_temp;
};

// Writes all of bytes to fd, going on after interruptions; false on any failure.
bool WriteAll(int fd, std::string_view bytes);

// Whether two paths (native) name one existing file, through links of either kind.
bool SameFile(const std::string& a, const std::string& b);

// Removes what another program left half written as path (native): the file it
// finally names through symbolic links, when that is a regular file with no other
// name. A device, a FIFO or a file of several names keeps what it got, and a loop
// of links is left alone. True when a file was removed.
bool RemoveHalfWritten(const std::string& path);

// Writes bytes as path (native) through CSafeFileWriter.
WriteError WriteFileWhole(const std::string& path, std::string_view bytes);

// A temporary file of another writer (path, native), removed like the safe
// writer's own when the process is interrupted, until it is forgotten again.
// False when there is no slot left for it.
bool RemoveOnInterrupt(const std::string& path);
void ForgetOnInterrupt(const std::string& path);

// Lets a write past the file size limit fail like any other write instead of ending
// the process, and removes unfinished temporary files when the process is
// interrupted (SIGINT, SIGTERM, SIGHUP) before it dies of the signal; a signal that
// comes while a hard-linked file is rewritten in place waits until it is complete.
void InstallWriteSignalHandling();

}  // namespace tabulon

#include "core/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tabulon {

int CreateBeside(const std::string& path, std::string& tempPath) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return -1;
  tempPath = path + ".tabulon-XXXXXX";
  const int fd = ::mkstemp(tempPath.data());
  if (fd < 0) return -1;
  // The finished file gets the permissions a newly created one would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  return fd;
}

bool FinishBeside(int fd, const std::string& tempPath, const std::string& path, bool ok) {
  if (ok && ::fsync(fd) != 0 && errno != EINVAL) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(tempPath.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(tempPath.c_str());
  return ok;
}

WriteError WriteFileWhole(const std::string& path, std::string_view bytes) {
  std::string temp;
  const int fd = CreateBeside(path, temp);
  if (fd < 0) return WriteError::Create;
  bool ok = true;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return FinishBeside(fd, temp, path, ok) ? WriteError::None : WriteError::Write;
}

}  // namespace tabulon

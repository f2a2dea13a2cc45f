#include "core/line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tabulon {

LineReader::~LineReader() { Close(); }

namespace {
constexpr int kWaitSliceMs = 100;
}  // namespace

int OpenForReading(const std::string& path, struct stat& info, const std::function<bool()>& keepWaiting) {
  // O_NONBLOCK only for the open itself, which would otherwise wait for a writer
  // with no way to call the wait off.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    const int reason = S_ISDIR(info.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = reason;  // the caller tells a failure from a wait called off by it
    return -1;
  }
  if (S_ISFIFO(info.st_mode)) {
    // Waits for the writer however late it comes, as any reader of a pipe does
    // (reading before it came would take the pipe for empty); only the user can
    // call the wait off. A pipe that has its writer just waits for its data.
    struct pollfd p = {fd, POLLIN, 0};
    for (;;) {
      const int ready = ::poll(&p, 1, kWaitSliceMs);
      if (ready > 0) break;
      if (ready < 0 && errno != EINTR) break;
      if (ready == 0 && keepWaiting && !keepWaiting()) {
        ::close(fd);
        errno = ECANCELED;
        return -1;
      }
    }
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

bool LineReader::Open(const std::string& path, const std::function<bool()>& keepWaiting) {
  Close();
  const int fd = OpenForReading(path, m_info, keepWaiting);
  if (fd < 0) return false;
  m_fd = fd;
  m_failed = false;
  m_tooLong = false;
  m_buf.resize(1 << 16);
  m_begin = m_end = m_scanned = 0;
  m_eof = false;
  return true;
}

void LineReader::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_buf.clear();
  m_buf.shrink_to_fit();
  m_begin = m_end = m_scanned = 0;
  m_eof = true;
}

bool LineReader::Fill() {
  if (m_eof || m_fd < 0) return false;
  if (m_begin > 0) {
    std::memmove(m_buf.data(), m_buf.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  if (m_end == m_buf.size()) m_buf.resize(m_buf.size() * 2);
  ssize_t n;
  do {
    n = ::read(m_fd, m_buf.data() + m_end, m_buf.size() - m_end);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    m_eof = true;
    if (n < 0) m_failed = true;
    return false;
  }
  const char* mark = static_cast<const char*>(std::memchr(m_buf.data() + m_end, 0x1A, static_cast<std::size_t>(n)));
  if (mark) {
    m_end = static_cast<std::size_t>(mark - m_buf.data());
    m_eof = true;
  } else {
    m_end += static_cast<std::size_t>(n);
  }
  return true;
}

bool LineReader::Next(std::string_view& line) {
  for (;;) {
    const char* start = m_buf.data() + m_begin;
    const char* lf = static_cast<const char*>(std::memchr(start + m_scanned, '\n', m_end - m_begin - m_scanned));
    if (lf) {
      std::size_t len = static_cast<std::size_t>(lf - start);
      m_begin += len + 1;
      m_scanned = 0;
      if (!m_keepCr && len > 0 && start[len - 1] == '\r') --len;
      line = std::string_view(start, len);
      m_endedByLf = true;
      return true;
    }
    m_scanned = m_end - m_begin;
    if (m_scanned > m_limit) {
      m_tooLong = true;
      return false;
    }
    if (!Fill()) {
      if (m_failed) return false;
      if (m_begin < m_end) {
        line = std::string_view(m_buf.data() + m_begin, m_end - m_begin);
        m_begin = m_end;
        m_scanned = 0;
        m_endedByLf = false;
        return true;
      }
      return false;
    }
  }
}

std::string_view CutAtEndOfFileMark(std::string_view text) {
  const void* mark = std::memchr(text.data(), 0x1A, text.size());
  return mark ? text.substr(0, static_cast<std::size_t>(static_cast<const char*>(mark) - text.data())) : text;
}

}  // namespace tabulon

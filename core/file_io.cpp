#include "core/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

namespace tabulon {
namespace {

// Temporary files that exist right now, for the signal handler; it may only read
// them, so each slot is filled before it is marked used and freed after.
constexpr int kSlots = 8;
struct TempSlot {
  std::atomic<bool> used{false};
  char path[PATH_MAX + 32];
};
TempSlot g_slots[kSlots];

int Register(const std::string& path) {
  if (path.size() >= sizeof(g_slots[0].path)) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (g_slots[i].used.load()) continue;
    std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
    bool expected = false;
    if (g_slots[i].used.compare_exchange_strong(expected, true)) return i;
  }
  return -1;
}

void Unregister(const std::string& path) {
  for (TempSlot& s : g_slots)
    if (s.used.load() && path == s.path) s.used.store(false);
}

void OnInterrupt(int sig) {
  for (TempSlot& s : g_slots)
    if (s.used.load()) ::unlink(s.path);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a path finally names: symbolic links followed, even one that points
// nowhere yet (the file is then created where it points).
std::string ResolveLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) break;
    const std::string link(buf, static_cast<std::size_t>(n));
    path = link[0] == '/' ? link : DirectoryOf(path) + link;
  }
  return path;
}

// A new file beside target, created with O_EXCL under a name nobody else uses.
int CreateTemp(const std::string& target, mode_t mode, std::string& temp) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device device;
  std::minstd_rand random(device());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = target + ".tabulon-";
    for (int i = 0; i < 6; ++i) temp += kChars[random() % (sizeof kChars - 1)];
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

CSafeFileWriter::~CSafeFileWriter() { Abandon(); }

bool CSafeFileWriter::Open(const std::string& path) {
  Abandon();
  m_target = ResolveLinks(path);
  struct stat st;
  const bool exists = ::stat(m_target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return false;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or FIFO has no content to keep, and renaming over it would replace
    // the device itself.
    m_mode = Mode::Direct;
    m_fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
    return m_fd >= 0;
  }
  m_mode = exists && st.st_nlink > 1 ? Mode::InPlace : Mode::Replace;
  // A new file gets the usual mode through open (the umask applies); one that
  // replaces a file starts private and takes that file's bits before it is visible.
  m_fd = CreateTemp(m_target, exists ? 0600 : 0666, m_temp);
  if (m_fd < 0) return false;
  Register(m_temp);
  if (exists && m_mode == Mode::Replace) {
    if (::fchown(m_fd, st.st_uid, st.st_gid) != 0) {
      // Not ours to give away; the file keeps our ownership and the old bits.
    }
    ::fchmod(m_fd, st.st_mode & 07777);
  }
  return true;
}

bool CSafeFileWriter::Write(std::string_view bytes) { return m_fd >= 0 && WriteAll(m_fd, bytes); }

bool CSafeFileWriter::CopyInPlace() {
  // Every link keeps seeing the one file, so its content is rewritten; the
  // temporary copy already holds all of it, so a failure here is the disk's.
  const int in = ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool ok = out >= 0;
  char buf[1 << 16];
  while (ok) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = WriteAll(out, std::string_view(buf, static_cast<std::size_t>(n)));
  }
  if (out >= 0 && ((ok && ::fsync(out) != 0 && errno != EINVAL) || ::close(out) != 0)) ok = false;
  ::close(in);
  return ok;
}

bool CSafeFileWriter::Commit() {
  if (m_fd < 0) return false;
  bool ok = true;
  if (m_mode != Mode::Direct && ::fsync(m_fd) != 0 && errno != EINVAL) ok = false;
  if (::close(m_fd) != 0) ok = false;
  m_fd = -1;
  if (m_mode == Mode::Direct) return ok;
  if (ok) ok = m_mode == Mode::InPlace ? CopyInPlace() : ::rename(m_temp.c_str(), m_target.c_str()) == 0;
  if (!ok || m_mode == Mode::InPlace) ::unlink(m_temp.c_str());
  Unregister(m_temp);
  m_temp.clear();
  return ok;
}

void CSafeFileWriter::Abandon() {
  if (m_fd < 0) return;
  ::close(m_fd);
  m_fd = -1;
  if (m_mode != Mode::Direct) {
    ::unlink(m_temp.c_str());
    Unregister(m_temp);
    m_temp.clear();
  }
}

WriteError WriteFileWhole(const std::string& path, std::string_view bytes) {
  CSafeFileWriter writer;
  if (!writer.Open(path)) return WriteError::Create;
  if (!writer.Write(bytes)) return WriteError::Write;
  return writer.Commit() ? WriteError::None : WriteError::Write;
}

void InstallWriteSignalHandling() {
  ::signal(SIGXFSZ, SIG_IGN);
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    // A signal someone chose to ignore (nohup) stays ignored.
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
}

}  // namespace tabulon

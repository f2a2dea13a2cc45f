#include "core/file_io.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

namespace tabulon {
namespace {

// Written bytes the disk is started on at a time.
constexpr std::uint64_t kDiskStretch = 2u << 20;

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

// While a hard-linked file is being rewritten in place a termination signal waits:
// dying half-way would leave half a file under every one of its names.
std::atomic<int> g_holding{0};
std::atomic<int> g_heldSignal{0};

void OnInterrupt(int sig) {
  if (g_holding.load() > 0) {
    g_heldSignal.store(sig);
    return;
  }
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
// nowhere yet (the file is then created where it points). None for a loop of links,
// which the shell refuses too (replacing the link would lose it).
std::optional<std::string> ResolveLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return std::nullopt;
    const std::string link(buf, static_cast<std::size_t>(n));
    path = link[0] == '/' ? link : DirectoryOf(path) + link;
  }
  errno = ELOOP;
  return std::nullopt;
}

// A new file beside target, created with O_EXCL under a name nobody else uses. The
// name is cut so that a target whose own name is near the limit still has one.
int CreateTemp(const std::string& target, mode_t mode, std::string& temp, int access = O_WRONLY) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static constexpr std::string_view kMark = ".tabulon-";
  constexpr std::size_t kRandom = 6;
  const std::size_t slash = target.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t room = NAME_MAX - kMark.size() - kRandom;
  const std::string stem = target.substr(0, nameStart + std::min(target.size() - nameStart, room));
  std::random_device device;
  std::minstd_rand random(device());
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = stem + std::string(kMark);
    for (std::size_t i = 0; i < kRandom; ++i) temp += kChars[random() % (sizeof kChars - 1)];
    const int fd = ::open(temp.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Copies all of in to out from their starts; out ends where in ends.
bool CopyWhole(int in, int out) {
  if (::lseek(in, 0, SEEK_SET) != 0 || ::lseek(out, 0, SEEK_SET) != 0 || ::ftruncate(out, 0) != 0) return false;
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!WriteAll(out, std::string_view(buf, static_cast<std::size_t>(n)))) return false;
  }
  return ::fsync(out) == 0 || errno == EINVAL;
}

// Holds the termination signals for as long as it lives: this thread blocks them,
// and the handler, should another thread take one, keeps it for the end.
class SignalHold {
 public:
  SignalHold() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
    g_holding.fetch_add(1);
    ::pthread_sigmask(SIG_BLOCK, &set, &m_old);
  }
  ~SignalHold() {
    ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    if (g_holding.fetch_sub(1) == 1) {
      if (const int sig = g_heldSignal.exchange(0)) ::raise(sig);
    }
  }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t m_old;
};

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
  m_written = m_sentToDisk = 0;
  if (path.empty()) return false;
  const std::optional<std::string> target = ResolveLinks(path);
  if (!target) return false;
  m_target = *target;
  struct stat st;
  const bool exists = ::stat(m_target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return false;
  // A file the user may not write is not replaced behind its owner's back (the
  // folder may allow a rename over it): refused as a shell redirection would be.
  if (exists && ::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0) return false;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or FIFO has no content to keep, and renaming over it would replace
    // the device itself.
    m_mode = Mode::Direct;
    m_fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
    return m_fd >= 0;
  }
  // A file of several names, or another user's that we may write but could not
  // give back to its owner once replaced, keeps its identity: rewritten in place.
  const bool foreign = exists && ::geteuid() != 0 && st.st_uid != ::geteuid();
  m_mode = exists && (st.st_nlink > 1 || foreign) ? Mode::InPlace : Mode::Replace;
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

bool CSafeFileWriter::Write(std::string_view bytes) {
  if (m_fd < 0 || !WriteAll(m_fd, bytes)) return false;
  m_written += bytes.size();
  // The disk is started on each stretch as it is written, so that Commit's fsync
  // waits for the last stretch only, not for the whole file after the writing.
  if (m_mode != Mode::Direct && m_written - m_sentToDisk >= kDiskStretch) {
    ::sync_file_range(m_fd, static_cast<off_t>(m_sentToDisk), static_cast<off_t>(m_written - m_sentToDisk),
                      SYNC_FILE_RANGE_WRITE);  // a hint: where it fails, fsync does it all
    m_sentToDisk = m_written;
  }
  return true;
}

bool CSafeFileWriter::CopyInPlace() {
  // Every link keeps seeing the one file, so its content is rewritten. The old
  // content is copied aside first and put back if the rewrite fails (a full disk),
  // so that a failure leaves every name as it was.
  const int in = ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(m_target.c_str(), O_RDWR | O_CLOEXEC);
  std::string oldCopy;
  const int old = in >= 0 && out >= 0 ? CreateTemp(m_target, 0600, oldCopy, O_RDWR) : -1;
  if (old >= 0) Register(oldCopy);
  bool ok = old >= 0 && CopyWhole(out, old);
  if (ok) {
    const SignalHold hold;
    ok = CopyWhole(in, out);
    if (!ok) CopyWhole(old, out);
  }
  if (out >= 0 && ::close(out) != 0) ok = false;
  if (in >= 0) ::close(in);
  if (old >= 0) {
    ::close(old);
    ::unlink(oldCopy.c_str());
    Unregister(oldCopy);
  }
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

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool RemoveHalfWritten(const std::string& path) {
  const std::optional<std::string> target = ResolveLinks(path);
  struct stat st;
  if (!target || ::lstat(target->c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) return false;
  return ::unlink(target->c_str()) == 0;
}

bool RemoveOnInterrupt(const std::string& path) { return Register(path) >= 0; }
void ForgetOnInterrupt(const std::string& path) { Unregister(path); }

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

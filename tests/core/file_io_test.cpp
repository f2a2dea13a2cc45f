#include "core/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/fakes.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct stat StatOf(const std::string& path, bool follow = true) {
  struct stat st {};
  if (follow) ::stat(path.c_str(), &st);
  else ::lstat(path.c_str(), &st);
  return st;
}

class SafeWriteTest : public test::TempDirTest {
 protected:
  // Names in the folder other than the ones the test made: a leftover temporary file.
  std::vector<std::string> Leftovers(std::initializer_list<std::string> expected) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) out.push_back(name);
    }
    return out;
  }
};

TEST_F(SafeWriteTest, ReplacesARegularFileKeepingItsModeAndLeavesNothingBehind) {
  const std::string path = Write("report.txt", "old");
  ::chmod(path.c_str(), 0600);
  const ino_t before = StatOf(path).st_ino;
  ASSERT_EQ(WriteFileWhole(path, "new report"), WriteError::None);
  EXPECT_EQ(ReadAll(path), "new report");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0600u);
  EXPECT_NE(StatOf(path).st_ino, before);  // written beside it and renamed
  EXPECT_EQ(Leftovers({"report.txt"}), std::vector<std::string>{});
}

TEST_F(SafeWriteTest, NewFileTakesTheUmask) {
  const mode_t old = ::umask(027);
  const WriteError e = WriteFileWhole(Path("fresh.txt"), "x");
  ::umask(old);
  ASSERT_EQ(e, WriteError::None);
  EXPECT_EQ(StatOf(Path("fresh.txt")).st_mode & 07777, 0640u);
}

TEST_F(SafeWriteTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
  fs::create_directories(dir_ / "real");
  const std::string target = Write("real/target.txt", "old");
  fs::create_symlink("real/target.txt", dir_ / "link.txt");
  fs::create_symlink("real/later.txt", dir_ / "dangling.txt");
  ASSERT_EQ(WriteFileWhole(Path("link.txt"), "through the link"), WriteError::None);
  ASSERT_EQ(WriteFileWhole(Path("dangling.txt"), "made where it points"), WriteError::None);
  EXPECT_TRUE(S_ISLNK(StatOf(Path("link.txt"), false).st_mode));
  EXPECT_TRUE(S_ISLNK(StatOf(Path("dangling.txt"), false).st_mode));
  EXPECT_EQ(ReadAll(target), "through the link");
  EXPECT_EQ(ReadAll(Path("real/later.txt")), "made where it points");
}

TEST_F(SafeWriteTest, HardLinkedFileIsRewrittenInPlace) {
  const std::string path = Write("a.txt", "old");
  fs::create_hard_link(path, dir_ / "b.txt");
  const ino_t before = StatOf(path).st_ino;
  ASSERT_EQ(WriteFileWhole(path, "both names see this"), WriteError::None);
  EXPECT_EQ(StatOf(path).st_ino, before);
  EXPECT_EQ(ReadAll(Path("b.txt")), "both names see this");
  EXPECT_EQ(Leftovers({"a.txt", "b.txt"}), std::vector<std::string>{});
}

TEST_F(SafeWriteTest, FifoIsWrittenDirectlyAndStaysAFifo) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = ReadAll(fifo); });
  CSafeFileWriter w;
  ASSERT_TRUE(w.Open(fifo));
  EXPECT_TRUE(w.Write("streamed"));
  EXPECT_TRUE(w.Commit());
  reader.join();
  EXPECT_EQ(received, "streamed");
  EXPECT_TRUE(S_ISFIFO(StatOf(fifo).st_mode));
  EXPECT_EQ(Leftovers({"pipe"}), std::vector<std::string>{});
}

TEST_F(SafeWriteTest, CharacterDeviceIsWrittenDirectlyAndStaysADevice) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const std::string node = Path("mynull");
  ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(WriteFileWhole(node, "into the void"), WriteError::None);
  EXPECT_TRUE(S_ISCHR(StatOf(node).st_mode));
  EXPECT_EQ(Leftovers({"mynull"}), std::vector<std::string>{});
}

TEST_F(SafeWriteTest, AbandonedOrRefusedWritesLeaveTheFileAsItWas) {
  const std::string path = Write("report.txt", "previous report");
  {
    CSafeFileWriter w;
    ASSERT_TRUE(w.Open(path));
    w.Write("partial");
    w.Abandon();
  }
  {
    CSafeFileWriter dropped;  // dropped without Commit
    ASSERT_TRUE(dropped.Open(path));
    dropped.Write("partial");
  }
  EXPECT_EQ(ReadAll(path), "previous report");
  EXPECT_EQ(Leftovers({"report.txt"}), std::vector<std::string>{});
  EXPECT_EQ(WriteFileWhole(dir_.string(), "x"), WriteError::Create);  // a directory
  EXPECT_EQ(WriteFileWhole(Path("no/such/dir/f"), "x"), WriteError::Create);
}

TEST_F(SafeWriteTest, FullDiskLeavesTheFileAndNoTemporaryBehind) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  // A 64 KiB file system of its own, filled by a write larger than it.
  const std::string mountPoint = Path("small");
  fs::create_directories(mountPoint);
  if (::mount("tabulon-test", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "tmpfs cannot be mounted here";
  const std::string path = mountPoint + "/report.txt";
  std::ofstream(path, std::ios::binary) << "previous report";
  EXPECT_EQ(WriteFileWhole(path, std::string(1 << 20, 'x')), WriteError::Write);
  EXPECT_EQ(ReadAll(path), "previous report");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(mountPoint)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"report.txt"});
  ::umount(mountPoint.c_str());
}

TEST_F(SafeWriteTest, FullDeviceNodeIsAWriteFailure) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const std::string node = Path("myfull");
  ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  EXPECT_EQ(WriteFileWhole(node, "anything"), WriteError::Write);
  EXPECT_TRUE(S_ISCHR(StatOf(node).st_mode));
}

// Runs body in a child process and returns its wait status.
template <typename Body>
int InChild(Body&& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST_F(SafeWriteTest, SizeLimitIsAWriteFailureNotADeath) {
  const std::string path = Write("report.txt", "previous");
  const int status = InChild([&] {
    InstallWriteSignalHandling();
    struct rlimit limit {10, 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const WriteError e = WriteFileWhole(path, std::string(1000, 'x'));
    ::_exit(e == WriteError::Write ? 7 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(ReadAll(path), "previous");
  EXPECT_EQ(Leftovers({"report.txt"}), std::vector<std::string>{});
}

TEST_F(SafeWriteTest, InterruptionRemovesTheTemporaryFile) {
  const std::string path = Write("report.txt", "previous");
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    const int status = InChild([&] {
      InstallWriteSignalHandling();
      CSafeFileWriter w;
      if (!w.Open(path) || !w.Write("half")) ::_exit(1);
      ::raise(sig);
      ::_exit(2);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);  // still dies of the signal, as the shell expects
    EXPECT_EQ(ReadAll(path), "previous");
    EXPECT_EQ(Leftovers({"report.txt"}), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace tabulon

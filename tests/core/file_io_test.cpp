/*
 * Checks whole-file writing against a real file system: a regular file is replaced through a
 * temporary file beside it, a hard-linked one is rewritten in place, and a FIFO or device is
 * written directly. A typical test prepares files in the fixture's folder, writes through
 * WriteFileWhole or through CSafeFileWriter's Open, Write and then Commit or Abandon, and
 * afterwards compares content, inode, mode and the names left in the folder. Tests that need
 * signals, a size limit or another user run their body in a forked child, which reports through
 * its wait status. Where root or a mount is required and not to be had, the test, or just its
 * device part, is skipped.
 */
#include "core/file_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/fakes.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, just like an empty file, so a test that
// must tell the two apart needs fs::exists as well.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// With follow false a symbolic link is described itself instead of what it points to. The result
// of the call is not checked: on failure the struct stays zeroed, so its mode matches no file type
// and the S_IS... checks come out false.
struct stat StatOf(const std::string& path, bool follow = true) {
  struct stat st {};
  if (follow)
    ::stat(path.c_str(), &st);
  else
    ::lstat(path.c_str(), &st);
  return st;
}

class SafeWriteTest : public test::TempDirTest {
 protected:
  // A 64 KiB file system of its own in the folder, for running out of room; false
  // where none can be mounted (not root, or not allowed here).
  bool MountSmall(std::string& mountPoint) {
    // The caller unmounts at its end. The tests that mount use EXPECT rather than ASSERT from then
    // on, because an ASSERT returns early and would skip the unmount.
    if (::geteuid() != 0) return false;
    mountPoint = Path("small");
    fs::create_directories(mountPoint);
    return ::mount("tabulon-test", mountPoint.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  static std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to be comparable with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Names in the folder other than the ones the test made: a leftover temporary file.
  std::vector<std::string> Leftovers(std::initializer_list<std::string> expected) {
    std::vector<std::string> out;
    // Looks only at the folder's direct entries: a file left inside a subfolder or on a mounted
    // file system below would show up only as that subfolder's name.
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
  // Taken before the write: a rename puts a new inode under the name, while a rewrite in place
  // keeps the old one.
  const ino_t before = StatOf(path).st_ino;
  ASSERT_EQ(WriteFileWhole(path, "new report"), WriteError::None);
  EXPECT_EQ(ReadAll(path), "new report");
  // The mask drops the file type bits, leaving permissions with the set-id and sticky bits.
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0600u);
  EXPECT_NE(StatOf(path).st_ino, before);  // written beside it and renamed
  EXPECT_EQ(Leftovers({"report.txt"}), std::vector<std::string>{});
}

TEST_F(SafeWriteTest, NewFileTakesTheUmask) {
  const mode_t old = ::umask(027);
  // The umask belongs to the whole process, so the result is kept and asserted only after the old
  // mask is back; a failing ASSERT before that would leave 027 in force for later tests.
  const WriteError e = WriteFileWhole(Path("fresh.txt"), "x");
  ::umask(old);
  ASSERT_EQ(e, WriteError::None);
  // 0666 without the bits of 027 is 0640: the group loses write, others lose everything.
  EXPECT_EQ(StatOf(Path("fresh.txt")).st_mode & 07777, 0640u);
}

TEST_F(SafeWriteTest, SymbolicLinkStaysAndItsTargetIsReplaced) {
  fs::create_directories(dir_ / "real");
  const std::string target = Write("real/target.txt", "old");
  // A relative link target is resolved from the folder holding the link, not from the working
  // directory. The second link names a file that doesn't exist yet in a folder that does, so
  // writing through it has to create the file there.
  fs::create_symlink("real/target.txt", dir_ / "link.txt");
  fs::create_symlink("real/later.txt", dir_ / "dangling.txt");
  ASSERT_EQ(WriteFileWhole(Path("link.txt"), "through the link"), WriteError::None);
  ASSERT_EQ(WriteFileWhole(Path("dangling.txt"), "made where it points"), WriteError::None);
  // Needs lstat: following the link would report the regular file behind it, whether or not the
  // link had survived.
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
  // Renaming a new file over a.txt would leave b.txt with the old content, so the inode has to
  // stay the same for both names to see the write.
  EXPECT_EQ(StatOf(path).st_ino, before);
  EXPECT_EQ(ReadAll(Path("b.txt")), "both names see this");
  EXPECT_EQ(Leftovers({"a.txt", "b.txt"}), std::vector<std::string>{});
}

// Several megabytes in uneven pieces: the disk is started on the file stretch by
// stretch as it is written, and the bytes, their order and the old file's fate
// must not depend on where those stretches fall.
TEST_F(SafeWriteTest, LongFileInUnevenPiecesComesOutWholeOrNotAtAll) {
  std::string bytes(7u << 20, '\0');
  // The value depends on the position, so a stretch that is lost, repeated or put in the wrong
  // place makes the comparison fail, which a uniform fill would hide.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  struct Case {
    const char* name;
    bool exists, hardLinked, commit;
  };
  for (const Case& c : {Case{"new", false, false, true}, Case{"replaced", true, false, true},
                        Case{"linked", true, true, true}, Case{"dropped", true, false, false}}) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(std::string(c.name) + ".txt");
    if (c.exists) Write(std::string(c.name) + ".txt", "old");
    if (c.hardLinked) fs::create_hard_link(path, dir_ / "other name.txt");
    CSafeFileWriter out;
    ASSERT_TRUE(out.Open(path));
    std::size_t at = 0;
    // The pieces run 1, 20, 153, 1084, 7601 and so on up to 2607884 bytes; the next value,
    // 18255201, wraps at 3 MiB to 2526561. The tenth piece is cut to the 1770955 bytes that remain
    // of the 7 MiB.
    for (std::size_t piece = 1; at < bytes.size(); piece = piece * 7 + 13) {
      const std::size_t n = std::min(piece % (3u << 20), bytes.size() - at);
      ASSERT_TRUE(out.Write(std::string_view(bytes).substr(at, n)));
      at += n;
    }
    if (c.commit) {
      ASSERT_TRUE(out.Commit());
      // Compared as a boolean so that a failure doesn't print megabytes.
      EXPECT_TRUE(ReadAll(path) == bytes);
      if (c.hardLinked) {
        EXPECT_TRUE(ReadAll(Path("other name.txt")) == bytes);
      }
    } else {
      out.Abandon();
      EXPECT_EQ(ReadAll(path), "old");
    }
    // The cases share one folder, so both names go before the check that nothing else is left; a
    // survivor would also fail the cases after it.
    if (c.hardLinked) fs::remove(dir_ / "other name.txt");
    fs::remove(path);
    EXPECT_EQ(Leftovers({}), std::vector<std::string>{});
  }
}

TEST_F(SafeWriteTest, FifoIsWrittenDirectlyAndStaysAFifo) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO for writing needs a reader at the other end, so the reader gets its own thread,
  // started before Open. Its ReadAll ends only at end of file, that is, when the last writer has
  // closed.
  std::thread reader([&] { received = ReadAll(fifo); });
  CSafeFileWriter w;
  ASSERT_TRUE(w.Open(fifo));
  EXPECT_TRUE(w.Write("streamed"));
  EXPECT_TRUE(w.Commit());
  // The writer is still in scope here, so the join returns only because Commit has closed the
  // FIFO. It also makes it sound to read the string the thread filled.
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
  // A long write too, past the stretches the disk is started on for a file.
  CSafeFileWriter out;
  ASSERT_TRUE(out.Open(node));
  // Four pieces of 3 MiB make 12 MiB, more than the 7 MiB of the long-file test.
  const std::string piece(3u << 20, 'x');
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(out.Write(piece));
  ASSERT_TRUE(out.Commit());
  EXPECT_TRUE(S_ISCHR(StatOf(node).st_mode));
  EXPECT_EQ(Leftovers({"mynull"}), std::vector<std::string>{});
}

// What another program left half written goes only where it is a file of its
// own: through links to it, but never a device, a FIFO or a file of other names.
TEST_F(SafeWriteTest, HalfWrittenFilesGoOnlyWhereTheyAreFilesOfTheirOwn) {
  Write("plain.pdf", "half");
  Write("target.pdf", "half");
  fs::create_symlink("target.pdf", dir_ / "link.pdf");
  Write("linked.pdf", "half");
  fs::create_hard_link(dir_ / "linked.pdf", dir_ / "other name.pdf");
  ASSERT_EQ(::mkfifo(Path("fifo.pdf").c_str(), 0600), 0);
  // Two links pointing at each other never resolve to a file, so there is nothing to remove and
  // both calls with such a name must report false.
  fs::create_symlink("loop-b.pdf", dir_ / "loop-a.pdf");
  fs::create_symlink("loop-a.pdf", dir_ / "loop-b.pdf");
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::mknod(Path("device.pdf").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  struct Case {
    const char* name;
    // The flag is the expected return value. For link.pdf it is true although the link itself
    // remains, because the file it leads to is what gets removed.
    bool removed;
  } const cases[] = {{"plain.pdf", true},   {"link.pdf", true},     {"linked.pdf", false}, {"fifo.pdf", false},
                     {"loop-a.pdf", false}, {"missing.pdf", false}, {"device.pdf", false}};
  for (const Case& c : cases) {
    // Without root the node was never made, and the case would merely repeat the one for a missing
    // file.
    if (!root && std::string(c.name) == "device.pdf") continue;
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RemoveHalfWritten(Path(c.name)), c.removed);
  }
  EXPECT_FALSE(fs::exists(Path("plain.pdf")));
  EXPECT_FALSE(fs::exists(Path("target.pdf")));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.pdf"));  // the link stays, pointing nowhere now
  EXPECT_EQ(ReadAll(Path("linked.pdf")), "half");
  EXPECT_EQ(ReadAll(Path("other name.pdf")), "half");
  // The type is read without following links, so it describes the entry under this very name.
  EXPECT_TRUE(S_ISFIFO(StatOf(Path("fifo.pdf"), false).st_mode));
  if (root) {
    EXPECT_TRUE(S_ISCHR(StatOf(Path("device.pdf"), false).st_mode));
  }
}

TEST_F(SafeWriteTest, AbandonedOrRefusedWritesLeaveTheFileAsItWas) {
  const std::string path = Write("report.txt", "previous report");
  {
    CSafeFileWriter w;
    ASSERT_TRUE(w.Open(path));
    // The result is ignored, as only the state after giving up matters here. Each writer has its
    // own block, so it is destroyed before the folder is examined.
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
  // Both targets fail before any content is written, hence Create and not Write.
  EXPECT_EQ(WriteFileWhole(dir_.string(), "x"), WriteError::Create);  // a directory
  EXPECT_EQ(WriteFileWhole(Path("no/such/dir/f"), "x"), WriteError::Create);
}

TEST_F(SafeWriteTest, FullDiskLeavesTheFileAndNoTemporaryBehind) {
  std::string mountPoint;
  if (!MountSmall(mountPoint)) GTEST_SKIP() << "no small file system can be mounted here";
  // Filled by a write larger than the whole file system.
  const std::string path = mountPoint + "/report.txt";
  // The stream is a temporary object, destroyed at the end of the statement, so the old content is
  // flushed and the file closed before the writer sees it.
  std::ofstream(path, std::ios::binary) << "previous report";
  // 1 MiB is sixteen times the 64 KiB the file system holds, so the write can't fit whatever the
  // file system needs for itself.
  EXPECT_EQ(WriteFileWhole(path, std::string(1 << 20, 'x')), WriteError::Write);
  EXPECT_EQ(ReadAll(path), "previous report");
  // Leftovers would look in the test's folder; the temporary file would lie beside the target, on
  // the mounted file system.
  EXPECT_EQ(NamesIn(mountPoint), std::vector<std::string>{"report.txt"});
  ::umount(mountPoint.c_str());
}

TEST_F(SafeWriteTest, FullDeviceNodeIsAWriteFailure) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const std::string node = Path("myfull");
  ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  // The node can be opened, and the failure comes with the data, which tells Write apart from
  // Create.
  EXPECT_EQ(WriteFileWhole(node, "anything"), WriteError::Write);
  EXPECT_TRUE(S_ISCHR(StatOf(node).st_mode));
}

// Runs body in a child process and returns its wait status.
template <typename Body>
int InChild(Body&& body) {
  const pid_t pid = ::fork();
  // The child leaves through _exit, so it neither runs the destructors of the fixture it inherited
  // nor goes on with the remaining tests. Failed expectations inside it would not reach the
  // parent, so bodies report through distinct exit codes.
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
    // Both the soft and the hard limit become 10 bytes, against a write of 1000. An unprivileged
    // process can't raise a hard limit again, so this belongs in the child. By default crossing it
    // raises SIGXFSZ, which would end the process before write could return an error.
    struct rlimit limit {
      10, 10
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const WriteError e = WriteFileWhole(path, std::string(1000, 'x'));
    ::_exit(e == WriteError::Write ? 7 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  // 7 differs from the 0 of a body that simply returns and the 1 of any other result, so it can
  // only mean that Write was reported.
  EXPECT_EQ(WEXITSTATUS(status), 7);
  EXPECT_EQ(ReadAll(path), "previous");
  EXPECT_EQ(Leftovers({"report.txt"}), std::vector<std::string>{});
}

TEST_F(SafeWriteTest, InterruptionRemovesTheTemporaryFile) {
  const std::string path = Write("report.txt", "previous");
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    // The signal ends the process, so each one gets a fresh child. Exit codes 1 (the setup failed)
    // and 2 (the signal was survived) both fail the WIFSIGNALED check.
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

TEST_F(SafeWriteTest, AnotherWritersTemporaryFileGoesWithAnInterruption) {
  // This file is made without CSafeFileWriter, so the handler knows of it only through
  // RemoveOnInterrupt.
  const std::string temp = Write("book-temp", "half a workbook");
  const int status = InChild([&] {
    InstallWriteSignalHandling();
    if (!RemoveOnInterrupt(temp)) ::_exit(1);
    ::raise(SIGTERM);
    ::_exit(2);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(fs::exists(temp));
  // Forgotten again, it stays.
  const std::string kept = Write("kept-temp", "x");
  const int forgotten = InChild([&] {
    InstallWriteSignalHandling();
    if (!RemoveOnInterrupt(kept)) ::_exit(1);
    // Registered first and then taken off the list, so the file's survival shows that forgetting
    // works and not merely that nothing was registered.
    ForgetOnInterrupt(kept);
    ::raise(SIGTERM);
    ::_exit(2);
  });
  ASSERT_TRUE(WIFSIGNALED(forgotten));
  EXPECT_TRUE(fs::exists(kept));
}

TEST_F(SafeWriteTest, HardLinkedRewriteThatRunsOutOfRoomLeavesEveryNameAsItWas) {
  std::string mountPoint;
  if (!MountSmall(mountPoint)) GTEST_SKIP() << "no small file system can be mounted here";
  // Room for the old content, the new one beside it and a copy of the old, but not
  // for the new content written into the file while the new copy still exists.
  const std::string path = mountPoint + "/report.txt";
  // In round numbers: 10 KiB old, 30 KiB new and a 10 KiB copy make 50 of the 64 KiB. Growing the
  // file itself from 10 to 30 KiB takes 20 more, 70 in all, which doesn't fit.
  const std::string old(10 * 1024, 'o');
  std::ofstream(path, std::ios::binary) << old;
  fs::create_hard_link(path, mountPoint + "/other-name.txt");
  EXPECT_EQ(WriteFileWhole(path, std::string(30 * 1024, 'n')), WriteError::Write);
  // Compared as booleans: a failure would print 10 KB.
  EXPECT_TRUE(ReadAll(path) == old);
  EXPECT_TRUE(ReadAll(mountPoint + "/other-name.txt") == old);
  EXPECT_EQ(NamesIn(mountPoint), (std::vector<std::string>{"other-name.txt", "report.txt"}));
  ::umount(mountPoint.c_str());
}

TEST_F(SafeWriteTest, SignalDuringAnInPlaceRewriteWaitsUntilItIsComplete) {
  const std::string path = Write("a.txt", "old content");
  fs::create_hard_link(path, dir_ / "b.txt");
  // 48 MiB make the rewrite last long enough for the polling thread to catch it under way.
  const std::string fresh(48 << 20, 'n');
  const int status = InChild([&] {
    InstallWriteSignalHandling();
    CSafeFileWriter w;
    if (!w.Open(path) || !w.Write(fresh)) ::_exit(1);
    // Sends the signal the moment the file starts to change, from another thread,
    // as a process-wide SIGTERM reaches whichever thread is free for it.
    std::thread killer([&] {
      for (;;) {
        struct stat st {};
        // "old content" is 11 bytes long, so any other size means the rewrite in place has begun.
        // Until then the new bytes must be kept elsewhere, or the signal would come too early.
        if (::stat(path.c_str(), &st) == 0 && st.st_size != 11) break;
      }
      ::kill(::getpid(), SIGTERM);
      ::pause();
    });
    // Detached because the process ends by the signal, with no point at which the thread could be
    // joined.
    killer.detach();
    w.Commit();
    ::_exit(3);  // not reached: the held signal ends the process once the file is whole
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  const std::string after = ReadAll(path);
  EXPECT_EQ(after.size(), fresh.size());
  EXPECT_TRUE(after == fresh);
  // Equal inodes show that the two names still share one file, so the content checked through
  // a.txt is also that of b.txt.
  EXPECT_EQ(StatOf(path).st_ino, StatOf(Path("b.txt")).st_ino);
  EXPECT_EQ(Leftovers({"a.txt", "b.txt"}), std::vector<std::string>{});
}

TEST_F(SafeWriteTest, RefusedTargetsAreLeftAsTheyAre) {
  const std::string kept = Write("kept.txt", "kept");
  fs::create_symlink("loop-b", dir_ / "loop-a");
  fs::create_symlink("loop-a", dir_ / "loop-b");
  fs::create_symlink("self", dir_ / "self");
  for (const std::string& target : {std::string(), Path("loop-a"), Path("self")}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(WriteFileWhole(target, "x"), WriteError::Create);
  }
  // The links are checked themselves, since a writer that replaced one with a regular file would
  // leave the same names in the folder.
  for (const char* link : {"loop-a", "loop-b", "self"}) EXPECT_TRUE(S_ISLNK(StatOf(Path(link), false).st_mode));
  EXPECT_EQ(Leftovers({"kept.txt", "loop-a", "loop-b", "self"}), std::vector<std::string>{});
  EXPECT_EQ(ReadAll(kept), "kept");
}

TEST_F(SafeWriteTest, AnotherUsersReadOnlyFileInAWritableFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  // The folder lets anyone rename over the file; the file itself is root's, 0644.
  const std::string path = Write("roots.txt", "root's content");
  ::chmod(path.c_str(), 0644);
  ::chmod(dir_.c_str(), 0777);
  const int status = InChild([&] {
    // The group is changed first: once the user id is no longer root's, the process may not change
    // its group. Code 9 keeps a failed switch apart from the answers 0 and 1.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(9);
    CSafeFileWriter w;
    ::_exit(w.Open(path) ? 1 : 0);
  });
  ASSERT_TRUE(WIFEXITED(status));
  // 0 stands for a refused Open. Renaming needs write permission on the folder only, so the
  // refusal has to come from looking at the file's own permissions.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadAll(path), "root's content");
  EXPECT_EQ(StatOf(path).st_uid, 0u);
  // Writable by all, it is written, and stays root's: rewritten in place, not replaced.
  ::chmod(path.c_str(), 0666);
  const int written = InChild([&] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(9);
    ::_exit(WriteFileWhole(path, "everyone's content") == WriteError::None ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(written));
  EXPECT_EQ(WEXITSTATUS(written), 0);
  EXPECT_EQ(ReadAll(path), "everyone's content");
  // A file created by the child and renamed into place would belong to the child's user, so an
  // owner of 0 shows that the original file was kept.
  EXPECT_EQ(StatOf(path).st_uid, 0u);
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0666u);
  EXPECT_EQ(Leftovers({"roots.txt"}), std::vector<std::string>{});
}

TEST_F(SafeWriteTest, NamesUpToTheLimitCanBeWritten) {
  for (std::size_t length : {200u, 241u, 250u, 255u}) {
    SCOPED_TRACE(length);
    // The suffix takes four characters, so 255 gives 251 letters and ".txt", the longest name
    // common Linux file systems accept. A temporary name made by adding to the full target name
    // would be too long there.
    const std::string path = Path(std::string(length - 4, 'n') + ".txt");
    Write(fs::path(path).filename().string(), "old");
    ASSERT_EQ(WriteFileWhole(path, "new"), WriteError::None);
    EXPECT_EQ(ReadAll(path), "new");
    fs::remove(path);
  }
  EXPECT_EQ(Leftovers({}), std::vector<std::string>{});
}

TEST_F(SafeWriteTest, SameFileSeesThroughLinksOfEitherKind) {
  const std::string a = Write("a.csv", "x");
  // Has the same content as a.csv, so the check that they differ fails if files are compared by
  // what they hold.
  const std::string other = Write("other.csv", "x");
  fs::create_hard_link(a, dir_ / "hard.csv");
  fs::create_symlink("a.csv", dir_ / "soft.csv");
  EXPECT_TRUE(SameFile(a, Path("hard.csv")));
  EXPECT_TRUE(SameFile(a, Path("soft.csv")));
  // The same file under a differently spelled path, which a comparison of the strings would miss.
  EXPECT_TRUE(SameFile(Path("./a.csv"), a));
  EXPECT_FALSE(SameFile(a, other));
  EXPECT_FALSE(SameFile(a, Path("missing.csv")));
}

}  // namespace
}  // namespace tabulon

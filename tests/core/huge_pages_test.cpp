#include "core/huge_pages.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tabulon {
namespace {

constexpr const char* kOut = "TABULON_TEST_HUGE_PAGES_OUT";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "-";
}

void Note(const std::string& line) { std::ofstream(Env(kOut), std::ios::app) << line << '\n'; }

// The started-over test program runs no tests: before any, it notes what it
// started with, calls the function as main would, notes the environment it
// leaves, and ends.
[[maybe_unused]] const bool g_startedOver = [] {
  if (!std::getenv(kOut)) return false;
  Note("again " + Env("GLIBC_TUNABLES"));
  char self[] = "again";
  char* argv[] = {self, nullptr};
  PreferHugePages(argv);
  Note("then " + Env("GLIBC_TUNABLES") + " " + Env("TABULON_HUGE_PAGES_SET"));
  ::_exit(0);
}();

// What the runs of a child calling PreferHugePages first thing noted, given the
// tunables the user set (nullptr: none).
std::string RunsFrom(const char* userTunables) {
  char path[] = "/tmp/tabulon-huge-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return "no temporary file";
  ::close(fd);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv(kOut, path, 1);
    if (userTunables)
      ::setenv("GLIBC_TUNABLES", userTunables, 1);
    else
      ::unsetenv("GLIBC_TUNABLES");
    ::unsetenv("TABULON_HUGE_PAGES_SET");
    Note("first");
    char self[] = "test";
    char* argv[] = {self, nullptr};
    PreferHugePages(argv);
    Note("went on " + Env("GLIBC_TUNABLES") + " " + Env("TABULON_HUGE_PAGES_SET"));
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::stringstream runs;
  runs << std::ifstream(path).rdbuf();
  ::unlink(path);
  return runs.str();
}

TEST(HugePages, StartsOverOnceAndLeavesTheEnvironmentAsItWas) {
  // Without tunables of the user's: started over once, with the setting in force
  // from the start, and neither variable left for the programs it starts.
  EXPECT_EQ(RunsFrom(nullptr),
            "first\n"
            "again glibc.malloc.hugetlb=1\n"
            "then - -\n");
}

TEST(HugePages, LeavesTheUsersTunablesAlone) {
  EXPECT_EQ(RunsFrom("glibc.malloc.arena_max=2"),
            "first\n"
            "went on glibc.malloc.arena_max=2 -\n");
  // Set but empty is still the user's choice.
  EXPECT_EQ(RunsFrom(""),
            "first\n"
            "went on  -\n");
}

}  // namespace
}  // namespace tabulon

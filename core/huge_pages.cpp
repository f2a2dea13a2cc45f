#include "core/huge_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace tabulon {

namespace {
constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kSetting = "glibc.malloc.hugetlb=1";
// Marks the started-over run: its tunables are ours, not the user's.
constexpr const char* kMark = "TABULON_HUGE_PAGES_SET";
}  // namespace

void PreferHugePages(char** argv) {
  if (std::getenv(kMark)) {
    // The library read its tunables when this run started; they need not stay.
    const char* tunables = std::getenv(kTunables);
    if (tunables && std::strcmp(tunables, kSetting) == 0) ::unsetenv(kTunables);
    ::unsetenv(kMark);
    return;
  }
  if (std::getenv(kTunables) || !argv || !argv[0]) return;
  if (::setenv(kTunables, kSetting, 1) != 0) return;
  if (::setenv(kMark, "1", 1) != 0) {
    ::unsetenv(kTunables);
    return;
  }
  ::execv("/proc/self/exe", argv);
  // Not started over: go on as we are, with the environment as it was.
  ::unsetenv(kMark);
  ::unsetenv(kTunables);
}

}  // namespace tabulon

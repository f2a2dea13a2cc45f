#include "core/sys_memory.h"

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

namespace tabulon {

std::uint64_t CommittableMemory() {
  // MemAvailable counts reclaimable cache as well, which is what a large read can
  // really use; sysinfo's free memory is the fallback on kernels without it.
  std::uint64_t availableKb = 0, swapFreeKb = 0;
  bool haveAvailable = false, haveSwap = false;
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned long long v;
      if (std::sscanf(line, "MemAvailable: %llu kB", &v) == 1) {
        availableKb = v;
        haveAvailable = true;
      } else if (std::sscanf(line, "SwapFree: %llu kB", &v) == 1) {
        swapFreeKb = v;
        haveSwap = true;
      }
    }
    std::fclose(f);
  }
  if (haveAvailable && haveSwap) return (availableKb + swapFreeKb) * 1024;
  struct sysinfo si;
  if (sysinfo(&si) != 0) return UINT64_MAX;
  return (static_cast<std::uint64_t>(si.freeram) + si.bufferram + si.freeswap) * si.mem_unit;
}

}  // namespace tabulon

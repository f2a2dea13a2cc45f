#include "core/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace tabulon::detail {

namespace {
bool HasPrefetchW() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx) && (ecx & bit_PRFCHW) != 0;
#else
  return false;
#endif
}
bool HasPopcnt() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1u, &eax, &ebx, &ecx, &edx) && (ecx & bit_POPCNT) != 0;
#else
  return false;
#endif
}
}  // namespace

const bool kHasPrefetchW = HasPrefetchW();
const bool kHasPopcnt = HasPopcnt();

}  // namespace tabulon::detail

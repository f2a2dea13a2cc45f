/*
 * Asks the processor through CPUID for two optional instructions and keeps the answers as
 * constants, both false on other architectures.
 */
#include "core/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace tabulon::detail {

#if defined(__x86_64__) || defined(__i386__)
namespace {
// Whether CPUID's leaf sets bit in ECX.
bool CpuidEcxHas(unsigned leaf, unsigned bit) {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  // __get_cpuid returns 0 for a leaf the processor does not support, which counts as not having
  // the feature.
  return __get_cpuid(leaf, &eax, &ebx, &ecx, &edx) && (ecx & bit) != 0;
}
}  // namespace

const bool kHasPrefetchW = CpuidEcxHas(0x80000001u, bit_PRFCHW);
const bool kHasPopcnt = CpuidEcxHas(1u, bit_POPCNT);
#else
const bool kHasPrefetchW = false;
const bool kHasPopcnt = false;
#endif

}  // namespace tabulon::detail

#pragma once
// What the build's baseline instruction set does not promise but most processors
// have, used where the processor says it has it (asked once, at start).

#include <cstdint>

namespace tabulon {

namespace detail {
extern const bool kHasPrefetchW;
extern const bool kHasPopcnt;

// BitCount without the instruction.
inline int BitCountPlain(std::uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<int>((x * 0x0101010101010101u) >> 56);
}
}  // namespace detail

// Fetches a cache line ahead of writing it. A plain prefetch brings the line in
// shared, and the write (or a compare-and-swap) then waits for it once more to
// own it; the write prefetch brings it in owned.
inline void PrefetchForWrite(const void* p) {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__PRFCHW__)
  if (detail::kHasPrefetchW) {
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
    return;
  }
#endif
  __builtin_prefetch(p, 1);
}

// Bits set in x. Without the instruction in the baseline, std::popcount is a
// library call; the fallback stays inline.
inline int BitCount(std::uint64_t x) {
#if defined(__POPCNT__)
  return __builtin_popcountll(x);
#else
#if defined(__x86_64__)
  if (detail::kHasPopcnt) {
    std::uint64_t n;
    asm("popcnt %1, %0" : "=r"(n) : "r"(x) : "cc");
    return static_cast<int>(n);
  }
#endif
  return detail::BitCountPlain(x);
#endif
}

}  // namespace tabulon

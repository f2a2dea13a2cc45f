#pragma once
// Fetching a cache line ahead of writing it. A plain prefetch brings the line
// in shared, and the write (or a compare-and-swap) then waits for it once more
// to own it; the write prefetch brings it in owned. The build's baseline does
// not promise that instruction, so it is used where the processor says it has it.

namespace tabulon {

namespace detail {
extern const bool kHasPrefetchW;
}  // namespace detail

inline void PrefetchForWrite(const void* p) {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__PRFCHW__)
  if (detail::kHasPrefetchW) {
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
    return;
  }
#endif
  __builtin_prefetch(p, 1);
}

}  // namespace tabulon

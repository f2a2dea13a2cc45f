#pragma once
// Work shared by two threads: one piece on a second thread, the other on the
// caller's. The machine this is built for has two cores.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>

namespace tabulon {

namespace detail {

// The second thread, kept for the whole program: a run shares hundreds of chunks,
// and starting a thread for each cost more than some of the chunks' work.
class CAsideThread {
 public:
  // Claims the kept thread for one piece of work; false when it is busy (another
  // caller's piece, or the caller is that piece itself) or cannot be started.
  static bool Claim();
  // After a successful Claim: runs work there (it must not throw), then Wait.
  static void Start(void (*work)(void*), void* context);
  static void Wait();
};

}  // namespace detail

// Runs aside on the second thread and here on this one, and waits for both. An
// exception of either is thrown here once both are done (the one of here first).
// False, with neither run, when no thread could be had: the caller then does the
// work alone.
template <typename Aside, typename Here>
bool RunAside(Aside&& aside, Here&& here) {
  std::exception_ptr asideError;
  auto guarded = [&] {
    try {
      aside();
    } catch (...) {
      asideError = std::current_exception();
    }
  };
  const bool kept = detail::CAsideThread::Claim();
  std::thread worker;
  if (kept) {
    detail::CAsideThread::Start([](void* g) { (*static_cast<decltype(guarded)*>(g))(); }, &guarded);
  } else {
    // The kept thread is busy (work shared within shared work): one of its own.
    try {
      worker = std::thread(guarded);
    } catch (const std::system_error&) {
      return false;
    }
  }
  std::exception_ptr hereError;
  try {
    here();
  } catch (...) {
    hereError = std::current_exception();
  }
  if (kept)
    detail::CAsideThread::Wait();
  else
    worker.join();
  if (hereError) std::rethrow_exception(hereError);
  if (asideError) std::rethrow_exception(asideError);
  return true;
}

// work(from, to, worker) over [0, count): alone below least, else on two
// threads (worker 0 this one, 1 the second) in pieces each takes as it gets to
// them, so that a thread the machine runs slower takes fewer; a fixed half each
// left the other waiting. Pieces are about a sixteenth of count and at least
// half of least, in whole 64s: each 64 items from a multiple of 64 stay with
// one thread.
template <typename Work>
void ShareInPieces(std::size_t count, std::size_t least, Work&& work) {
  if (count < least) {
    work(std::size_t{0}, count, 0);
    return;
  }
  const std::size_t piece = (std::max({count / 16, least / 2, std::size_t{1}}) + 63) / 64 * 64;
  std::atomic<std::size_t> next{0};
  const auto take = [&](int worker) {
    for (std::size_t from; (from = next.fetch_add(piece, std::memory_order_relaxed)) < count;)
      work(from, std::min(count, from + piece), worker);
  };
  if (!RunAside([&] { take(1); }, [&] { take(0); })) work(std::size_t{0}, count, 0);
}

}  // namespace tabulon

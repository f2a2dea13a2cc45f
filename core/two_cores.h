#pragma once
// Work shared by two threads: one piece on a second thread, the other on the
// caller's. The machine this is built for has two cores.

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

}  // namespace tabulon

#pragma once
// Work shared by two threads: one piece on a thread of its own, the other on the
// caller's. The machine this is built for has two cores.

#include <exception>
#include <system_error>
#include <thread>

namespace tabulon {

// Runs aside on a new thread and here on this one, and waits for both. An
// exception of either is thrown here once both are done (the one of here first).
// False, with neither run, when no thread could be started: the caller then does
// the work alone.
template <typename Aside, typename Here>
bool RunAside(Aside&& aside, Here&& here) {
  std::exception_ptr asideError;
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        aside();
      } catch (...) {
        asideError = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  std::exception_ptr hereError;
  try {
    here();
  } catch (...) {
    hereError = std::current_exception();
  }
  worker.join();
  if (hereError) std::rethrow_exception(hereError);
  if (asideError) std::rethrow_exception(asideError);
  return true;
}

}  // namespace tabulon

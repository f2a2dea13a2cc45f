#include "core/two_cores.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace tabulon::detail {

namespace {

class Kept {
 public:
  Kept() {
    try {
      m_thread = std::thread([this] { Serve(); });
    } catch (const std::system_error&) {
      m_started = false;
    }
  }
  ~Kept() {
    if (!m_started) return;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
  }
  bool Claim() {
    bool expected = false;
    return m_started && m_busy.compare_exchange_strong(expected, true, std::memory_order_acquire);
  }
  void Start(void (*work)(void*), void* context) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_work = work;
      m_context = context;
      m_done.store(false, std::memory_order_relaxed);
      m_posted.store(true, std::memory_order_release);
    }
    m_wake.notify_one();
  }
  void Wait() {
    // Most pieces end within microseconds of each other: a short spin spares
    // the sleep and the wake-up, which cost tens of microseconds a chunk.
    if (!SpinFor(m_done)) {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_finished.wait(lock, [this] { return m_done.load(std::memory_order_relaxed); });
    }
    m_busy.store(false, std::memory_order_release);
  }

 private:
  // Spins up to kSpin for flag; true once it is set (acquired). Not on a single
  // core, where the spin would only hold up the thread it waits for.
  static bool SpinFor(const std::atomic<bool>& flag) {
    static const bool cores = std::thread::hardware_concurrency() > 1;
    if (!cores) return flag.load(std::memory_order_acquire);
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (int i = 1;; ++i) {
      if (flag.load(std::memory_order_acquire)) return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
      if (i % 32 == 0 && std::chrono::steady_clock::now() > until) return flag.load(std::memory_order_acquire);
    }
  }

  void Serve() {
    for (;;) {
      void (*work)(void*) = nullptr;
      void* context = nullptr;
      // The next chunk's piece usually follows at once: spin before sleeping.
      SpinFor(m_posted);
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stop || m_posted.load(std::memory_order_relaxed); });
        if (m_stop) return;
        m_posted.store(false, std::memory_order_relaxed);
        work = std::exchange(m_work, nullptr);
        context = m_context;
      }
      work(context);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done.store(true, std::memory_order_release);
      }
      m_finished.notify_one();
    }
  }

  // Longer than the pass's own work between two chunks (writing their lines),
  // short enough that an idle thread costs nothing to speak of.
  static constexpr std::chrono::microseconds kSpin{500};
  std::mutex m_mutex;
  std::condition_variable m_wake, m_finished;
  void (*m_work)(void*) = nullptr;
  void* m_context = nullptr;
  std::atomic<bool> m_posted{false};  // work waits to be taken (set and taken under the mutex)
  std::atomic<bool> m_done{true};
  bool m_stop = false;
  bool m_started = true;
  std::atomic<bool> m_busy{false};
  std::thread m_thread;  // last: started once the rest is set up
};

Kept& TheKept() {
  static Kept kept;
  return kept;
}

}  // namespace

bool CAsideThread::Claim() { return TheKept().Claim(); }
void CAsideThread::Start(void (*work)(void*), void* context) { TheKept().Start(work, context); }
void CAsideThread::Wait() { TheKept().Wait(); }

}  // namespace tabulon::detail

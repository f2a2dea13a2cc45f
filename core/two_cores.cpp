#include "core/two_cores.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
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
      m_done = false;
    }
    m_wake.notify_one();
  }
  void Wait() {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_finished.wait(lock, [this] { return m_done; });
    }
    m_busy.store(false, std::memory_order_release);
  }

 private:
  void Serve() {
    for (;;) {
      void (*work)(void*) = nullptr;
      void* context = nullptr;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stop || m_work != nullptr; });
        if (m_stop) return;
        work = std::exchange(m_work, nullptr);
        context = m_context;
      }
      work(context);
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
      }
      m_finished.notify_one();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake, m_finished;
  void (*m_work)(void*) = nullptr;
  void* m_context = nullptr;
  bool m_done = true;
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

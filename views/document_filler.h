#pragma once

// Fills a text document on a thread of its own. Putting tens of thousands of
// report lines into a document costs a good part of what finding them costs;
// filled aside, the document is built while the matching goes on and the view
// takes it whole at the end.

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class QTextDocument;
class QThread;

namespace tabulon {

class CDocumentFiller {
 public:
  // The document is handed to home (the thread that will show it) when done.
  explicit CDocumentFiller(QThread* home);
  // Stops the filling and throws the document away if Finish was not called.
  ~CDocumentFiller();
  CDocumentFiller(const CDocumentFiller&) = delete;
  CDocumentFiller& operator=(const CDocumentFiller&) = delete;

  // Queues text to be appended, in order.
  void Add(QString text);
  // Waits at most wait for every queued text to be in; true when it is. The
  // caller keeps its window answering between waits.
  bool WaitFilled(std::chrono::milliseconds wait);
  // Waits at most wait for the text queued and not yet in to be at most chars
  // characters; true when it is. A caller that makes text far faster than the
  // document takes it keeps the queue short this way: the memory of the pieces
  // taken is used again for the next ones, instead of all the text waiting at once
  // in fresh memory.
  bool WaitQueuedAtMost(std::int64_t chars, std::chrono::milliseconds wait);
  // Characters queued so far, and those already in the document.
  std::int64_t Added() const { return m_added; }
  std::int64_t Filled() const { return m_filled.load(std::memory_order_relaxed); }
  // Waits until every queued text is in; the document then belongs to home's
  // thread, with undo and redo off and no layout. Called once.
  std::unique_ptr<QTextDocument> Finish();

 private:
  void Fill();

  QThread* m_home;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_taken;  // a text taken from the queue is in
  bool m_busy = false;              // a text taken from the queue is being put in
  std::int64_t m_added = 0;         // only the caller's thread counts and reads it
  std::atomic<std::int64_t> m_filled{0};
  std::deque<QString> m_queue;
  bool m_finish = false;           // no more text comes; hand the document over
  bool m_drop = false;             // no more text comes; throw the document away
  QTextDocument* m_doc = nullptr;  // set by the filling thread once handed over
  std::thread m_thread;
};

}  // namespace tabulon

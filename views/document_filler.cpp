#include "views/document_filler.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

namespace tabulon {

CDocumentFiller::CDocumentFiller(QThread* home) : m_home(home), m_thread([this] { Fill(); }) {}

CDocumentFiller::~CDocumentFiller() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_finish) m_drop = true;
    m_queue.clear();
  }
  m_wake.notify_one();
  if (m_thread.joinable()) m_thread.join();
}

void CDocumentFiller::Add(QString text) {
  m_added += text.size();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(text));
  }
  m_wake.notify_one();
}

bool CDocumentFiller::WaitFilled(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_taken.wait_for(lock, wait, [this] { return m_queue.empty() && !m_busy; });
}

bool CDocumentFiller::WaitQueuedAtMost(std::int64_t chars, std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_taken.wait_for(lock, wait, [this, chars] { return Added() - Filled() <= chars; });
}

std::unique_ptr<QTextDocument> CDocumentFiller::Finish() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finish = true;
  }
  m_wake.notify_one();
  m_thread.join();
  return std::unique_ptr<QTextDocument>(m_doc);
}

void CDocumentFiller::Fill() {
  // Created here, so that it belongs to this thread while it is filled.
  auto doc = std::make_unique<QTextDocument>();
  doc->setUndoRedoEnabled(false);
  QTextCursor cursor(doc.get());
  for (;;) {
    QString text;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_busy = false;
      m_taken.notify_all();
      m_wake.wait(lock, [this] { return m_drop || m_finish || !m_queue.empty(); });
      if (m_drop) return;
      if (m_queue.empty()) break;  // finishing, and all is in
      text = std::move(m_queue.front());
      m_queue.pop_front();
      m_busy = true;
    }
    // Only the blocks: their layout objects are the view's to make when it takes
    // the document (it goes over every block then anyway). Made here they cost
    // more than they save: about 0.6 s more for 500,000 lines, in fresh memory of
    // this thread's own.
    cursor.insertText(text);
    m_filled.fetch_add(text.size(), std::memory_order_relaxed);
  }
  cursor = QTextCursor();
  // Only the owning thread may give an object away.
  doc->moveToThread(m_home);
  m_doc = doc.release();
}

}  // namespace tabulon

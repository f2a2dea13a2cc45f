#include "views/document_filler.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QThread>

#include "core/two_cores.h"

namespace tabulon {

CDocumentFiller::CDocumentFiller(QThread* home, bool twoThreads)
    : m_home(home), m_twoThreads(twoThreads), m_thread([this] { Fill(); }) {}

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
    QTextBlock block = cursor.block();
    cursor.insertText(text);
    // Each block's layout object: the view would make one for every block on its
    // own thread when it takes the document. On two threads, each makes those of
    // its own blocks and only reads the document's structure, which nothing
    // changes meanwhile.
    const auto layouts = [](QTextBlock from, const QTextBlock& to) {
      for (; from.isValid() && from != to; from = from.next()) from.layout();
    };
    const int first = block.blockNumber(), last = doc->blockCount() - 1;
    const QTextBlock middle =
        m_twoThreads && last - first >= 1024 ? doc->findBlockByNumber((first + last) / 2) : QTextBlock();
    if (!middle.isValid() || !RunAside([&] { layouts(middle, QTextBlock()); }, [&] { layouts(block, middle); }))
      layouts(block, QTextBlock());
    m_filled.fetch_add(text.size(), std::memory_order_relaxed);
  }
  cursor = QTextCursor();
  // Only the owning thread may give an object away.
  doc->moveToThread(m_home);
  m_doc = doc.release();
}

}  // namespace tabulon

/*
 * Accepts a file or folder dragged onto a read-only line. Drags carrying URLs are accepted on
 * entering and moving; the drop then passes its first local path to TakeDropped, which checks the
 * kind against the mode.
 */
#include "app/drop_edit.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

namespace tabulon {

CDropEdit::CDropEdit(bool folderMode, QWidget* parent) : QLineEdit(parent), m_folderMode(folderMode) {
  setReadOnly(true);
  setAcceptDrops(true);
}

bool CDropEdit::TakeDropped(const QString& path) {
  // A symbolic link stands for its target, as a shortcut does.
  const QFileInfo info(QFileInfo(path).canonicalFilePath());
  // canonicalFilePath() is empty for a missing path or a broken link, which fails here and keeps
  // the old text.
  if (!info.exists()) return false;
  if (m_folderMode ? !info.isDir() : !info.isFile()) return false;
  setText(info.absoluteFilePath());
  return true;
}

void CDropEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CDropEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CDropEdit::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first item of a drop counts, even when a later one would have fitted.
  if (!urls.isEmpty() && urls.first().isLocalFile()) TakeDropped(urls.first().toLocalFile());
  event->acceptProposedAction();
}

}  // namespace tabulon

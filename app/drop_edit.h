#pragma once
// A read-only field that takes a dropped folder (folder mode) or regular file; a
// dropped link counts as what it points to. Anything else is ignored.

#include <QLineEdit>

namespace tabulon {

class CDropEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CDropEdit(bool folderMode, QWidget* parent = nullptr);
  // What a drop of path does: true when it became the text.
  bool TakeDropped(const QString& path);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  bool m_folderMode;
};

}  // namespace tabulon

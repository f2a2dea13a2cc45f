#pragma once
// A label for a path: too long for its width, it is shortened in the middle so
// the file name at the end stays visible; the whole text is its tool tip.

#include <QLabel>

namespace tabulon {

class CElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit CElidedLabel(QWidget* parent = nullptr);
  void SetFullText(const QString& text);
  QString FullText() const { return m_full; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();
  QString m_full;
};

}  // namespace tabulon

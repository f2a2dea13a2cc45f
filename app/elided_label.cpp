#include "app/elided_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

namespace tabulon {

CElidedLabel::CElidedLabel(QWidget* parent) : QLabel(parent) {
  // The layout gives the width; a long path must not widen the window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setMinimumWidth(40);
}

void CElidedLabel::SetFullText(const QString& text) {
  m_full = text;
  setToolTip(text);
  Elide();
}

void CElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void CElidedLabel::Elide() { setText(fontMetrics().elidedText(m_full, Qt::ElideMiddle, contentsRect().width())); }

}  // namespace tabulon

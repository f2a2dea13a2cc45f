#include "app/qt_messages.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

#include "views/qt_text.h"

namespace tabulon {
namespace {
QWidget* Parent(QWidget* p) {
  // A box shown during a run belongs over the progress window, which is the active one.
  QWidget* active = QApplication::activeModalWidget();
  return active ? active : p;
}
}  // namespace

void FitMessageWidth(QMessageBox& box) {
  // Japanese has no spaces to break at: a box narrower than its longest line
  // would cut words in two. Each line gets its full width, up to most of the screen.
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) return;
  int widest = 0;
  for (const QString& line : box.text().split(QLatin1Char('\n')))
    widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
  const QScreen* screen = box.screen();
  const int limit = screen ? screen->availableGeometry().width() * 3 / 4 : 1000;
  label->setMinimumWidth(std::min(widest + 8, limit));
}

namespace {
int Show(QWidget* parent, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
         QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, QStringLiteral("Tabulon"), text, buttons, Parent(parent));
  box.setDefaultButton(defaultButton);
  FitMessageWidth(box);
  return box.exec();
}
}  // namespace

void CQtMessages::Error(const std::string& text) {
  Show(m_parent, QMessageBox::Critical, FromSjis(text), QMessageBox::Ok, QMessageBox::Ok);
}

void CQtMessages::Information(const std::string& text) {
  Show(m_parent, QMessageBox::Information, FromSjis(text), QMessageBox::Ok, QMessageBox::Ok);
}

bool CQtMessages::AskYesNo(const std::string& text) {
  return Show(m_parent, QMessageBox::Question, FromSjis(text), QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

IMessagePort::Answer CQtMessages::AskYesNoCancel(const std::string& text) {
  switch (Show(m_parent, QMessageBox::Question, FromSjis(text),
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

}  // namespace tabulon

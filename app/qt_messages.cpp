#include "app/qt_messages.h"

#include <QApplication>
#include <QMessageBox>

#include "views/qt_text.h"

namespace tabulon {
namespace {
QWidget* Parent(QWidget* p) {
  // A box shown during a run belongs over the progress window, which is the active one.
  QWidget* active = QApplication::activeModalWidget();
  return active ? active : p;
}
}  // namespace

void CQtMessages::Error(const std::string& text) {
  QMessageBox::critical(Parent(m_parent), QStringLiteral("Tabulon"), FromSjis(text));
}

void CQtMessages::Information(const std::string& text) {
  QMessageBox::information(Parent(m_parent), QStringLiteral("Tabulon"), FromSjis(text));
}

bool CQtMessages::AskYesNo(const std::string& text) {
  return QMessageBox::question(Parent(m_parent), QStringLiteral("Tabulon"), FromSjis(text),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

IMessagePort::Answer CQtMessages::AskYesNoCancel(const std::string& text) {
  switch (QMessageBox::question(Parent(m_parent), QStringLiteral("Tabulon"), FromSjis(text),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
  }
}

}  // namespace tabulon

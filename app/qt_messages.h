#pragma once
// Message boxes titled "Tabulon": the desktop side of the message port.

#include <QWidget>

#include "core/ports.h"

class QMessageBox;

namespace tabulon {

class CQtMessages : public IMessagePort {
 public:
  explicit CQtMessages(QWidget* parent = nullptr) : m_parent(parent) {}
  void SetParent(QWidget* parent) { m_parent = parent; }
  void Error(const std::string& text) override;
  void Information(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  Answer AskYesNoCancel(const std::string& text) override;

 private:
  QWidget* m_parent;
};

// Gives a message box's text the width of its longest line, so no line is broken
// in the middle of a word.
void FitMessageWidth(QMessageBox& box);

}  // namespace tabulon

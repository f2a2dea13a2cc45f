#pragma once
// The marker dialog of the detail windows.

#include <QDialog>
#include <string>

class QLineEdit;

namespace tabulon {

// The marker dialog: the texts put before and after a differing item.
class CView2AddInf : public QDialog {
  Q_OBJECT

 public:
  CView2AddInf(const std::string& before, const std::string& after, QWidget* parent = nullptr);
  QLineEdit* BeforeEdit() const { return m_before; }
  QLineEdit* AfterEdit() const { return m_after; }
  // The edits' texts in Shift-JIS (characters it cannot carry become "?").
  std::string Before() const;
  std::string After() const;

 private:
  QLineEdit* m_before;
  QLineEdit* m_after;
};

}  // namespace tabulon

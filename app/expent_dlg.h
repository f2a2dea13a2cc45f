#pragma once
// The dialog "例外入力": the exception values (EXPENT), taken as typed.

#include <QDialog>

class QLineEdit;

namespace tabulon {

class CExpentDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CExpentDlg(QWidget* parent = nullptr);
  void SetText(const QString& text);
  QString Text() const;

 private:
  QLineEdit* m_text;
};

}  // namespace tabulon

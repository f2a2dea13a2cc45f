#pragma once
// Find and replace over the result view.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tabulon {

class CFindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CFindDialog(QPlainTextEdit* editor);
  void ShowMode(bool replace);
  // Finds the next occurrence after the cursor; false (after a beep) when none.
  bool FindNext();
  bool ReplaceOne();
  int ReplaceAll();
  void SetText(const QString& find, const QString& replace = QString());

  // What the last search says: where it went round to, or that nothing was found.
  QString StatusText() const;

 private:
  QPlainTextEdit* m_editor;
  QLineEdit* m_find;
  QLabel* m_status;
  QLineEdit* m_replace;
  QCheckBox* m_case;
  QCheckBox* m_backward;
  QPushButton* m_replaceOne;
  QPushButton* m_replaceAll;
};

}  // namespace tabulon

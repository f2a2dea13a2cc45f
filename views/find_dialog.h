#pragma once
// Find and replace over the result view.

#include <QDialog>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tabulon {

class IDetailDialogs;
class IMessagePort;

class CFindDialog : public QDialog {
  Q_OBJECT

 public:
  // With dialogs and messages, a long replacement of everything shows the wait
  // cursor and then the progress window with its cancel.
  explicit CFindDialog(QPlainTextEdit* editor, IDetailDialogs* dialogs = nullptr, IMessagePort* messages = nullptr);
  void ShowMode(bool replace);
  // Finds the next occurrence after the cursor; false (after a beep) when none.
  bool FindNext();
  bool ReplaceOne();
  // Replaces every occurrence from the start, as one step to undo; the count.
  int ReplaceAll();
  // The same, going (if given) hearing how far into the text it got every few
  // hundred replacements: false from it stops, and the text is left as it was.
  int ReplaceAll(const std::function<bool(std::int64_t done, std::int64_t all)>& going);
  void SetText(const QString& find, const QString& replace = QString());

  // What the last search says: where it went round to, or that nothing was found.
  QString StatusText() const;

 private:
  QPlainTextEdit* m_editor;
  IDetailDialogs* m_dialogs;
  IMessagePort* m_messages;
  QLineEdit* m_find;
  QLabel* m_status;
  QLineEdit* m_replace;
  QCheckBox* m_case;
  QCheckBox* m_backward;
  QPushButton* m_replaceOne;
  QPushButton* m_replaceAll;
};

}  // namespace tabulon

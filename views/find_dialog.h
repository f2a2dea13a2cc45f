#pragma once
// Find and replace over the result view.

#include <QDialog>
#include <QTextCursor>
#include <QTextDocument>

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

using FindProgress = std::function<bool(std::int64_t done, std::int64_t all)>;

// The match the toolkit's own search (QTextDocument::find) finds for what from
// from, sought the same way a block at a time: going (if given) hears every few
// thousand blocks how many of the document's have been searched, and once it
// says stop a null cursor comes back with stopped set.
QTextCursor FindInSteps(const QTextDocument& doc, const QString& what, const QTextCursor& from,
                        QTextDocument::FindFlags flags, const FindProgress& going, bool& stopped);

class CFindDialog : public QDialog {
  Q_OBJECT

 public:
  // With dialogs and messages, a long search or replacement of everything shows
  // the wait cursor and then the progress window with its cancel.
  explicit CFindDialog(QPlainTextEdit* editor, IDetailDialogs* dialogs = nullptr, IMessagePort* messages = nullptr);
  void ShowMode(bool replace);
  // Finds the next occurrence after the cursor; false (after a beep) when none.
  bool FindNext();
  // The same, going (if given) hearing how far the search got: false from it
  // stops it, the cursor where it was.
  bool FindNext(const FindProgress& going);
  bool ReplaceOne();
  // Replaces every occurrence from the start, as one step to undo; the count.
  int ReplaceAll();
  // The same, going (if given) hearing how far into the text it got every few
  // hundred replacements: false from it stops, and the text is left as it was.
  int ReplaceAll(const FindProgress& going);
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

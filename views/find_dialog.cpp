#include "views/find_dialog.h"

#include <QLabel>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include <string>

#include "core/codec.h"
#include "views/long_wait.h"

namespace tabulon {

CFindDialog::CFindDialog(QPlainTextEdit* editor, IDetailDialogs* dialogs, IMessagePort* messages)
    : QDialog(editor), m_editor(editor), m_dialogs(dialogs), m_messages(messages) {
  setWindowTitle(QStringLiteral("検索"));
  m_find = new QLineEdit(this);
  m_replace = new QLineEdit(this);
  m_case = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);
  m_backward = new QCheckBox(QStringLiteral("上へ検索(&U)"), this);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("検索する文字列(&N):"), m_find);
  form->addRow(QStringLiteral("置換後の文字列(&P):"), m_replace);
  auto* next = new QPushButton(QStringLiteral("次を検索(&F)"), this);
  next->setDefault(true);
  m_replaceOne = new QPushButton(QStringLiteral("置換して次に(&R)"), this);
  m_replaceAll = new QPushButton(QStringLiteral("すべて置換(&A)"), this);
  auto* close = new QPushButton(QStringLiteral("キャンセル"), this);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {next, m_replaceOne, m_replaceAll, close}) buttons->addWidget(b);
  buttons->addStretch();
  auto* options = new QVBoxLayout;
  options->addLayout(form);
  options->addWidget(m_case);
  options->addWidget(m_backward);
  m_status = new QLabel(this);
  options->addWidget(m_status);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(options);
  layout->addLayout(buttons);
  connect(next, &QPushButton::clicked, this, &CFindDialog::FindNext);
  connect(m_replaceOne, &QPushButton::clicked, this, &CFindDialog::ReplaceOne);
  connect(m_replaceAll, &QPushButton::clicked, this, [this] { ReplaceAll(); });
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
}

void CFindDialog::ShowMode(bool replace) {
  setWindowTitle(replace ? QStringLiteral("置換") : QStringLiteral("検索"));
  m_replace->setVisible(replace);
  if (auto* form = findChild<QFormLayout*>()) form->setRowVisible(1, replace);
  m_replaceOne->setVisible(replace);
  m_replaceAll->setVisible(replace);
  const QString selected = m_editor->textCursor().selectedText();
  if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) m_find->setText(selected);
  show();
  raise();
  activateWindow();
  m_find->setFocus();
  m_find->selectAll();
}

void CFindDialog::SetText(const QString& find, const QString& replace) {
  m_find->setText(find);
  m_replace->setText(replace);
}

bool CFindDialog::FindNext() {
  if (m_find->text().isEmpty()) return false;
  QTextDocument::FindFlags flags;
  if (m_case->isChecked()) flags |= QTextDocument::FindCaseSensitively;
  if (m_backward->isChecked()) flags |= QTextDocument::FindBackward;
  m_status->clear();
  if (m_editor->find(m_find->text(), flags)) return true;
  // Past the last match the search goes round once from the other end.
  const QTextCursor from = m_editor->textCursor();
  QTextCursor end(m_editor->document());
  end.movePosition(m_backward->isChecked() ? QTextCursor::End : QTextCursor::Start);
  m_editor->setTextCursor(end);
  if (m_editor->find(m_find->text(), flags)) {
    m_status->setText(m_backward->isChecked() ? QStringLiteral("末尾から検索しました。")
                                              : QStringLiteral("先頭から検索しました。"));
    return true;
  }
  m_editor->setTextCursor(from);
  // The beep alone is often not heard; the dialog says it too.
  QApplication::beep();
  m_status->setText(QStringLiteral("「%1」が見つかりません。").arg(m_find->text()));
  return false;
}

QString CFindDialog::StatusText() const { return m_status->text(); }

bool CFindDialog::ReplaceOne() {
  QTextCursor cursor = m_editor->textCursor();
  const Qt::CaseSensitivity cs = m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  if (cursor.hasSelection() && QString::compare(cursor.selectedText(), m_find->text(), cs) == 0)
    cursor.insertText(m_replace->text());
  return FindNext();
}

int CFindDialog::ReplaceAll() {
  if (!m_dialogs || !m_messages) return ReplaceAll({});
  CLongWait wait(this, *m_dialogs, *m_messages, Sjis("置換"), std::string(), Sjis("すべて置換"), false);
  return ReplaceAll([&wait](std::int64_t done, std::int64_t all) { return wait.Going(done, all); });
}

int CFindDialog::ReplaceAll(const std::function<bool(std::int64_t, std::int64_t)>& going) {
  if (m_find->text().isEmpty()) return 0;
  QTextDocument::FindFlags flags;
  if (m_case->isChecked()) flags |= QTextDocument::FindCaseSensitively;
  QTextDocument* doc = m_editor->document();
  // Found and replaced through a cursor of its own: the view's cursor, moved to
  // each match, would scroll the view there every time (80 us a match).
  QTextCursor edit(doc);
  edit.beginEditBlock();
  int n = 0;
  bool stopped = false;
  QTextCursor last(doc);
  for (QTextCursor at(doc);;) {
    at = doc->find(m_find->text(), at, flags);
    if (at.isNull()) break;
    if (going && n % 256 == 0 && !going(at.position(), doc->characterCount())) {
      stopped = true;
      break;
    }
    at.insertText(m_replace->text());
    last = at;
    ++n;
  }
  edit.endEditBlock();
  // Stopped, what was replaced goes back: the one step just made (a document
  // that keeps no undo keeps them, and the view's cursor stays).
  if (stopped && (n == 0 || doc->isUndoRedoEnabled())) {
    if (n > 0) doc->undo();
    return 0;
  }
  if (stopped) return n;
  // The view's cursor ends after the last replacement (at the start when there
  // was none), as it would have replacing one after another.
  m_editor->setTextCursor(last);
  return n;
}

}  // namespace tabulon

#include "views/find_dialog.h"

#include <QLabel>

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <string>

#include "core/codec.h"
#include "views/long_wait.h"
#include "views/text_steps.h"

namespace tabulon {

namespace {

// Blocks searched between two words with the progress window.
constexpr std::int64_t kBlocksAStep = 4096;

// Whether block holds what from offset on (up to it, backward), read as the
// toolkit's search reads a block: no-break spaces as spaces.
bool BlockHolds(const QTextBlock& block, const QString& what, int offset, QTextDocument::FindFlags flags) {
  QString text = block.text();
  text.replace(QChar::Nbsp, QLatin1Char(' '));
  if (offset < 0 || offset > text.size()) return false;
  const Qt::CaseSensitivity cs =
      flags.testFlag(QTextDocument::FindCaseSensitively) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  return (flags.testFlag(QTextDocument::FindBackward) ? text.lastIndexOf(what, offset, cs)
                                                      : text.indexOf(what, offset, cs)) >= 0;
}

}  // namespace

QTextCursor FindInSteps(const QTextDocument& doc, const QString& what, const QTextCursor& from,
                        QTextDocument::FindFlags flags, const FindProgress& going, bool& stopped) {
  stopped = false;
  // Whole words take more than this reading; the toolkit searches them alone.
  if (what.isEmpty() || flags.testFlag(QTextDocument::FindWholeWords)) return doc.find(what, from, flags);
  const bool backward = flags.testFlag(QTextDocument::FindBackward);
  const int start = from.isNull() ? 0 : backward ? from.selectionStart() : from.selectionEnd();
  // The blocks and offsets the toolkit's search goes through: backward, the
  // character before the position on, a block's end left out.
  const int pos = backward ? start - 1 : start;
  if (pos < 0) return {};
  QTextBlock block = doc.findBlock(pos);
  int offset = pos - block.position();
  if (backward && offset == block.length() - 1) --offset;
  std::int64_t done = 0;
  const std::int64_t all = doc.blockCount();
  for (bool first = true; block.isValid(); first = false) {
    // The toolkit's own search, started where it would come to this block, finds
    // the match here; every block before held none.
    if (BlockHolds(block, what, offset, flags))
      return doc.find(what, first ? start : backward ? block.position() + block.length() - 1 : block.position(), flags);
    block = backward ? block.previous() : block.next();
    offset = backward ? block.length() - 2 : 0;
    if (going && ++done % kBlocksAStep == 0 && !going(done, all)) {
      stopped = true;
      return {};
    }
  }
  return {};
}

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
  connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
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
  if (!m_dialogs || !m_messages) return FindNext({});
  CLongWait wait(this, *m_dialogs, *m_messages, Sjis("検索"), std::string(), Sjis("次を検索"), false);
  return FindNext([&wait](std::int64_t done, std::int64_t all) { return wait.Going(done, all); });
}

bool CFindDialog::FindNext(const FindProgress& going) {
  if (m_find->text().isEmpty()) return false;
  QTextDocument::FindFlags flags;
  if (m_case->isChecked()) flags |= QTextDocument::FindCaseSensitively;
  if (m_backward->isChecked()) flags |= QTextDocument::FindBackward;
  m_status->clear();
  const QTextDocument& doc = *m_editor->document();
  // The window's bar spans both ends' searches.
  std::int64_t before = 0;
  const std::int64_t all = 2 * static_cast<std::int64_t>(doc.blockCount());
  const FindProgress step = [&](std::int64_t done, std::int64_t) { return !going || going(before + done, all); };
  bool stopped = false;
  QTextCursor found = FindInSteps(doc, m_find->text(), m_editor->textCursor(), flags, step, stopped);
  if (stopped) return false;
  if (!found.isNull()) {
    m_editor->setTextCursor(found);
    return true;
  }
  // Past the last match the search goes round once from the other end.
  before = all / 2;
  QTextCursor end(m_editor->document());
  end.movePosition(m_backward->isChecked() ? QTextCursor::End : QTextCursor::Start);
  found = FindInSteps(doc, m_find->text(), end, flags, step, stopped);
  if (stopped) return false;
  if (!found.isNull()) {
    m_editor->setTextCursor(found);
    m_status->setText(m_backward->isChecked() ? QStringLiteral("末尾から検索しました。")
                                              : QStringLiteral("先頭から検索しました。"));
    return true;
  }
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

int CFindDialog::ReplaceAll(const FindProgress& going) {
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
    if (n > 0) TakeBackStoppedEdit(*doc);
    return 0;
  }
  if (stopped) return n;
  // The view's cursor ends after the last replacement (at the start when there
  // was none), as it would have replacing one after another.
  m_editor->setTextCursor(last);
  return n;
}

}  // namespace tabulon

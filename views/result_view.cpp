#include "views/result_view.h"

#include "core/file_io.h"
#include "views/japanese_font.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMenu>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextOption>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QPageSetupDialog>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "core/codec.h"
#include "views/find_dialog.h"
#include "views/qt_text.h"

namespace tabulon {
namespace {

// Flushing this much text at once keeps a long run's appends cheap.
constexpr qsizetype kFlushAt = 256 * 1024;

// "ＭＳ ゴシック", else its metric twin IPAGothic, else any Japanese fixed font.
QFont ResultFont() {
  const QString chosen = JapaneseFamily({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                                         QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
                                         QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("VL Gothic")});
  QFont font(chosen.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family() : chosen);
  font.setPointSize(11);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

void HalfInchMargins(QPrinter& printer) {
  printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
}

}  // namespace

CTabulonView::CTabulonView(QWidget* parent) : QPlainTextEdit(parent), m_title(QStringLiteral("抽出結果.txt")) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(ResultFont());
  setAcceptDrops(false);  // dropped files go to the main window
  document()->setModified(false);
}

CTabulonView::~CTabulonView() = default;

void CTabulonView::Clear() {
  m_pending.clear();
  m_pendingBreaks = 0;
  clear();
  document()->clearUndoRedoStacks();
  document()->setModified(false);
}

bool CTabulonView::IsModified() const { return document()->isModified() || !m_pending.isEmpty(); }

void CTabulonView::Append(const std::string& text) {
  const QString q = FromSjis(text);
  m_pending += q;
  m_pendingBreaks += q.count(QLatin1Char('\n'));
  if (m_pending.size() >= kFlushAt) FlushPending();
}

std::int64_t CTabulonView::LineCount() const { return document()->blockCount() + m_pendingBreaks; }

void CTabulonView::FlushPending() {
  if (m_pending.isEmpty()) return;
  // Appended report text cannot be undone, as the report is not an edit.
  const bool undo = document()->isUndoRedoEnabled();
  document()->setUndoRedoEnabled(false);
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(m_pending);
  document()->setUndoRedoEnabled(undo);
  document()->setModified(true);
  m_pending.clear();
  m_pendingBreaks = 0;
}

void CTabulonView::SetFilePath(const QString& path) {
  m_path = path;
  m_title = path.isEmpty() ? QStringLiteral("抽出結果.txt") : QFileInfo(path).fileName();
}

bool CTabulonView::SaveFile(const QString& path, QString& error) {
  FlushPending();
  QString text = toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  const std::optional<std::string> sjis = ToSjis(text);
  if (!sjis) {
    error = QStringLiteral("Shift-JISで表せない文字が含まれているため保存できません。");
    return false;
  }
  // The program's one safe write: links followed, devices written directly, modes
  // kept, and a failed write leaves the file as it was.
  switch (WriteFileWhole(ToNative(path), *sjis)) {
    case WriteError::None: break;
    case WriteError::Create: error = QStringLiteral("ファイルを作成できません。"); return false;
    case WriteError::Write: error = QStringLiteral("書き込みに失敗しました。"); return false;
  }
  document()->setModified(false);
  return true;
}

bool CTabulonView::OpenFile(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  const QByteArray bytes = file.readAll();
  QString text = FromSjis(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_pending.clear();
  m_pendingBreaks = 0;
  setPlainText(text);
  document()->setModified(false);
  SetFilePath(path);
  return true;
}

void CTabulonView::ShowFind() {
  if (!m_find) m_find = new CFindDialog(this);
  m_find->ShowMode(false);
}

void CTabulonView::ShowReplace() {
  if (!m_find) m_find = new CFindDialog(this);
  m_find->ShowMode(true);
}

void CTabulonView::FindNext() {
  if (!m_find) {
    ShowFind();
    return;
  }
  m_find->FindNext();
}

void CTabulonView::ChooseFont() {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, font(), this, QStringLiteral("フォント"));
  if (ok) setFont(chosen);
}

QPrinter& CTabulonView::Printer() {
  if (!m_printer) {
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    HalfInchMargins(*m_printer);
  }
  return *m_printer;
}

std::unique_ptr<QTextDocument> CTabulonView::PrintDocument(QPrinter& printer) {
  FlushPending();
  auto doc = std::make_unique<QTextDocument>();
  doc->setDefaultFont(font());
  QTextOption option = doc->defaultTextOption();
  // Report lines are longer than a page is wide; they continue on the next line.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc->setDefaultTextOption(option);
  doc->setDocumentMargin(0);
  doc->setPlainText(toPlainText());
  // Laid out for the printer's own page: printing then adds no margin of its own.
  doc->documentLayout()->setPaintDevice(&printer);
  doc->setPageSize(QSizeF(printer.width(), printer.height()));
  return doc;
}

void CTabulonView::PrintTo(QPrinter& printer) { PrintDocument(printer)->print(&printer); }

void CTabulonView::Print() {
  QPrintDialog dialog(&Printer(), this);
  if (dialog.exec() == QDialog::Accepted) PrintTo(Printer());
}

void CTabulonView::PrintPreview() {
  QPrintPreviewDialog preview(&Printer(), this);
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { PrintTo(*p); });
  preview.exec();
}

void CTabulonView::PageSetup() { QPageSetupDialog(&Printer(), this).exec(); }

void CTabulonView::contextMenuEvent(QContextMenuEvent* event) {
  if (m_contextActions.isEmpty()) {
    QPlainTextEdit::contextMenuEvent(event);
    return;
  }
  ContextMenu()->exec(event->globalPos() + QPoint(5, 0));
}

std::unique_ptr<QMenu> CTabulonView::ContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  for (qsizetype i = 0; i < m_contextActions.size(); ++i) {
    QAction* a = m_contextActions[i];
    if (!a) {
      menu->addSeparator();
      continue;
    }
    // An entry of its own, with this menu's mnemonic, that runs the main command.
    QAction* entry = menu->addAction(a->icon(), i < m_contextTexts.size() ? m_contextTexts[i] : a->text());
    entry->setShortcut(a->shortcut());
    entry->setEnabled(a->isEnabled());
    connect(entry, &QAction::triggered, a, &QAction::trigger);
  }
  return menu;
}

RecordPairs CTabulonView::CollectPairs(std::int32_t baseCount, std::int32_t otherCount) const {
  static const QString diff = QStringLiteral("差異(");
  static const QString agree = QStringLiteral("一致(");
  RecordPairs pairs;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    if (!text.startsWith(diff) && !text.startsWith(agree)) continue;
    // Only the start of a line is scanned; the report's buffer held 4095 bytes.
    AddPairLine(ToSjisLossy(text.left(4095)), baseCount, otherCount, pairs);
  }
  return pairs;
}

}  // namespace tabulon

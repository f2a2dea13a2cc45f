#include "views/result_view.h"

#include "core/text_encoding.h"

#include "core/file_io.h"
#include "core/line_reader.h"
#include "views/japanese_font.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMenu>
#include <QMimeData>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextOption>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QAbstractTextDocumentLayout>
#include <QPageSetupDialog>
#include <QPlainTextDocumentLayout>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/codec.h"
#include "core/messages.h"
#include "views/document_filler.h"
#include "views/find_dialog.h"
#include "views/text_steps.h"
#include "views/long_wait.h"
#include "views/qt_text.h"

namespace tabulon {
namespace {

// Flushing this much text at once keeps a long run's appends cheap.
constexpr qsizetype kFlushAt = 256 * 1024;
// Selections longer than this are copied out of the whole text.
constexpr int kWholeTextFrom = 1 << 20;
// A print document, or an edited text saved, is made this many characters at a
// time; a print document is laid out this many blocks at a time.
constexpr qsizetype kStretch = qsizetype{1} << 20;
constexpr std::int64_t kLaidOutAtOnce = 2048;
// Below the last position the toolkit's layout can hold (32-bit fixed point with
// six bits of fraction), with some forty pages at 1,200 dpi to spare.
constexpr qreal kMostLaidOut = 33000000;
// Pasted text longer than this goes in a stretch of this many characters at a time.
constexpr qsizetype kPastePiece = qsizetype{1} << 18;

// Where a stretch of text from at ends: most characters on, or one more where
// that would cut a CR LF or a surrogate pair in two. The stretches then go in, or
// out, as the whole text would.
qsizetype StretchEnd(const QString& text, qsizetype at, qsizetype most) {
  qsizetype end = std::min(at + most, text.size());
  if (end < text.size() && (text[end - 1] == QLatin1Char('\r') || text[end - 1].isHighSurrogate())) ++end;
  return end;
}
// A report is shown as it comes for its first few hundred lines, and filled aside
// after them.
constexpr qsizetype kShownFirst = 64 * 1024;
// Text filled aside goes over in smaller pieces, so that little is left to fill
// when the run ends.
constexpr qsizetype kHandOverAt = 32 * 1024;
// Characters of an opened file's text that may wait for the document at a time:
// a few of its pieces.
constexpr std::int64_t kQueuedAhead = 4 * 1024 * 1024;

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

// The line ends in text as a document counts them: each line feed, paragraph
// separator and carriage return, CR LF being one.
qsizetype BlockBreaks(const QString& text) {
  qsizetype breaks = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator ||
        (c == QLatin1Char('\r') && (i + 1 == text.size() || text[i + 1] != QLatin1Char('\n'))))
      ++breaks;
  }
  return breaks;
}

// Text bytes (Shift-JIS or UTF-8) with every line end as the view has it (LF, CR
// LF, a lone CR) written CR LF, as a save of the view's text writes it, after out.
void AppendWithCrLf(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (c == '\r' || c == '\n')
      out += "\r\n";
    else
      out.push_back(c);
  }
}

std::string WithCrLf(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  AppendWithCrLf(out, bytes);
  return out;
}

void HalfInchMargins(QPrinter& printer) { printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch); }

// The view's printer: a document printing on it asks for each next page here,
// which is where a long print run can show how far it got and be stopped.
class CPagedPrinter : public QPrinter {
 public:
  CPagedPrinter() : QPrinter(QPrinter::HighResolution) {}
  void SetBeforeNewPage(std::function<bool()> before) { m_before = std::move(before); }
  bool newPage() override { return (!m_before || m_before()) && QPrinter::newPage(); }

 private:
  std::function<bool()> m_before;
};

}  // namespace

CTabulonView::CTabulonView(QWidget* parent) : QPlainTextEdit(parent), m_title(QStringLiteral("抽出結果.txt")) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setFont(ResultFont());
  FitTabStops();
  setAcceptDrops(false);  // dropped files go to the main window
  document()->setModified(false);
  // Text the user edits is no longer the report alone.
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (m_ownChange) return;
    m_cleared = false;
    // An edit makes the text the user's: it is saved as its characters encode.
    m_bytesKept = false;
    m_bytes.release();
  });
}

CTabulonView::~CTabulonView() = default;

void CTabulonView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) FitTabStops();
  QPlainTextEdit::changeEvent(event);
}

void CTabulonView::FitTabStops() {
  // Tab stops every eight spaces of the font, measured as the layout adds widths:
  // text ending on a stop then lands on it exactly and its tab goes a whole stop
  // further. A fixed distance left such text a hair short of the stop, and its tab
  // took no room ("差異(00000004):(なし)[K003]").
  setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(QString(8, QLatin1Char(' '))));
}

void CTabulonView::DropGathered() {
  m_filler.reset();
  m_filledBreaks = 0;
  m_pending.clear();
  m_pendingBreaks = 0;
}

void CTabulonView::Clear() {
  DropGathered();
  {
    const QScopedValueRollback<bool> own(m_ownChange, true);
    clear();
  }
  document()->clearUndoRedoStacks();
  document()->setModified(false);
  m_cleared = true;
  m_bytes.release();
  m_bytesKept = true;
  SetFilePath(QString());
}

bool CTabulonView::IsModified() const { return document()->isModified() || !m_pending.isEmpty() || m_filler; }

void CTabulonView::Append(const std::string& text) {
  if (m_bytesKept) {
    m_bytes.extend_uninitialized(text.size());
    std::memcpy(m_bytes.end() - text.size(), text.data(), text.size());
  }
  if (!text.empty()) m_lastAppendedInsideLine = text.back() != '\n' && text.back() != '\r';
  Gather(m_utf8 ? QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())) : FromSjis(text));
}

void CTabulonView::Gather(const QString& q) {
  // A CR ending the text before and an LF starting this one end one line.
  const bool joined = m_pending.endsWith(QLatin1Char('\r')) && q.startsWith(QLatin1Char('\n'));
  m_pending += q;
  m_pendingBreaks += BlockBreaks(q) - (joined ? 1 : 0);
  if (m_pending.size() >= (m_filler ? kHandOverAt : kFlushAt)) ShowPending();
}

bool CTabulonView::EndsInsideLine() const {
  if (!m_pending.isEmpty()) return !m_pending.endsWith(QLatin1Char('\n')) && !m_pending.endsWith(QLatin1Char('\r'));
  // Text being filled aside is report text, whose last piece was the last appended.
  if (m_filler) return m_lastAppendedInsideLine;
  return !document()->lastBlock().text().isEmpty();
}

std::int64_t CTabulonView::LineCount() const {
  return (m_filler ? 1 + m_filledBreaks : document()->blockCount()) + m_pendingBreaks;
}

void CTabulonView::ShowPending() { PassOn(false); }

void CTabulonView::PassOn(bool all) {
  // A CR at the end waits for what follows: with an LF it is one line end, and the
  // document makes two of them when they come in separate pieces.
  const bool holdCr = !all && m_pending.endsWith(QLatin1Char('\r'));
  if (m_pending.size() == (holdCr ? 1 : 0)) return;
  QString text = std::exchange(m_pending, holdCr ? QStringLiteral("\r") : QString());
  if (holdCr) text.chop(1);
  const std::int64_t breaks = std::exchange(m_pendingBreaks, holdCr ? 1 : 0) - (holdCr ? 1 : 0);
  // Past a report's first stretch the document is filled aside, beginning with
  // that stretch, as long as nothing but the report is in it.
  if (!m_filler && m_cleared && document()->characterCount() + text.size() > kShownFirst) {
    try {
      m_filler = std::make_unique<CDocumentFiller>(thread());
      m_filledBreaks = document()->blockCount() - 1;
      if (!document()->isEmpty()) m_filler->Add(document()->toRawText());
    } catch (const std::system_error&) {
      m_cleared = false;  // no thread to be had: filled in place, as a short report is
    }
  }
  if (m_filler) {
    m_filler->Add(std::move(text));
    m_filledBreaks += breaks;
    return;
  }
  // Appended report text cannot be undone, as the report is not an edit.
  const QScopedValueRollback<bool> own(m_ownChange, true);
  const bool undo = document()->isUndoRedoEnabled();
  document()->setUndoRedoEnabled(false);
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  document()->setUndoRedoEnabled(undo);
  document()->setModified(true);
}

void CTabulonView::FlushPending() {
  PassOn(true);
  m_cleared = false;
  TakeFilled();
}

void CTabulonView::ShowAll(bool passFollows) {
  PassOn(false);
  // A document being filled aside is taken at the run's end: taken now, the next
  // pass would have to fill all of it aside again.
  if (passFollows) return;
  // What comes after (a run's last lines) goes into the view's document itself.
  m_cleared = false;
  TakeFilled();
}

void CTabulonView::TakeFilled() {
  if (!m_filler) return;
  std::unique_ptr<QTextDocument> filled = m_filler->Finish();
  m_filler.reset();
  m_filledBreaks = 0;
  // Set up as the view's own (font, wrapping and margin first, so that the layout
  // goes over the blocks once).
  filled->setDefaultFont(document()->defaultFont());
  filled->setDefaultTextOption(document()->defaultTextOption());
  filled->setDocumentMargin(document()->documentMargin());
  filled->setDocumentLayout(new QPlainTextDocumentLayout(filled.get()));
  filled->setUndoRedoEnabled(document()->isUndoRedoEnabled());
  filled->setModified(true);
  filled->setParent(this);
  const QPointer<QTextDocument> old = document();
  {
    const QScopedValueRollback<bool> own(m_ownChange, true);
    setDocument(filled.release());
  }
  // The view's first document goes with its text control; later ones are ours.
  if (old && old->parent() == this) delete old.data();
}

void CTabulonView::SetFilePath(const QString& path) {
  const QString title = path.isEmpty() ? QStringLiteral("抽出結果.txt") : QFileInfo(path).fileName();
  if (path == m_path && title == m_title) return;
  m_path = path;
  m_title = title;
  emit titleChanged();
}

CTabulonView::SaveResult CTabulonView::SaveFile(const QString& path, QString& error,
                                                const std::function<bool(std::int64_t, std::int64_t)>& going) {
  FlushPending();
  std::string bytes;
  if (m_bytesKept) {
    // Unedited, the text is saved as the bytes it came as: a character with two
    // codes keeps the one it had.
    bytes = WithCrLf(std::string_view(m_bytes.data(), m_bytes.size()));
  } else {
    // An edited report keeps the encoding it came in. Line ends become CR LF in
    // the bytes: QString::replace took a second over 500,000 line feeds.
    const QString text = toPlainText();
    bytes.reserve(static_cast<std::size_t>(text.size()) + static_cast<std::size_t>(text.size()) / 16);
    for (qsizetype pos = 0; pos < text.size();) {
      const qsizetype end = StretchEnd(text, pos, kStretch);
      const QStringView piece = QStringView(text).mid(pos, end - pos);
      const std::optional<std::string> encoded =
          m_utf8 ? std::optional<std::string>(piece.toUtf8().toStdString()) : ToSjis(piece);
      if (!encoded) {
        error = QStringLiteral("Shift-JISで表せない文字が含まれているため保存できません。");
        return SaveResult::Failed;
      }
      AppendWithCrLf(bytes, *encoded);
      pos = end;
      if (going && !going(pos, text.size())) return SaveResult::Cancelled;
    }
  }
  // The program's one safe write: links followed, devices written directly, modes
  // kept, and a failed write leaves the file as it was.
  switch (WriteFileWhole(ToNative(path), bytes)) {
    case WriteError::None:
      break;
    case WriteError::Create:
      error = QStringLiteral("ファイルを作成できません。");
      return SaveResult::Failed;
    case WriteError::Write:
      error = QStringLiteral("書き込みに失敗しました。");
      return SaveResult::Failed;
  }
  document()->setModified(false);
  return SaveResult::Saved;
}

namespace {

// The progress window of opening path, saying what it is doing (Shift-JIS).
void ShowOpening(IProgressPort& progress, const QString& path, const std::string& doing) {
  progress.Create();
  progress.SetCaption(Sjis("エディタ読込"));
  progress.SetFileTexts(ToSjisLossy(path), std::string());
  progress.SetMessageText(doing);
}

// The whole of a file (path as shown) for the result view; a pipe is waited for,
// with progress's cancel meanwhile (Cancelled when it is used).
CTabulonView::OpenResult ReadWholeOf(const QString& path, IProgressPort* progress, PodVector<char>& raw,
                                     QString& error) {
  bool waiting = false;
  struct stat st;
  const int fd = OpenForReading(ToNative(path), st, [&] {
    if (!progress) return true;
    if (!waiting) ShowOpening(*progress, path, Sjis("パイプに書き込むプログラムを待っています。"));
    waiting = true;
    progress->PumpMessages();
    return !progress->CancelRequested();
  });
  if (fd < 0) {
    const bool cancelled = errno == ECANCELED;
    if (progress && waiting) progress->Destroy();
    if (cancelled) return CTabulonView::OpenResult::Cancelled;
    error = QString::fromLocal8Bit(std::strerror(errno));
    return CTabulonView::OpenResult::Failed;
  }
  bool ok = raw.reserve(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 1u << 16);
  while (ok) {
    // Grown as needed: the file grew meanwhile, or it is a pipe.
    if (raw.size() == raw.capacity() && !raw.reserve(raw.capacity() * 2)) {
      ok = false;
      break;
    }
    const std::size_t had = raw.size();
    raw.extend_uninitialized(raw.capacity() - had);
    const ssize_t n = ::read(fd, raw.data() + had, raw.size() - had);
    raw.truncate(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0 && errno == EINTR) continue;
    ok = n >= 0;
    if (n <= 0) break;
  }
  const int readErrno = errno;
  ::close(fd);
  if (!ok) {
    error = QString::fromLocal8Bit(std::strerror(readErrno));
    return CTabulonView::OpenResult::Failed;
  }
  return CTabulonView::OpenResult::Opened;
}

}  // namespace

bool CTabulonView::GatherPieces(std::string_view text, bool utf8, std::chrono::milliseconds turn,
                                const std::function<bool(std::size_t)>& going) {
  // Pieces that end at a line feed: neither encoding has it inside a character.
  constexpr std::size_t kPiece = 1u << 20;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = std::min(pos + kPiece, text.size());
    if (end < text.size()) {
      const void* lf = std::memchr(text.data() + end, '\n', text.size() - end);
      end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) + 1 : text.size();
    }
    const std::string_view piece = text.substr(pos, end - pos);
    Gather(utf8 ? QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size())) : FromSjis(piece));
    pos = end;
    if (!going(pos)) return false;
    // Text is made far faster than the document takes it: a few pieces ahead at most.
    while (m_filler && !m_filler->WaitQueuedAtMost(kQueuedAhead, turn))
      if (!going(pos)) return false;
  }
  return true;
}

CTabulonView::OpenResult CTabulonView::OpenFile(const QString& path, QString& error, IProgressPort* progress) {
  // Read whole first: which encoding it is in is found from all of it.
  PodVector<char> raw;
  if (const OpenResult read = ReadWholeOf(path, progress, raw, error); read != OpenResult::Opened) return read;
  // A UTF-8 report (or any UTF-8 text) opens as UTF-8, and is saved so.
  std::string_view text(raw.data(), raw.size());
  const bool utf8 = DetectTextEncoding(text, true) == TextEncoding::Utf8;
  Clear();
  m_utf8 = utf8;
  m_bytesKept = false;  // the bytes are kept whole once all is in
  if (utf8) text.remove_prefix(Utf8BomLength(text));
  if (progress) {
    ShowOpening(*progress, path, msg::Dir().reading);
    progress->SetProgressRange(100);
  }
  std::int32_t shown = 0;
  // Whether to go on, with made bytes of the text made into the view's text.
  const auto going = [&](std::size_t made) {
    if (!progress) return true;
    // The share of the bytes made into text, times the share of that text the
    // document holds (it lags by a short queue at most); never going back.
    const double held = m_filler && m_filler->Added() > 0
                            ? static_cast<double>(m_filler->Filled()) / static_cast<double>(m_filler->Added())
                            : 1.0;
    const double share = text.empty() ? 1.0 : static_cast<double>(made) / static_cast<double>(text.size());
    shown = std::max(shown, static_cast<std::int32_t>(100 * share * held));
    progress->SetProgressPos(shown);
    progress->PumpMessages();
    if (!progress->CancelRequested()) return true;
    progress->Destroy();
    Clear();
    return false;
  };
  const std::chrono::milliseconds turn(progress ? 20 : 1000);
  if (!GatherPieces(text, utf8, turn, going)) return OpenResult::Cancelled;
  PassOn(true);
  // The document aside may still be filling: the window answers meanwhile.
  while (m_filler && !m_filler->WaitFilled(turn))
    if (!going(text.size())) return OpenResult::Cancelled;
  FlushPending();
  if (progress) progress->Destroy();
  document()->setModified(false);
  m_bytes.swap(raw);
  m_bytesKept = true;
  SetFilePath(path);
  return OpenResult::Opened;
}

QMimeData* CTabulonView::createMimeDataFromSelection() const {
  // The plain text the toolkit gives of the selection. A long one is cut from the
  // whole plain text (one character for each of the document's), which is made at
  // its full size at once, not gathered piece by piece of the document.
  const QTextCursor cursor = textCursor();
  const int start = cursor.selectionStart(), length = cursor.selectionEnd() - start;
  auto* data = new QMimeData;
  data->setText(length > kWholeTextFrom ? document()->toPlainText().mid(start, length)
                                        : QTextDocumentFragment(cursor).toPlainText());
  return data;
}

void CTabulonView::insertFromMimeData(const QMimeData* source) {
  const QString text = source && source->hasText() ? source->text() : QString();
  if (text.size() <= kPastePiece || !m_dialogs || !m_messages) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  CLongWait wait(this, *m_dialogs, *m_messages, Sjis("貼り付け"), ToSjisLossy(m_title), Sjis("貼り付け"), false);
  PasteText(text, [&wait](std::int64_t done, std::int64_t all) { return wait.Going(done, all); });
}

bool CTabulonView::PasteText(const QString& text, const std::function<bool(std::int64_t, std::int64_t)>& going) {
  QTextCursor cursor = textCursor();
  const int start = cursor.selectionStart();
  const bool undo = document()->isUndoRedoEnabled();
  const QString replaced = undo ? QString() : cursor.selectedText();
  cursor.beginEditBlock();
  bool stopped = false;
  for (qsizetype at = 0; at < text.size() && !stopped;) {
    const qsizetype end = StretchEnd(text, at, kPastePiece);
    cursor.insertText(text.mid(at, end - at));
    at = end;
    stopped = going && !going(at, text.size());
  }
  cursor.endEditBlock();
  if (stopped) {
    // The one step just made goes back, the selection it replaced with it; a text
    // that keeps no undo has them put back by hand.
    if (undo) {
      TakeBackStoppedEdit(*document());
    } else {
      cursor.setPosition(start, QTextCursor::KeepAnchor);
      cursor.insertText(replaced);
    }
    return false;
  }
  setTextCursor(cursor);
  ensureCursorVisible();
  return true;
}

void CTabulonView::ShowFind() {
  if (!m_find) m_find = new CFindDialog(this, m_dialogs, m_messages);
  m_find->ShowMode(false);
}

void CTabulonView::ShowReplace() {
  if (!m_find) m_find = new CFindDialog(this, m_dialogs, m_messages);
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
  QFontDialog dialog(font(), this);
  dialog.setWindowTitle(QStringLiteral("フォント"));
  PreferJapaneseWriting(dialog);
  dialog.setCurrentFont(font());
  if (dialog.exec() == QDialog::Accepted) setFont(dialog.selectedFont());
}

QPrinter& CTabulonView::Printer() {
  if (!m_printer) {
    m_printer = std::make_unique<CPagedPrinter>();
    HalfInchMargins(*m_printer);
  }
  return *m_printer;
}

std::unique_ptr<QTextDocument> CTabulonView::PrintDocument(QPrinter& printer) { return PrintDocument(printer, {}); }

std::unique_ptr<QTextDocument> CTabulonView::PrintDocument(QPrinter& printer,
                                                           const std::function<bool(std::int64_t, std::int64_t)>& going,
                                                           PrintTrouble* trouble) {
  PrintTrouble ignored;
  PrintTrouble& why = trouble ? *trouble : ignored;
  why = PrintTrouble::Stopped;
  FlushPending();
  auto doc = std::make_unique<QTextDocument>();
  doc->setUndoRedoEnabled(false);
  doc->setDefaultFont(font());
  QTextOption option = doc->defaultTextOption();
  // Report lines are longer than a page is wide; they continue on the next line.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc->setDefaultTextOption(option);
  doc->setDocumentMargin(0);
  // A long report takes seconds to put in and more to lay out: both go a stretch
  // at a time, so that the progress window answers between them.
  // The steps: its characters put in, then its blocks laid out.
  const QString text = toPlainText();
  const std::int64_t blocks = text.count(QLatin1Char('\n')) + 1;
  const std::int64_t all = text.size() + blocks;
  QTextCursor cursor(doc.get());
  for (qsizetype at = 0; at < text.size();) {
    const qsizetype end = StretchEnd(text, at, kStretch);
    cursor.insertText(text.mid(at, end - at));
    at = end;
    if (going && !going(at, all)) return nullptr;
  }
  // Laid out for the printer's own page: printing then adds no margin of its own.
  doc->documentLayout()->setPaintDevice(&printer);
  doc->setPageSize(QSizeF(printer.width(), printer.height()));
  // Asking where a block lies lays the text out up to it, and no further. Past
  // the toolkit's last position the blocks land anywhere and the pages print
  // blank: each stretch's last block must lie below the one before, within it.
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  const std::int64_t made = doc->blockCount();
  qreal bottom = 0;
  for (std::int64_t b = kLaidOutAtOnce;; b += kLaidOutAtOnce) {
    const std::int64_t upTo = std::min(b, made);
    const qreal below = layout->blockBoundingRect(doc->findBlockByNumber(static_cast<int>(upTo) - 1)).bottom();
    if (below < bottom || below > kMostLaidOut) {
      why = PrintTrouble::TooLong;
      return nullptr;
    }
    bottom = below;
    if (going && !going(std::min<std::int64_t>(text.size() + upTo, all), all)) return nullptr;
    if (upTo == made) break;
  }
  why = PrintTrouble::None;
  return doc;
}

bool CTabulonView::PrintTo(QPrinter& printer) {
  if (!m_dialogs || !m_messages) return PrintTo(printer, {});
  CLongWait wait(this, *m_dialogs, *m_messages, Sjis("印刷"), ToSjisLossy(m_title), Sjis("印刷..."), false);
  return PrintTo(printer, [&wait](std::int64_t done, std::int64_t all) { return wait.Going(done, all); });
}

bool CTabulonView::PrintTo(QPrinter& printer, const std::function<bool(std::int64_t, std::int64_t)>& going) {
  auto* paged = dynamic_cast<CPagedPrinter*>(&printer);
  // Making and laying out the document are the first two thirds of the steps,
  // the pages the last.
  constexpr std::int64_t kMade = kPrintSteps * 2 / 3;
  PrintTrouble trouble = PrintTrouble::None;
  const std::unique_ptr<QTextDocument> doc = PrintDocument(
      printer,
      going && paged ? [&](std::int64_t done,
                           std::int64_t all) { return going(all > 0 ? done * kMade / all : kMade, kPrintSteps); }
                     : std::function<bool(std::int64_t, std::int64_t)>(),
      &trouble);
  if (trouble == PrintTrouble::TooLong && m_messages) m_messages->Error(Sjis("行数が多すぎるため印刷できません。"));
  if (!doc) return false;
  if (!going || !paged) {
    doc->print(&printer);
    return true;
  }
  // The document prints a page, then asks the printer for the next: there the
  // progress is heard, and a stop ends the run. The printing system here cannot
  // take back the pages already made; a PDF file of some of the pages is removed
  // where it is a file of its own.
  const std::int64_t pages = doc->pageCount();
  std::int64_t printed = 0;
  bool stopped = false, partLeft = false;
  paged->SetBeforeNewPage([&] {
    if (going(kMade + ++printed * (kPrintSteps - kMade) / std::max<std::int64_t>(pages, 1), kPrintSteps)) return true;
    stopped = true;
    partLeft = !printer.abort();  // where it aborts, the run leaves nothing
    return false;
  });
  doc->print(&printer);
  paged->SetBeforeNewPage({});
  if (partLeft && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    RemoveHalfWritten(ToNative(printer.outputFileName()));
  return !stopped;
}

void CTabulonView::Print() {
  QPrintDialog dialog(&Printer(), this);
  if (dialog.exec() == QDialog::Accepted) PrintTo(Printer());
}

void CTabulonView::PrintPreview() {
  QPrintPreviewDialog preview(&Printer(), this);
  // Pages not all made (stopped, or a text too long to lay out): the preview
  // would show none, or the pages of an earlier run; it closes instead.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, &preview](QPrinter* p) {
    if (!PrintTo(*p)) QMetaObject::invokeMethod(&preview, &QDialog::reject, Qt::QueuedConnection);
  });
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

QString PairPart(const QString& line) {
  // Past the three-character start, only what the scan can read; the report's
  // line buffer held 4095 bytes.
  qsizetype end = std::min<qsizetype>(3, line.size());
  while (end < line.size() && line[end].unicode() < 0x80 && ReadByPairScan(static_cast<char>(line[end].unicode())))
    ++end;
  return line.left(std::min<qsizetype>(end + 1, 4095));
}

RecordPairs CTabulonView::CollectPairs(std::int32_t baseCount, std::int32_t otherCount) const {
  // The report as it came, unedited and all in the document: its bytes are read
  // instead of each line's text, which costs a second for a long report.
  if (m_bytesKept && m_pending.isEmpty() && !m_filler)
    return CollectPairsFromBytes(std::string_view(m_bytes.data(), m_bytes.size()), m_utf8, baseCount, otherCount);
  return CollectPairsFromText(*document(), baseCount, otherCount);
}

RecordPairs CollectPairsFromText(const QTextDocument& document, std::int32_t baseCount, std::int32_t otherCount) {
  static const QString diff = QStringLiteral("差異(");
  static const QString agree = QStringLiteral("一致(");
  RecordPairs pairs;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    if (!text.startsWith(diff) && !text.startsWith(agree)) continue;
    AddPairLine(ToSjisLossy(PairPart(text)), baseCount, otherCount, pairs);
  }
  return pairs;
}

RecordPairs CollectPairsFromBytes(std::string_view bytes, bool utf8, std::int32_t baseCount, std::int32_t otherCount) {
  const std::string_view diff = msg::Report().diff, agree = msg::Report().agree;
  static const std::string diffUtf8 = SjisToUtf8(msg::Report().diff), agreeUtf8 = SjisToUtf8(msg::Report().agree);
  // The two starts as the bytes have them.
  const std::string_view diffStart = utf8 ? std::string_view(diffUtf8) : diff;
  const std::string_view agreeStart = utf8 ? std::string_view(agreeUtf8) : agree;
  RecordPairs pairs;
  if (utf8) bytes.remove_prefix(Utf8BomLength(bytes));
  std::string line;
  for (std::size_t pos = 0; pos <= bytes.size();) {
    // A line ends where the document starts a new block: LF, CR LF, a lone CR,
    // and in UTF-8 the paragraph separator and the two frame marks.
    std::size_t end = pos, next = bytes.size() + 1;
    for (; end < bytes.size(); ++end) {
      const char c = bytes[end];
      if (c == '\n' || c == '\r') {
        next = end + (c == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
        break;
      }
      if (utf8 && c == '\xE2' && bytes.substr(end, 3) == "\xE2\x80\xA9") {
        next = end + 3;
        break;
      }
      if (utf8 && c == '\xEF' && (bytes.substr(end, 3) == "\xEF\xB7\x90" || bytes.substr(end, 3) == "\xEF\xB7\x91")) {
        next = end + 3;
        break;
      }
    }
    const std::string_view text = bytes.substr(pos, end - pos);
    pos = next;
    // The start as Shift-JIS, then what the scan can read: one byte a character
    // in either encoding.
    const std::string_view* start = nullptr;
    for (const auto& [sjis, asRead] : {std::pair{&diff, &diffStart}, std::pair{&agree, &agreeStart}})
      if (text.starts_with(*asRead)) start = sjis;
    if (!start) continue;
    line.assign(*start);
    for (std::size_t i = diffStart.size(); i < text.size() && line.size() < 4095; ++i) {
      line.push_back(text[i]);
      if (!ReadByPairScan(text[i])) break;
    }
    AddPairLine(line, baseCount, otherCount, pairs);
  }
  return pairs;
}

}  // namespace tabulon

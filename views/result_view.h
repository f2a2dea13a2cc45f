#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
// The result view: an editable plain-text view holding the report, with the four
// text operations the matching core uses, find and replace, fonts, printing and
// plain-text (Shift-JIS) open and save.

#include <QPlainTextEdit>
#include <QString>

#include "core/pair_list.h"
#include "core/pod_vector.h"
#include "core/ports.h"

class QMenu;
class QMimeData;
class QPrinter;
class QTextDocument;

namespace tabulon {

class CDocumentFiller;
class IDetailDialogs;
class CFindDialog;

// The start of a result text line that decides its pair: scanned as the whole
// line would be (AddPairLine), but only as much as the scan can read is converted.
QString PairPart(const QString& line);
// The pairs of a result text's lines: from the document's blocks, or from the
// bytes the document was made of (Shift-JIS or UTF-8) with the same result.
RecordPairs CollectPairsFromText(const QTextDocument& document, std::int32_t baseCount, std::int32_t otherCount);
RecordPairs CollectPairsFromBytes(std::string_view bytes, bool utf8, std::int32_t baseCount, std::int32_t otherCount);

class CTabulonView : public QPlainTextEdit, public IResultText {
  Q_OBJECT

 public:
  explicit CTabulonView(QWidget* parent = nullptr);
  ~CTabulonView() override;

  // IResultText. Appends are gathered and shown in batches (ShowPending), so a run
  // that writes tens of thousands of lines does not crawl; past its first stretch a
  // report cleared for is filled into a document aside, which FlushPending takes.
  void Clear() override;
  bool IsModified() const override;
  void Append(const std::string& text) override;
  void SetUtf8(bool utf8) override { m_utf8 = utf8; }
  bool Utf8() const { return m_utf8; }
  std::int64_t LineCount() const override;
  bool EndsInsideLine() const override;
  // Puts gathered text into the view, waiting for a document being filled aside.
  void FlushPending();
  void ShowAll(bool passFollows) override;
  // Shows gathered text while a run goes on, or hands it to the document being
  // filled aside.
  void ShowPending();

  // Where a long replacement of everything shows its progress window.
  void SetWaits(IDetailDialogs& dialogs, IMessagePort& messages) {
    m_dialogs = &dialogs;
    m_messages = &messages;
  }

  // The document's title and path ("抽出結果.txt" for a new one). Clear makes the
  // document a new one: text a run puts there is not the file opened before.
  QString Title() const { return m_title; }
  QString FilePath() const { return m_path; }
  void SetFilePath(const QString& path);

  // Plain text with CR LF line ends, in the encoding it came in (Shift-JIS for a
  // run's report). Failed with a reason in error. An edited text is made into
  // bytes a piece at a time; going (if given) hears how many of how many
  // characters are done after each, and false from it cancels: nothing is written.
  enum class SaveResult { Saved, Failed, Cancelled };
  SaveResult SaveFile(const QString& path, QString& error,
                      const std::function<bool(std::int64_t, std::int64_t)>& going = {});
  // Reads a Shift-JIS or UTF-8 text file into the view (CR LF or LF); unmodified
  // afterwards. A long file is filled aside while progress (if given) shows how
  // far it got and answers; cancelled there, the view is left empty.
  enum class OpenResult { Opened, Failed, Cancelled };
  OpenResult OpenFile(const QString& path, QString& error, IProgressPort* progress = nullptr);

  // The context menu, whose commands go to the main window's actions.
  // texts are the menu's own entry texts (its mnemonics differ from the main
  // menu's), one per action; nullptr actions are separators.
  void SetContextActions(const QList<QAction*>& actions, const QStringList& texts) {
    m_contextActions = actions;
    m_contextTexts = texts;
  }
  // The record pairs of the report lines now in the text ("差異(" and "一致("
  // lines, typed ones included), numbers checked against the two files' counts.
  RecordPairs CollectPairs(std::int32_t baseCount, std::int32_t otherCount) const;

  // The context menu as it would open now.
  std::unique_ptr<QMenu> ContextMenu();

 signals:
  // The title or path changed (a file opened or saved, or the text replaced).
  void titleChanged();

 public slots:
  void ShowFind();
  void ShowReplace();
  void FindNext();
  void ChooseFont();
  void Print();
  void PrintPreview();
  void PageSetup();

 public:
  // The one printer that page set-up, printing and preview share (half-inch
  // margins until the user changes them).
  QPrinter& Printer();
  // The text laid out for printer: wrapped within the page so nothing is cut
  // off, no margin beyond the printer's own. The caller owns it.
  std::unique_ptr<QTextDocument> PrintDocument(QPrinter& printer);
  // Why a print document was not made.
  enum class PrintTrouble { None, Stopped, TooLong };
  // The same made and laid out a stretch at a time, going (if given) hearing of
  // each stretch how far it got of all; null once it says stop, or where the
  // text is longer than the toolkit can lay out on pages (its positions end
  // near 33.5 million device units: some 2,600 pages at 1,200 dpi), with why.
  std::unique_ptr<QTextDocument> PrintDocument(QPrinter& printer,
                                               const std::function<bool(std::int64_t done, std::int64_t all)>& going,
                                               PrintTrouble* trouble = nullptr);
  // Paints every page of the text on printer; past half a second with the
  // progress window, whose cancel stops the print run. True once every page is made.
  bool PrintTo(QPrinter& printer);
  // The steps of a print run going hears: a third for making its document, a
  // third for laying it out, a third for the pages. A text too long to lay out
  // prints nothing: the messages say so.
  static constexpr std::int64_t kPrintSteps = 3000;
  // The same, going (if given) hearing how many of kPrintSteps are behind as the
  // document is made and laid out, and after each page: false from it ends the
  // run there.
  bool PrintTo(QPrinter& printer, const std::function<bool(std::int64_t done, std::int64_t all)>& going);
  // Puts text in at the cursor as a paste does, going (if given) hearing of each
  // stretch how many characters are in: false from it takes them out again.
  // False when stopped.
  bool PasteText(const QString& text, const std::function<bool(std::int64_t done, std::int64_t all)>& going);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // What a copy or cut puts on the clipboard: the plain text alone. The toolkit's
  // own also writes the selection out as HTML and as an office document, ten
  // seconds for a long report, on the first paste or look at the clipboard.
  QMimeData* createMimeDataFromSelection() const override;
  // A long text pasted goes in a stretch at a time as one step to undo, past half
  // a second with the progress window; stopped there, the text is as it was.
  void insertFromMimeData(const QMimeData* source) override;
  void changeEvent(QEvent* event) override;

 private:
  void FitTabStops();
  // Puts gathered text into the document or hands it to the one filled aside; all
  // of it, or all but a CR at its end.
  void PassOn(bool all);
  // The view takes the document filled aside, once all handed to it is in.
  void TakeFilled();
  // Makes an opened file's text (its bytes, in UTF-8 or Shift-JIS) into the
  // view's text a piece at a time, a few pieces ahead of the document filled
  // aside at most, waiting turn at a time. going(made) is told how many bytes
  // are made into text so far and returns false to stop; false then.
  bool GatherPieces(std::string_view text, bool utf8, std::chrono::milliseconds turn,
                    const std::function<bool(std::size_t)>& going);
  // Gathers decoded text to be shown.
  void Gather(const QString& text);
  // Throws away gathered text and any document being filled aside.
  void DropGathered();

  QString m_title;
  QString m_path;
  // The report's bytes as they came (a run's text, a file opened) while the user
  // has not edited them: saved as they are.
  // In huge pages: a long report's bytes would cost more in fresh small pages
  // than in reading them.
  PodVector<char> m_bytes;
  bool m_utf8 = false;  // the text came, and is saved, as UTF-8
  bool m_bytesKept = true;
  bool m_lastAppendedInsideLine = false;
  QString m_pending;                 // appended text not yet in the document
  std::int64_t m_pendingBreaks = 0;  // its line ends
  // Filling aside: the document the view takes at the next FlushPending, and its
  // line breaks so far.
  std::unique_ptr<CDocumentFiller> m_filler;
  std::int64_t m_filledBreaks = 0;
  bool m_cleared = false;    // nothing but appended report text since Clear
  bool m_ownChange = false;  // the view itself is changing the text
  QList<QAction*> m_contextActions;
  QStringList m_contextTexts;
  std::unique_ptr<QPrinter> m_printer;
  CFindDialog* m_find = nullptr;
  IDetailDialogs* m_dialogs = nullptr;
  IMessagePort* m_messages = nullptr;
};

}  // namespace tabulon

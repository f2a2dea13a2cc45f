// The result text: what a run writes into it, editing, finding, printing and saving.

#include <fcntl.h>

#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QTextDocumentFragment>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>
#include <QPrintPreviewWidget>

#include "main_window_fixture.h"

using namespace tabulon;
using namespace tabulon::test;

class ResultViewTest : public MainWindowFixture {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(SetUpWindow()); }
  void cleanup() { TearDownWindow(); }

 private:
  // count report lines with 髙, 﨑 and 纊.
  static QString ReportLines(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
      text += QStringLiteral("差異(%1):(%1)\t[K%1]\t<髙橋>,<﨑纊>\n").arg(i, 8, 10, QLatin1Char('0'));
    return text;
  }
  // The view holding count report lines, and its printer set to write PDF.
  QPrinter& PdfPrinterOver(int count) {
    frame->View()->setPlainText(ReportLines(count));
    QPrinter& printer = frame->View()->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    return printer;
  }

 private slots:

  void charactersWithTwoCodesShowAsThemselvesAndAnUneditedSaveKeepsTheBytes() {
    CTabulonView* view = frame->View();
    view->Clear();
    // 髙 and 﨑 in their NEC-selected codes, 纊 in its IBM code, ≒ in row 13, a lone CR.
    const std::string report = Sjis("差異(00000001):(00000001)\t[") + "\xEE\xE0\x8B\xB4" + Sjis("]\t<山") + "\xED\x95" +
                               Sjis(">,<") + "\xFA\x5C\x87\x90" + ">\n\rnext\n";
    view->Append(report);
    view->FlushPending();
    const QString shown = view->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("[髙橋]\t<山﨑>,<纊≒>")));
    for (const QChar c : shown) QVERIFY(c.unicode() < 0xE000 || c.unicode() > 0xF8FF);  // no private use, no box
    QString error;
    QCOMPARE(view->SaveFile(Path("unedited.txt"), error), CTabulonView::SaveResult::Saved);
    std::ifstream in(Path("unedited.txt").toStdString(), std::ios::binary);
    std::string expected = report;
    expected.replace(expected.find("\n\r"), 2, "\r\n\r\n");
    expected.replace(expected.rfind('\n'), 1, "\r\n");
    QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), expected);
    // Edited, the text is saved as its characters encode: each in its standard code.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view, QStringLiteral("x"));
    QCOMPARE(view->SaveFile(Path("edited.txt"), error), CTabulonView::SaveResult::Saved);
    std::ifstream edited(Path("edited.txt").toStdString(), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(edited), {});
    QVERIFY(bytes.find("\xFB\xFC\x8B\xB4") != std::string::npos);  // 髙橋
    QVERIFY(bytes.find("\xFA\xB1") != std::string::npos);          // 﨑
    QVERIFY(bytes.ends_with("x"));
    view->Clear();
  }

  void printingWrapsLongLinesWithinHalfInchMargins() {
    CTabulonView* view = frame->View();
    const QString longLine = QStringLiteral("差異(00000001):(00000001)\t[K1]\t") + QString(600, QLatin1Char('x'));
    view->setPlainText(QStringLiteral("short\n") + longLine);
    QPrinter& printer = view->Printer();
    QCOMPARE(&view->Printer(), &printer);  // page set-up, print and preview share it
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Path("report.pdf"));
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Inch);
    QCOMPARE(margins, QMarginsF(0.5, 0.5, 0.5, 0.5));
    const std::unique_ptr<QTextDocument> doc = view->PrintDocument(printer);
    QCOMPARE(doc->pageSize(), QSizeF(printer.width(), printer.height()));
    const QTextLayout* layout = doc->lastBlock().layout();
    QVERIFY(layout->lineCount() > 1);  // wrapped, not cut off at the edge
    for (int i = 0; i < layout->lineCount(); ++i) QVERIFY(layout->lineAt(i).naturalTextWidth() <= printer.width());
    view->PrintTo(printer);
    QVERIFY(QFileInfo(Path("report.pdf")).size() > 0);
    if (const QByteArray dir = qgetenv("TABULON_SCREENSHOTS"); !dir.isEmpty())
      QFile::copy(Path("report.pdf"), QString::fromLocal8Bit(dir) + QStringLiteral("/report.pdf"));
    // A change made through page set-up reaches the next print.
    printer.setPageOrientation(QPageLayout::Landscape);
    QVERIFY(view->PrintDocument(printer)->pageSize().width() > doc->pageSize().width());
  }

  // A long print run is heard as its document is made, as it is laid out and
  // after each page; stopped in any of those, it ends there and a PDF file of
  // some of the pages is not left behind.
  void printingHearsEachPageAndAStopLeavesNoPartialFile() {
    CTabulonView* view = frame->View();
    QPrinter& printer = PdfPrinterOver(600);
    const int pages = view->PrintDocument(printer)->pageCount();
    QVERIFY(pages > 5);
    constexpr std::int64_t kMade = CTabulonView::kPrintSteps * 2 / 3;
    // Stopped at the making (the first call), the laying out (the second), a page.
    for (const int stopAt : {0, 1, 2, 5}) {
      const QString pdf = Path(QStringLiteral("run%1.pdf").arg(stopAt));
      printer.setOutputFileName(pdf);
      std::vector<std::int64_t> heard;
      bool ofAll = true;
      view->PrintTo(printer, [&](std::int64_t done, std::int64_t all) {
        heard.push_back(done);
        ofAll = ofAll && all == CTabulonView::kPrintSteps && done <= all;
        return stopAt == 0 || static_cast<int>(heard.size()) < stopAt;
      });
      QVERIFY(ofAll);
      QVERIFY(std::is_sorted(heard.begin(), heard.end()));
      QCOMPARE(QFile::exists(pdf), stopAt == 0);
      if (stopAt == 0) {
        // Made and laid out up to the pages' share, then every page but the last.
        const auto pagesHeard = std::count_if(heard.begin(), heard.end(), [](std::int64_t d) { return d > kMade; });
        QCOMPARE(pagesHeard, pages - 1);
        QCOMPARE(heard[heard.size() - pagesHeard - 1], kMade);
      } else {
        QCOMPARE(static_cast<int>(heard.size()), stopAt);
      }
    }
    // Stopped on a link, what it points to goes and the link stays; a device keeps
    // what it got and stays a device.
    const auto stopAtFirst = [](std::int64_t, std::int64_t) { return false; };
    QVERIFY(QFile::link(QStringLiteral("pointed.pdf"), Path(QStringLiteral("link.pdf"))));
    printer.setOutputFileName(Path(QStringLiteral("link.pdf")));
    view->PrintTo(printer, stopAtFirst);
    QVERIFY(QFileInfo(Path(QStringLiteral("link.pdf"))).isSymLink());
    QVERIFY(!QFile::exists(Path(QStringLiteral("pointed.pdf"))));
    if (::geteuid() == 0) {
      const QByteArray node = Path(QStringLiteral("printer-null")).toLocal8Bit();
      QCOMPARE(::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
      printer.setOutputFileName(QString::fromLocal8Bit(node));
      view->PrintTo(printer, stopAtFirst);
      struct stat st {};
      QCOMPARE(::lstat(node.constData(), &st), 0);
      QVERIFY(S_ISCHR(st.st_mode));
    }
    view->Clear();
  }

  // Made and laid out a stretch at a time, the print document is the one made at
  // once: the same text and pages; stopped, there is none.
  void printDocumentInStepsIsTheSameDocument() {
    CTabulonView* view = frame->View();
    QPrinter& printer = PdfPrinterOver(30000);
    const std::unique_ptr<QTextDocument> atOnce = view->PrintDocument(printer);
    std::vector<std::pair<std::int64_t, std::int64_t>> heard;
    const std::unique_ptr<QTextDocument> inSteps =
        view->PrintDocument(printer, [&](std::int64_t done, std::int64_t all) {
          heard.emplace_back(done, all);
          return true;
        });
    QVERIFY(inSteps);
    QCOMPARE(inSteps->toRawText(), atOnce->toRawText());
    QCOMPARE(inSteps->pageCount(), atOnce->pageCount());
    const std::int64_t characters = atOnce->characterCount() - 1, blocks = atOnce->blockCount();
    QCOMPARE(heard.size(), std::size_t{2 + 15});  // two pieces of text, blocks 2,048 at a time
    QCOMPARE(heard[1], std::make_pair(characters, characters + blocks));
    QCOMPARE(heard.back(), std::make_pair(characters + blocks, characters + blocks));
    int calls = 0;
    QVERIFY(!view->PrintDocument(printer, [&](std::int64_t, std::int64_t) { return ++calls < 4; }));
    QCOMPARE(calls, 4);
    view->Clear();
  }

  // Beyond the last position the toolkit's page layout holds, a print run made
  // one blank page and called it done: it now prints nothing and says why. A very
  // large font takes the text there in a few hundred lines.
  void aTextTooLongToLayOutPrintsNothingAndSaysSo() {
    CTabulonView* view = frame->View();
    QPrinter& printer = PdfPrinterOver(1500);
    CTabulonView::PrintTrouble trouble = CTabulonView::PrintTrouble::Stopped;
    QVERIFY(view->PrintDocument(printer, {}, &trouble));
    QCOMPARE(trouble, CTabulonView::PrintTrouble::None);
    const QFont before = view->font();
    QFont huge = before;
    huge.setPointSize(300);
    view->setFont(huge);
    QVERIFY(!view->PrintDocument(printer, {}, &trouble));
    QCOMPARE(trouble, CTabulonView::PrintTrouble::TooLong);
    for (const bool heard : {false, true}) {
      const QString pdf = Path(QStringLiteral("long%1.pdf").arg(heard));
      printer.setOutputFileName(pdf);
      messages.errors.clear();
      if (heard)
        view->PrintTo(printer, [](std::int64_t, std::int64_t) { return true; });
      else
        view->PrintTo(printer, {});
      QCOMPARE(messages.errors, QStringList{QStringLiteral("行数が多すぎるため印刷できません。")});
      QVERIFY(!QFile::exists(pdf));
    }
    // The preview closes by itself, showing neither no page nor an earlier run's.
    messages.errors.clear();
    bool leftOpen = false;
    QTimer::singleShot(5000, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) {
          leftOpen = true;
          d->reject();
        }
    });
    view->PrintPreview();
    QVERIFY(!leftOpen);
    QCOMPARE(messages.errors, QStringList{QStringLiteral("行数が多すぎるため印刷できません。")});
    view->setFont(before);
    view->Clear();
  }

  // The preview's pages of a long report (several seconds here) are made with the
  // progress window up: every page is in the preview, and the cursor is given back.
  void printPreviewHoldsEveryPageAndGivesTheCursorBack() {
    CTabulonView* view = frame->View();
    view->setPlainText(ReportLines(40000));
    QPrinter& printer = view->Printer();
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setOutputFileName(QString());
    const int pages = view->PrintDocument(printer)->pageCount();
    int shown = -1;
    bool progressUp = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        progressUp = progressUp || (qobject_cast<CMsgDlg*>(w) && w->isVisible());
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(w);
        auto* pagesShown = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!pagesShown || !dialog->isVisible() || pagesShown->pageCount() == 0) continue;
        shown = pagesShown->pageCount();
        dialog->reject();
      }
    });
    look.start(50);
    view->PrintPreview();
    look.stop();
    QCOMPARE(shown, pages);
    QVERIFY(progressUp);
    QVERIFY(QApplication::overrideCursor() == nullptr);
    view->Clear();
  }

  void tabsAlwaysAdvanceWhateverTheFontSize() {
    CTabulonView* view = frame->View();
    view->Clear();
    QStringList lines;
    // Text before the tab of every width up to five stops, in half- and full-width characters.
    for (int n = 0; n <= 40; ++n) {
      lines << QString(n, QLatin1Char('0')) + QStringLiteral("\t[K003]");
      lines << QString(n / 2, QChar(0x3042)) + QString(n % 2, QLatin1Char('x')) + QStringLiteral("\t[K003]");
    }
    lines << QStringLiteral("差異(00000004):(なし)\t[K003]");
    view->setPlainText(lines.join(QLatin1Char('\n')));
    const QFont original = view->font();
    for (int points : {9, 10, 11, 12, 14, 16, 20}) {
      QFont font = original;
      font.setPointSize(points);
      view->setFont(font);
      const qreal space = QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));
      for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        // Laid out as the view lays out its blocks: its font and text option.
        QTextLayout layout(block.text(), view->font());
        layout.setTextOption(view->document()->defaultTextOption());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const int tab = block.text().indexOf(QLatin1Char('\t'));
        const qreal advance = line.cursorToX(tab + 1) - line.cursorToX(tab);
        QVERIFY2(advance >= space * 0.99,
                 qPrintable(QStringLiteral("%1 pt: %2 (%3 px)").arg(points).arg(block.text()).arg(advance)));
      }
    }
    view->setFont(original);
    view->Clear();
  }

  // A copy or cut puts on the clipboard the plain text the toolkit makes of the
  // selection, and nothing else (the toolkit's HTML of a long report took ten
  // seconds): short and long selections, from a text with 髙, 﨑, 𠮷, emoji,
  // no-break spaces and line separators.
  void copyAndCutGiveThePlainTextOfTheSelection() {
    QString text = ReportLines(30000);
    text.insert(17, QStringLiteral("a\u00A0b\u2028c𠮷😀"));
    text += QStringLiteral("末尾\u00A0の行𠮷");
    CTabulonView* view = frame->View();
    view->setPlainText(text);
    const int end = view->document()->characterCount() - 1;
    std::mt19937 random(11);
    std::vector<std::pair<int, int>> selections = {{0, end}, {10, 40}, {3, end}, {end - 5, end}, {0, 1}};
    for (int i = 0; i < 12; ++i) {
      std::uniform_int_distribution<int> at(0, end);
      selections.emplace_back(at(random), at(random));
    }
    for (const auto& [from, to] : selections) {
      QTextCursor cursor(view->document());
      cursor.setPosition(from);
      cursor.setPosition(to, QTextCursor::KeepAnchor);
      view->setTextCursor(cursor);
      frame->OnCommand(cmd::Copy);
      const QMimeData* data = QApplication::clipboard()->mimeData();
      QVERIFY(data);
      QCOMPARE(data->formats(), QStringList{QStringLiteral("text/plain")});
      QCOMPARE(data->text(), QTextDocumentFragment(cursor).toPlainText());
    }
    // A cut gives the same and takes the text out; one undo puts it back.
    QTextCursor cursor(view->document());
    cursor.setPosition(5);
    cursor.setPosition(end - 7, QTextCursor::KeepAnchor);
    const QString expected = QTextDocumentFragment(cursor).toPlainText();
    const QString whole = view->document()->toRawText();
    view->setTextCursor(cursor);
    frame->OnCommand(cmd::Cut);
    QCOMPARE(QApplication::clipboard()->text(), expected);
    QCOMPARE(view->document()->characterCount(), 1 + 5 + 7);
    view->undo();
    QCOMPARE(view->document()->toRawText(), whole);
  }

  // The search in steps finds what the toolkit's own search finds, from any
  // cursor or selection, either way, with and without case: random texts of
  // full-width letters, 𠮷 (two code units), 髙 and 纊, no-break spaces and empty lines,
  // for strings taken from them (across line ends too) and made up.
  void searchInStepsFindsWhatTheToolkitFinds() {
    const QStringList pieces = {QStringLiteral("a"),  QStringLiteral("A"),  QStringLiteral("ｂ"),
                                QStringLiteral("Ｂ"), QStringLiteral("𠮷"), QStringLiteral("纊"),
                                QStringLiteral("髙"), QStringLiteral(" "),  QStringLiteral("\u00A0"),
                                QStringLiteral("\n"), QStringLiteral("\n"), QStringLiteral("x")};
    std::mt19937 random(5);
    const auto pick = [&](int most) {
      QString t;
      for (int n = std::uniform_int_distribution<int>(1, most)(random); n > 0; --n)
        t += pieces[static_cast<int>(random() % pieces.size())];
      return t;
    };
    int found = 0, checks = 0;
    for (int round = 0; round < 40; ++round) {
      QTextDocument doc;
      doc.setPlainText(pick(400));
      const QString raw = doc.toRawText();
      const int end = doc.characterCount() - 1;
      for (int k = 0; k < 25; ++k) {
        QString what = pick(3);
        if (k % 2 == 0 && !raw.isEmpty()) {
          const int at = static_cast<int>(random() % raw.size());
          what = raw.mid(at, 1 + static_cast<int>(random() % 3));
        }
        QTextCursor from(&doc);
        std::uniform_int_distribution<int> position(0, end);
        from.setPosition(position(random));
        if (k % 3 == 0) from.setPosition(position(random), QTextCursor::KeepAnchor);
        for (const bool backward : {false, true}) {
          for (const bool cased : {false, true}) {
            QTextDocument::FindFlags flags;
            if (backward) flags |= QTextDocument::FindBackward;
            if (cased) flags |= QTextDocument::FindCaseSensitively;
            const QTextCursor start = k == 24 ? QTextCursor() : from;
            const QTextCursor expected = doc.find(what, start, flags);
            bool stopped = true;
            const QTextCursor got = FindInSteps(doc, what, start, flags, {}, stopped);
            QVERIFY(!stopped);
            QCOMPARE(got.isNull(), expected.isNull());
            if (!expected.isNull()) {
              QCOMPARE(got.anchor(), expected.anchor());
              QCOMPARE(got.position(), expected.position());
              ++found;
            }
            ++checks;
          }
        }
      }
    }
    QVERIFY(found > checks / 4 && found < checks);  // both outcomes were tried
    // A long search hears how far it got, and stops when told to.
    QTextDocument doc;
    doc.setPlainText(ReportLines(20000));
    std::vector<std::int64_t> heard;
    bool stopped = false;
    QVERIFY(FindInSteps(
                doc, QStringLiteral("無い"), QTextCursor(&doc), {},
                [&](std::int64_t done, std::int64_t all) {
                  heard.push_back(done);
                  return all == doc.blockCount();
                },
                stopped)
                .isNull());
    QVERIFY(!stopped && heard.size() >= 4 && std::is_sorted(heard.begin(), heard.end()));
    int calls = 0;
    QTextCursor last(&doc);
    last.movePosition(QTextCursor::End);
    QVERIFY(FindInSteps(
                doc, QStringLiteral("無い"), last, QTextDocument::FindBackward,
                [&](std::int64_t, std::int64_t) { return ++calls < 2; }, stopped)
                .isNull());
    QVERIFY(stopped);
    QCOMPARE(calls, 2);
  }

  // Stopped at the progress window, a search leaves the cursor where it was; let
  // to run, it goes round from the top as before, its bar over both ends' searches.
  void aLongSearchStopsWhereItStood() {
    CTabulonView* view = frame->View();
    view->setPlainText(ReportLines(20000) + QStringLiteral("最後"));
    QTextCursor at(view->document());
    at.setPosition(100);
    view->setTextCursor(at);
    view->ShowFind();
    auto* dialog = view->findChild<CFindDialog*>();
    QVERIFY(dialog);
    dialog->SetText(QStringLiteral("差異(00000000)"));
    std::int64_t most = 0, all = 0;
    int calls = 0;
    QVERIFY(!dialog->FindNext([&](std::int64_t done, std::int64_t of) {
      most = std::max(most, done);
      all = of;
      return ++calls < 3;
    }));
    QCOMPARE(calls, 3);
    QCOMPARE(view->textCursor().position(), 100);
    QCOMPARE(all, 2 * view->document()->blockCount());
    QVERIFY(most > 0 && most < all / 2);
    QVERIFY(dialog->FindNext({}));
    QCOMPARE(view->textCursor().selectionStart(), 0);
    QCOMPARE(dialog->StatusText(), QStringLiteral("先頭から検索しました。"));
    dialog->SetText(QStringLiteral("最後"));
    QVERIFY(dialog->FindNext());
    QCOMPARE(view->textCursor().selectedText(), QStringLiteral("最後"));
  }

  // A long paste goes in as the toolkit's own paste puts it (CR LF and a lone CR
  // end lines, 𠮷, 髙, no-break spaces kept) over a selection, as one step to
  // undo; stopped part way, with undo kept or not, the text is as it was.
  void aLongPasteIsOneStepAndStopsCleanly() {
    // A CR LF and a surrogate pair each where a stretch of the paste ends (its
    // 262,144th and 524,288th characters), lines between, and a long stretch with
    // no line end at all.
    QString paste = QString(262143, QLatin1Char('z')) + QStringLiteral("\r\n");
    for (int i = 0; paste.size() < 500000; ++i)
      paste += QStringLiteral("貼%1\t𠮷髙\u00A0x%2")
                   .arg(i)
                   .arg(i % 3 == 0   ? QStringLiteral("\r\n")
                        : i % 3 == 1 ? QStringLiteral("\r")
                                     : QStringLiteral("\n"));
    paste += QString(524287 - paste.size(), QLatin1Char('w')) + QStringLiteral("𠮷");
    paste += QString(300000, QLatin1Char('y'));
    const QString before = ReportLines(2000);
    CTabulonView* view = frame->View();
    QPlainTextEdit plain;
    for (QPlainTextEdit* edit : {static_cast<QPlainTextEdit*>(view), &plain}) {
      edit->setPlainText(before);
      QTextCursor selection(edit->document());
      selection.setPosition(100);
      selection.setPosition(5000, QTextCursor::KeepAnchor);
      edit->setTextCursor(selection);
    }
    QApplication::clipboard()->setText(paste);
    plain.paste();
    frame->OnCommand(cmd::Paste);
    QCOMPARE(view->document()->toRawText(), plain.document()->toRawText());
    QCOMPARE(view->textCursor().position(), plain.textCursor().position());
    view->undo();
    QCOMPARE(view->toPlainText(), before);
    for (const bool undo : {true, false}) {
      view->setPlainText(before);
      view->document()->setUndoRedoEnabled(undo);
      QTextCursor selection(view->document());
      selection.setPosition(100);
      selection.setPosition(5000, QTextCursor::KeepAnchor);
      view->setTextCursor(selection);
      std::vector<std::int64_t> heard;
      QVERIFY(!view->PasteText(paste, [&](std::int64_t done, std::int64_t all) {
        heard.push_back(done);
        return all == paste.size() && heard.size() < 2;
      }));
      QCOMPARE(heard.size(), std::size_t{2});
      QVERIFY(heard[0] > 0 && heard[1] > heard[0] && heard[1] < paste.size());
      QCOMPARE(view->toPlainText(), before);
      // The part put in before the stop is not there to redo.
      QVERIFY(!view->document()->isRedoAvailable());
    }
    view->document()->setUndoRedoEnabled(true);
  }

  // An edited UTF-8 text saved a stretch at a time loses no character where a
  // stretch ends: 𠮷 (two code units) across the first stretch's end, kanji with
  // two codes and an emoji after.
  void anEditedTextSavedInStretchesCutsNoCharacter() {
    const QString text = QString((1 << 20) - 1, QLatin1Char('a')) + QStringLiteral("𠮷\n髙﨑纊😀\n末尾");
    CTabulonView* view = frame->View();
    view->SetUtf8(true);
    view->setPlainText(text);
    QString error;
    QCOMPARE(view->SaveFile(Path("stretches.txt"), error, [](std::int64_t, std::int64_t) { return true; }),
             CTabulonView::SaveResult::Saved);
    std::ifstream in(Path("stretches.txt").toStdString(), std::ios::binary);
    const std::string saved(std::istreambuf_iterator<char>(in), {});
    QString expected = text;
    expected.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QVERIFY(saved == expected.toUtf8().toStdString());
    view->Clear();
  }

  void findReplaceAndCommandStates() {
    frame->View()->setPlainText(QStringLiteral("abc\nxabc\nabc"));
    frame->View()->moveCursor(QTextCursor::Start);
    frame->View()->ShowReplace();
    auto* dialog = frame->View()->findChild<CFindDialog*>();
    QVERIFY(dialog);
    dialog->SetText(QStringLiteral("abc"), QStringLiteral("あ"));
    QVERIFY(dialog->FindNext());
    // The search goes round from the top, and says when nothing is there.
    frame->View()->moveCursor(QTextCursor::End);
    QVERIFY(dialog->FindNext());
    QCOMPARE(frame->View()->textCursor().selectionStart(), 0);
    QCOMPARE(dialog->StatusText(), QStringLiteral("先頭から検索しました。"));
    dialog->SetText(QStringLiteral("zzz"), QStringLiteral("あ"));
    QVERIFY(!dialog->FindNext());
    QCOMPARE(dialog->StatusText(), QStringLiteral("「zzz」が見つかりません。"));
    Screenshot(dialog, QStringLiteral("find"));
    dialog->SetText(QStringLiteral("abc"), QStringLiteral("あ"));
    QCOMPARE(dialog->ReplaceAll(), 3);
    QCOMPARE(frame->View()->toPlainText(), QStringLiteral("あ\nxあ\nあ"));
    app->options.CTLREAD = 0;
    frame->RefreshStatusPanes();
    QVERIFY(!frame->Action(cmd::ReadConditions)->isEnabled());
  }

  // Replacing everything: every match once (a replacement holding the searched
  // text is not searched again), one step to undo, the view's cursor after the
  // last one; stopped part way (the progress window's cancel), nothing changed.
  void replaceAllIsOneStepAndStopsCleanly() {
    QString original;
    for (int i = 0; i < 1000; ++i) original += QStringLiteral("髙橋 abc ABC 𠮷 %1\n").arg(i);
    struct Case {
      QString find, replace;
      bool matchCase;
      int count;
      QString firstLine;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), QStringLiteral("abcabc"), false, 2000, QStringLiteral("髙橋 abcabc abcabc 𠮷 0")},
        {QStringLiteral("ABC"), QString(), true, 1000, QStringLiteral("髙橋 abc  𠮷 0")},
        {QStringLiteral("髙橋"), QStringLiteral("高橋"), true, 1000, QStringLiteral("高橋 abc ABC 𠮷 0")},
        {QStringLiteral("𠮷"), QStringLiteral("😀"), true, 1000, QStringLiteral("髙橋 abc ABC 😀 0")},
    };
    CTabulonView* view = frame->View();
    view->ShowReplace();
    auto* dialog = view->findChild<CFindDialog*>();
    QVERIFY(dialog);
    auto* matchCase = dialog->findChild<QCheckBox*>();
    QVERIFY(matchCase && matchCase->text().startsWith(QStringLiteral("大文字と小文字")));
    for (const Case& c : cases) {
      view->setPlainText(original);
      view->moveCursor(QTextCursor::End);
      dialog->SetText(c.find, c.replace);
      matchCase->setChecked(c.matchCase);
      std::vector<std::int64_t> heard;
      const auto stopAtSecond = [&heard](std::int64_t done, std::int64_t) {
        heard.push_back(done);
        return heard.size() < 2;
      };
      QCOMPARE(dialog->ReplaceAll(stopAtSecond), 0);
      QCOMPARE(heard.size(), std::size_t{2});
      QCOMPARE(view->toPlainText(), original);
      // What was replaced before the stop is not there to redo.
      QVERIFY(!view->document()->isRedoAvailable());
      heard.clear();
      const auto hear = [&heard](std::int64_t done, std::int64_t) {
        heard.push_back(done);
        return true;
      };
      QCOMPARE(dialog->ReplaceAll(hear), c.count);
      QCOMPARE(heard.size(), static_cast<std::size_t>((c.count + 255) / 256));
      QVERIFY(std::is_sorted(heard.begin(), heard.end()));
      const QString replaced = view->toPlainText();
      QCOMPARE(replaced.section(QLatin1Char('\n'), 0, 0), c.firstLine);
      QCOMPARE(replaced.count(c.replace.isEmpty() ? QStringLiteral("  ") : c.replace),
               c.replace.isEmpty() ? 1000 : c.count);
      const int lastEnd = replaced.lastIndexOf(c.replace.isEmpty() ? QStringLiteral("abc ") : c.replace) +
                          (c.replace.isEmpty() ? 4 : c.replace.size());
      QCOMPARE(view->textCursor().position(), lastEnd);
      view->document()->undo();
      QCOMPARE(view->toPlainText(), original);
    }
    matchCase->setChecked(false);
  }

  void saveAsWritesShiftJis() {
    LoadPair("K1,あ\r\n", "K1,い\r\n");
    app->options.KEYCOL = "1";
    app->options.DATACOL = "2";
    Click(cmd::ExtractDifferences);
    dialogs.saveFile = Path("saved.txt");
    frame->Action(cmd::SaveAs)->trigger();
    std::ifstream in(Path("saved.txt").toStdString(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    QVERIFY(bytes.str().find(Sjis("差異(00000001):(00000001)\t[K1]\t<あ>,<い>\r\n")) != std::string::npos);
    QVERIFY(!frame->View()->IsModified());

    // Saving through a link replaces its target and keeps the link.
    QVERIFY(QFile::link(Path("saved.txt"), Path("link.txt")));
    frame->View()->setPlainText(QStringLiteral("via link"));
    dialogs.saveFile = Path("link.txt");
    frame->Action(cmd::SaveAs)->trigger();
    QVERIFY(QFileInfo(Path("link.txt")).isSymLink());
    QFile target(Path("saved.txt"));
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("via link"));
    if (::geteuid() != 0) return;  // device nodes need root
    // A device node made here: written into, not replaced; a full one is a failure.
    for (const auto& [name, minor, ok] : {std::tuple{"null", 3, true}, std::tuple{"full", 7, false}}) {
      const QString node = Path(QString::fromLatin1(name));
      QCOMPARE(::mknod(node.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, minor)), 0);
      dialogs.saveFile = node;
      messages.errors.clear();
      frame->Action(cmd::SaveAs)->trigger();
      QCOMPARE(messages.errors.isEmpty(), ok);
      struct stat st {};
      ::stat(node.toLocal8Bit().constData(), &st);
      QVERIFY(S_ISCHR(st.st_mode));
    }
    QCOMPARE(messages.errors, QStringList{Path("full") + QStringLiteral(" : 書き込みに失敗しました。")});
  }

  void aRunOverAnOpenedReportMakesANewDocument() {
    // A report saved earlier, opened in the view (エディタ読込), then a run.
    Write(Path("old-report.txt"), "前の結果\r\n");
    frame->View()->Clear();
    dialogs.openFile = Path("old-report.txt");
    frame->RunCommand(cmd::OpenText);
    QCOMPARE(frame->windowTitle(), QStringLiteral("old-report.txt - Tabulon"));
    LoadPair("k,1\r\n", "k,2\r\n");
    Click(cmd::ExtractDifferences);
    QVERIFY(frame->View()->toPlainText().contains(QStringLiteral("差異")));
    QVERIFY(frame->View()->FilePath().isEmpty());
    QVERIFY(frame->windowTitle().startsWith(QStringLiteral("抽出結果.txt")));
    // はい to the close question asks for a name; cancelling it keeps the old file.
    messages.answers = {true};
    dialogs.saveFile.reset();
    QVERIFY(!frame->close());
    std::ifstream in(Path("old-report.txt").toStdString(), std::ios::binary);
    QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), Sjis("前の結果\r\n"));
    frame->View()->Clear();
    frame->show();
  }

  // Opening a file fills the view aside in pieces, with the progress window up:
  // whatever the encoding and line ends, it shows what the whole text set at once
  // shows, is unmodified, and an unedited save gives back the bytes it came as.
  void openingALongFileShowsWhatTheWholeTextShows() {
    std::mt19937 random(20261218);
    const std::vector<std::string> pieces = {"差異(00000001):(なし)\t[K1]\t<なし>",
                                             "ｱｲｳｴｵ,髙橋,﨑,纊",
                                             "\r\n",
                                             "\n",
                                             "\r",
                                             "\n\n",
                                             "x",
                                             std::string(200, 'w'),
                                             "# 出力 1 件"};
    for (const bool utf8 : {false, true}) {
      std::string text = utf8 ? "\xEF\xBB\xBF" : "";
      // In UTF-8, characters Shift-JIS has no code for, one of them past the
      // 16-bit range.
      while (text.size() < 3000000)
        text +=
            utf8 && random() % 8 == 0 ? std::string(random() % 2 ? "𠮷野家" : "😀") : pieces[random() % pieces.size()];
      const std::string bytes = utf8 ? text : Sjis(text);
      const QString name = Path(utf8 ? "long-utf8.txt" : "long-sjis.txt");
      std::ofstream(name.toStdString(), std::ios::binary) << bytes;
      // Each line end as a save writes it (CR LF, a lone CR, LF: one each).
      std::string crLf;
      for (std::size_t i = utf8 ? 3 : 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        crLf += (text[i] == '\r' || text[i] == '\n') ? std::string("\r\n") : std::string(1, text[i]);
      }
      QPlainTextEdit whole;
      whole.setPlainText(QString::fromStdString(crLf).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      dialogs.openFile = name;
      frame->RunCommand(cmd::OpenText);
      CTabulonView* view = frame->View();
      QCOMPARE(view->toPlainText(), whole.toPlainText());
      QCOMPARE(view->LineCount(), whole.document()->blockCount());
      QCOMPARE(view->Utf8(), utf8);
      QVERIFY(!view->IsModified());
      QCOMPARE(view->FilePath(), name);
      QVERIFY(frame->findChild<CMsgDlg*>() == nullptr || !frame->findChild<CMsgDlg*>()->isVisible());
      Screenshot(frame, utf8 ? QStringLiteral("opened-long-utf8") : QStringLiteral("opened-long-sjis"));
      QString error;
      QCOMPARE(view->SaveFile(Path("again.txt"), error), CTabulonView::SaveResult::Saved);
      std::ifstream in(Path("again.txt").toStdString(), std::ios::binary);
      const std::string saved(std::istreambuf_iterator<char>(in), {});
      QVERIFY(saved == (utf8 ? "\xEF\xBB\xBF" + crLf : Sjis(crLf)));
      // Edited, it is made into bytes a piece at a time: the same bytes as the
      // whole text at once, the progress heard after each piece. Stopped at the
      // first piece, the file is left as it was and still modified.
      QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
      QTest::keyClicks(view, QStringLiteral("x"));
      std::vector<std::int64_t> heard;
      const auto stopAtFirst = [&heard](std::int64_t done, std::int64_t) {
        heard.push_back(done);
        return false;
      };
      QCOMPARE(view->SaveFile(Path("again.txt"), error, stopAtFirst), CTabulonView::SaveResult::Cancelled);
      QCOMPARE(heard.size(), std::size_t{1});
      QVERIFY(view->IsModified());
      std::ifstream kept(Path("again.txt").toStdString(), std::ios::binary);
      QVERIFY(std::string(std::istreambuf_iterator<char>(kept), {}) == saved);
      heard.clear();
      std::int64_t total = 0;
      const auto hear = [&](std::int64_t done, std::int64_t all) {
        heard.push_back(done);
        total = all;
        return true;
      };
      QCOMPARE(view->SaveFile(Path("again.txt"), error, hear), CTabulonView::SaveResult::Saved);
      QVERIFY(heard.size() >= 2);
      QVERIFY(std::is_sorted(heard.begin(), heard.end()));
      QCOMPARE(heard.back(), total);
      std::ifstream edited(Path("again.txt").toStdString(), std::ios::binary);
      QVERIFY(std::string(std::istreambuf_iterator<char>(edited), {}) == (utf8 ? crLf : Sjis(crLf)) + "x");
      QVERIFY(!view->IsModified());
    }
    // 中止 while it fills: the view is left empty and unnamed, nothing half-shown.
    QTimer::singleShot(0, frame, [this] {
      if (auto* progress = frame->findChild<CMsgDlg*>()) progress->AskCancel();
    });
    messages.answers = {true};
    dialogs.openFile = Path("long-sjis.txt");
    frame->RunCommand(cmd::OpenText);
    QCOMPARE(frame->View()->toPlainText(), QString());
    QVERIFY(frame->View()->FilePath().isEmpty());
    QVERIFY(!frame->View()->IsModified());
    QVERIFY(messages.errors.isEmpty());
    // A pipe waits for its writer with the progress window up: what a late writer
    // sends is opened; called off, the view stays as it was.
    const QString fifo = Path("report.fifo");
    QCOMPARE(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QTimer::singleShot(300, frame, [&] {
      const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) return;
      const std::string late = Sjis("差異(00000001):(なし)\n");
      QCOMPARE(::write(fd, late.data(), late.size()), static_cast<ssize_t>(late.size()));
      ::close(fd);
    });
    dialogs.openFile = fifo;
    frame->RunCommand(cmd::OpenText);
    QCOMPARE(frame->View()->toPlainText(), QStringLiteral("差異(00000001):(なし)\n"));
    QCOMPARE(frame->View()->FilePath(), fifo);
    QTimer::singleShot(300, frame, [this] {
      if (auto* progress = frame->findChild<CMsgDlg*>()) progress->AskCancel();
    });
    messages.answers = {true};
    frame->RunCommand(cmd::OpenText);
    QCOMPARE(frame->View()->toPlainText(), QStringLiteral("差異(00000001):(なし)\n"));
    QVERIFY(messages.errors.isEmpty());
    // A folder and a missing file cannot be opened: said so, the view as it was.
    frame->View()->Clear();
    frame->View()->Append("kept\n");
    frame->View()->FlushPending();
    frame->View()->document()->setModified(false);
    for (const QString& bad : {Path(""), Path("missing.txt")}) {
      messages.errors.clear();
      dialogs.openFile = bad;
      frame->RunCommand(cmd::OpenText);
      QCOMPARE(messages.errors.size(), 1);
      QCOMPARE(frame->View()->toPlainText(), QStringLiteral("kept\n"));
    }
    frame->View()->Clear();
  }

  // A file many times longer than the text let wait for the document: its progress
  // climbs and never goes back, and 中止 part-way leaves the view empty and unnamed.
  void openingALargeFileClimbsAndStopsPartWay() {
    for (const bool utf8 : {false, true}) {
      // 纊 by both its codes in Shift-JIS; in UTF-8, characters Shift-JIS lacks too.
      std::string bytes = utf8 ? "\xEF\xBB\xBF" : "";
      QString expected;
      for (int i = 0; bytes.size() < 12000000; ++i) {
        const std::string head = "差異(" + std::to_string(i) + "):(なし)\t[髙橋,山﨑,ｶﾅ,";
        const std::string tail = "]\t<" + std::string(static_cast<std::size_t>(i % 90), 'v') + ">\n";
        const std::string odd = utf8 ? (i % 2 ? "𠮷野家" : "😀") : "纊";
        bytes += utf8 ? head + odd + tail : Sjis(head) + (i % 2 ? "\xED\x40" : "\xFA\x5C") + Sjis(tail);
        expected += QString::fromStdString(head + odd + tail);
      }
      std::ofstream(Path("large.txt").toStdString(), std::ios::binary) << bytes;
      std::vector<int> seen;
      bool cancelAsked = false;
      QTimer watch;
      connect(&watch, &QTimer::timeout, frame, [&] {
        auto* progress = frame->findChild<CMsgDlg*>();
        auto* bar = progress ? progress->findChild<QProgressBar*>() : nullptr;
        if (!bar || !progress->isVisible()) return;
        if (seen.empty() || seen.back() != bar->value()) seen.push_back(bar->value());
        if (bar->value() >= 40 && !cancelAsked) {
          cancelAsked = true;
          progress->AskCancel();
        }
      });
      watch.start(1);
      messages.answers = {true};
      dialogs.openFile = Path("large.txt");
      frame->RunCommand(cmd::OpenText);
      watch.stop();
      QVERIFY(cancelAsked);
      QVERIFY2(std::is_sorted(seen.begin(), seen.end()), "the progress went back");
      QVERIFY(std::any_of(seen.begin(), seen.end(), [](int v) { return v > 0 && v < 40; }));
      QCOMPARE(frame->View()->toPlainText(), QString());
      QVERIFY(frame->View()->FilePath().isEmpty());
      QVERIFY(!frame->View()->IsModified());
      // Not stopped, the whole of it, character for character.
      messages.answers = {true};
      frame->RunCommand(cmd::OpenText);
      // Compared, not printed: 12 MB.
      QVERIFY2(frame->View()->toPlainText() == expected, utf8 ? "UTF-8" : "Shift-JIS");
      QCOMPARE(frame->View()->Utf8(), utf8);
      frame->View()->Clear();
    }
  }

  // The pairs read from an unedited report's bytes are those its document's lines
  // give, whatever the bytes: line ends of every kind, blanks and signs around the
  // numbers, lone lead bytes, NULs, characters with two codes, in either encoding.
  void pairsFromTheBytesAreThePairsOfTheLines() {
    std::mt19937 random(20261219);
    const std::vector<std::string> pieces = {"差異(",    "一致(",
                                             "00000001", "12",
                                             "):(",      "(なし)",
                                             ")",        " ",
                                             "\t",       "+",
                                             "-",        "\r",
                                             "\n",       "\r\n",
                                             "9",        "123456789",
                                             "x",        "髙",
                                             "﨑",       "\t[K1]\t<a>",
                                             "差異",     std::string(1, '\0')};
    for (int round = 0; round < 400; ++round) {
      const bool utf8 = round % 2 == 1;
      std::string text;
      for (int n = static_cast<int>(random() % 60); n >= 0; --n) {
        text += pieces[random() % pieces.size()];
        if (random() % 9 == 0) text += utf8 ? "\xE2\x80\xA9" : "\x81";  // a paragraph separator, a lone lead byte
        if (utf8 && random() % 15 == 0) text += random() % 2 ? "\xEF\xB7\x90" : "\xFF";
      }
      const std::string bytes =
          utf8 ? (round % 4 == 1 ? "\xEF\xBB\xBF" : "") + text : Sjis(text) + (random() % 2 ? "\x81" : "");
      QTextDocument document;
      QTextCursor(&document).insertText(
          utf8 ? QString::fromUtf8(bytes.data() + Utf8BomLength(bytes),
                                   static_cast<qsizetype>(bytes.size() - Utf8BomLength(bytes)))
               : FromSjis(bytes));
      const std::int32_t count = static_cast<std::int32_t>(random() % 200000);
      const RecordPairs lines = CollectPairsFromText(document, count, count / 2);
      const RecordPairs read = CollectPairsFromBytes(bytes, utf8, count, count / 2);
      QCOMPARE(read.base, lines.base);
      QCOMPARE(read.other, lines.other);
      // And through the view, which reads its bytes while they are unedited.
      CTabulonView view;
      view.Clear();
      view.SetUtf8(utf8);
      view.Append(bytes);
      view.FlushPending();
      const RecordPairs viewed = view.CollectPairs(count, count / 2);
      QCOMPARE(viewed.base, CollectPairsFromText(*view.document(), count, count / 2).base);
    }
  }

  // A long report is put into a document of its own on another thread, which the
  // view takes at the end. Either way, in pieces of any size, shown as they come
  // or not, the document is what the whole text inserted at once makes, and the
  // line count is its block count all along.
  void reportFilledAsideIsTheTextAppendedInPlace() {
    std::mt19937 random(20261217);
    const std::vector<std::string> pieces = {Sjis("差異(00000001):(なし)\t[K1]\t<なし>\n"),
                                             Sjis("ｱｲｳｴｵ,漢字,abc"),
                                             "\n",
                                             "\n\n",
                                             "\r",
                                             "\r\n",
                                             "x",
                                             std::string(300, 'w'),
                                             Sjis("# 出力 1 件\n")};
    for (int round = 0; round < 6; ++round) {
      // Rounds 0-2 show a little first (as the progress window does), so the
      // document aside starts with it; rounds 3-5 go aside from the first burst.
      const bool showFirst = round < 3;
      std::vector<std::string> parts;
      for (std::size_t size = 0; size < 700000;) {
        std::string part;
        for (std::size_t n = random() % 4000; part.size() <= n;) part += pieces[random() % pieces.size()];
        part += pieces[random() % pieces.size()];  // ends in any piece, a lone CR as often as a long one
        size += part.size();
        parts.push_back(std::move(part));
      }
      CTabulonView aside, inPlace;
      aside.resize(600, 400);
      inPlace.resize(600, 400);
      aside.Clear();
      const QTextDocument* before = aside.document();
      QString all;
      for (std::size_t i = 0; i < parts.size(); ++i) {
        all += FromSjis(parts[i]);
        aside.Append(parts[i]);
        inPlace.Append(parts[i]);
        if ((showFirst && i == 0) || random() % 40 == 0) {
          aside.ShowPending();
          inPlace.ShowPending();
        }
        QCOMPARE(aside.LineCount(), inPlace.LineCount());
      }
      QTextDocument whole;
      QTextCursor(&whole).insertText(all);
      QCOMPARE(aside.LineCount(), whole.blockCount());
      QVERIFY(aside.IsModified());
      aside.FlushPending();
      inPlace.FlushPending();
      QVERIFY(aside.document() != before);  // it did go aside
      QCOMPARE(aside.document()->toRawText(), whole.toRawText());
      QCOMPARE(inPlace.document()->toRawText(), whole.toRawText());
      QCOMPARE(aside.LineCount(), whole.blockCount());
      QCOMPARE(inPlace.LineCount(), whole.blockCount());
      QVERIFY(aside.IsModified());
      QVERIFY(!aside.document()->isUndoAvailable());
      QVERIFY(aside.document()->isUndoRedoEnabled());
      QCOMPARE(aside.document()->defaultFont(), aside.font());
      QCOMPARE(aside.document()->defaultTextOption().wrapMode(), QTextOption::NoWrap);
      QCOMPARE(aside.document()->documentMargin(), inPlace.document()->documentMargin());
      QCOMPARE(aside.verticalScrollBar()->maximum(), inPlace.verticalScrollBar()->maximum());
      QCOMPARE(aside.textCursor().position(), 0);
      // The view's own edits work on what it took, and can be undone.
      aside.textCursor().insertText(QStringLiteral("編集"));
      QVERIFY(aside.toPlainText().startsWith(QStringLiteral("編集")));
      aside.undo();
      QCOMPARE(aside.document()->toRawText(), whole.toRawText());
    }
  }

  void reportFilledAsideStopsCleanlyAndNeverTakesTheUsersText() {
    const std::string burst = [] {
      std::string s;
      for (int i = 0; i < 20000; ++i) s += "差異(" + std::to_string(i) + "):(なし)\n";
      return Sjis(s);
    }();
    CTabulonView view;
    // Cleared half-way through: nothing of the first report is left.
    view.Clear();
    view.Append(burst);
    QVERIFY(view.LineCount() > 20000);
    view.Clear();
    QCOMPARE(view.LineCount(), 1);
    QVERIFY(!view.IsModified());
    view.Append(Sjis("次\n"));
    view.FlushPending();
    QCOMPARE(view.toPlainText(), QStringLiteral("次\n"));
    // Text the user typed after a clear stays in its document, undo and all.
    view.Clear();
    view.textCursor().insertText(QStringLiteral("メモ\n"));
    const QTextDocument* typedInto = view.document();
    view.Append(burst);
    view.FlushPending();
    QVERIFY(view.document() == typedInto);  // compared, not printed: the old one is gone
    QVERIFY(view.toPlainText().startsWith(QStringLiteral("メモ\n差異(0):(なし)\n")));
    QCOMPARE(view.LineCount(), 20002);
    // A view destroyed while filling aside waits for the filling and frees it.
    auto gone = std::make_unique<CTabulonView>();
    gone->Clear();
    gone->Append(burst);
    gone.reset();
  }

  // Both ways with a short report, each summary is read over all the lines so far.
  void shortReportBothWaysShowsEachPassBeforeItsSummary() {
    std::string a, b;
    for (int i = 0; i < 40; ++i) {
      a += "K" + std::to_string(i) + ",髙橋" + std::to_string(i) + "\r\n";
      b += "K" + std::to_string(i) + ",山﨑" + std::to_string(i) + "\r\n";
    }
    LoadPair(a, b);
    frame->Bar()->Direction()->setCurrentIndex(2);
    QStringList shownAtSummary;
    messages.onInformation = [&] { shownAtSummary << frame->View()->toPlainText(); };
    Click(cmd::ExtractDifferences);
    messages.onInformation = nullptr;
    QCOMPARE(shownAtSummary.size(), 2);
    QCOMPARE(Masked(shownAtSummary[0]),
             Masked(CliReport({Path("a.csv"), Path("b.csv"), QStringLiteral("--direction"), QStringLiteral("0")})));
    QCOMPARE(Masked(shownAtSummary[1]),
             Masked(CliReport({Path("a.csv"), Path("b.csv"), QStringLiteral("--direction"), QStringLiteral("2")})));
  }

  // A run whose report is long enough to be filled aside shows what the command
  // line reports, and the window counts its lines.
  void longReportInTheViewMatchesTheCommandLine() {
    std::string a, b;
    for (int i = 0; i < 3000; ++i) {
      a += "K" + std::to_string(i) + ",東京都千代田区千代田一丁目" + std::to_string(i) + ",ｶﾌﾞｼｷｶﾞｲｼｬ" +
           std::string(40, 'a') + "\r\n";
      b += "K" + std::to_string(i) + ",東京都千代田区千代田二丁目" + std::to_string(i) + ",ｶﾌﾞｼｷｶﾞｲｼｬ" +
           std::string(40, 'b') + "\r\n";
    }
    LoadPair(a, b);
    app->options.MAXOUTNUM = 65535;
    frame->Bar()->Direction()->setCurrentIndex(2);
    const QTextDocument* before = frame->View()->document();
    // The run's last summary is read over all its lines.
    QStringList shownAtSummary;
    messages.onInformation = [&] { shownAtSummary << frame->View()->toPlainText(); };
    Click(cmd::ExtractDifferences);
    messages.onInformation = nullptr;
    QVERIFY(frame->View()->document() != before);  // filled aside
    const QString shown = frame->View()->toPlainText();
    QVERIFY(shown.size() > 300000);
    const QString cli =
        Masked(CliReport({Path("a.csv"), Path("b.csv"), QStringLiteral("--direction"), QStringLiteral("2")}));
    QCOMPARE(Masked(shown), cli);
    QCOMPARE(shownAtSummary.size(), 2);
    QCOMPARE(Masked(shownAtSummary[1]), cli);
    QCOMPARE(frame->View()->LineCount(), static_cast<std::int64_t>(shown.count(QLatin1Char('\n')) + 1));
    QVERIFY(frame->View()->IsModified());
    // Scrolled a line per step, as over a document filled in place.
    QApplication::processEvents();
    QVERIFY(frame->View()->verticalScrollBar()->isVisible());
    QCOMPARE(frame->View()->verticalScrollBar()->maximum() + frame->View()->verticalScrollBar()->pageStep(),
             frame->View()->document()->blockCount());
    Screenshot(frame, QStringLiteral("main-window-long-report"));
    // Choosing another file asks before throwing it away, and No keeps every line.
    for (const int command : {cmd::ChooseFileA, cmd::ChooseFileB}) {
      const qsizetype asked = messages.questions.size();
      messages.answers = {false};
      Click(command);
      QCOMPARE(messages.questions.size(), asked + 1);
      QCOMPARE(messages.questions.last(), QStringLiteral("現在の編集を破棄しますか？"));
      QCOMPARE(frame->View()->toPlainText(), shown);
    }
    // The next run asks too, as for any report (No: it appends).
    messages.answers = {false};
    Click(cmd::ExtractDifferences);
    QCOMPARE(messages.questions.last(), QStringLiteral("現在の編集を破棄しますか？"));
  }
};

TABULON_WINDOW_TEST_MAIN(ResultViewTest)

#include "result_view_test.moc"

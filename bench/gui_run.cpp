// The desktop program on a large pair, offscreen: an extraction to the result view
// (stops at MAXOUTNUM), one to a result file (runs to the end), and one cancelled
// through the progress window's button; then, given a saved report, opening it in
// the result view. Prints what happened and how long it took, and for the opening
// the longest the window went without handling its events.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/command_ids.h"
#include "app/dialog_bar.h"
#include "app/main_frame.h"
#include "app/msg_dlg.h"
#include "app/tabulon_app.h"
#include "core/codec.h"
#include "core/huge_pages.h"
#include "settings/reg_store.h"
#include "views/find_dialog.h"
#include "views/qt_text.h"
#include "views/result_view.h"
#include "gui_fakes.h"

using namespace tabulon;

namespace {

class Answers : public IMessagePort {
 public:
  int errors = 0, infos = 0;
  void Error(const std::string& t) override {
    ++errors;
    std::printf("  message: %s\n", SjisToUtf8(t).c_str());
  }
  void Information(const std::string&) override { ++infos; }
  bool AskYesNo(const std::string&) override { return true; }
};

}  // namespace

int main(int argc, char** argv) {
  // As the desktop program starts.
  tabulon::PreferHugePages(argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: gui_run FILE_A FILE_B RESULT_FILE [REPORT]\n");
    return 2;
  }
  QApplication application(argc, argv);
  // The program moves its working folder as it starts: paths are made whole first.
  const auto whole = [](const char* path) { return QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath(); };
  const std::string fileA = whole(argv[1]).toStdString(), fileB = whole(argv[2]).toStdString();
  const QString report = argc > 4 ? whole(argv[4]) : QString();
  bench::NoStore store;
  Answers answers;
  bench::BenchDialogs files;
  files.result = whole(argv[3]).toStdString();
  CTabulonApp app(store, &answers, &files);
  if (!app.InitInstance({}, QRect(0, 0, 1280, 900))) return 1;
  CMainFrame* frame = app.Frame();
  app.fileA.path = fileA;
  app.fileB.path = fileB;
  app.fileA.kind = app.fileB.kind = 1;
  // File A chosen in its dialog, to its counts in the bar (the first load reads
  // the file from the disk cache like every later one: it was just generated).
  QElapsedTimer t;
  files.data = QString::fromStdString(fileA);
  for (int i = 0; i < 3; ++i) {
    t.restart();
    frame->OnCommand(1009);
    std::printf("choose file A: %lld ms, %s records\n", static_cast<long long>(t.elapsed()),
                qPrintable(frame->Bar()->Field(ctl::RecordsA)->text()));
  }
  files.data.clear();
  t.start();
  frame->OnCommand(1035);
  std::printf("load both files: %lld ms\n", static_cast<long long>(t.elapsed()));
  app.options.KEYCOL = "1";
  app.options.DATACOL = "2,3,4,5,6,7,8";
  frame->Bar()->Direction()->setCurrentIndex(2);

  t.restart();
  frame->OnCommand(1040);
  std::printf("to the view (MAXOUTNUM %d): %lld ms, view lines %lld, limit messages %d\n", app.options.MAXOUTNUM,
              static_cast<long long>(t.elapsed()), static_cast<long long>(frame->View()->LineCount()), answers.errors);

  // Every result line into the view: tens of thousands of appended lines.
  app.options.MAXOUTNUM = 65535;
  t.restart();
  frame->OnCommand(1040);
  std::printf("to the view (MAXOUTNUM 65535): %lld ms, view lines %lld\n", static_cast<long long>(t.elapsed()),
              static_cast<long long>(frame->View()->LineCount()));

  app.options.TOFILE = 1;
  t.restart();
  frame->OnCommand(1040);
  std::printf("to a file: %lld ms, summaries %d\n", static_cast<long long>(t.elapsed()), answers.infos);
  app.options.TOFILE = 0;
  t.restart();
  frame->OnCommand(1040);
  std::printf("to the view again (MAXOUTNUM 65535): %lld ms\n", static_cast<long long>(t.elapsed()));
  app.options.TOFILE = 1;
  t.restart();
  frame->OnCommand(1040);
  std::printf("to a file again: %lld ms\n", static_cast<long long>(t.elapsed()));

  // Cancel 300 ms into a run; the time from the click to the end of the run is how
  // long the window takes to answer it.
  QElapsedTimer sinceClick;
  QTimer click;
  click.setSingleShot(true);
  QObject::connect(&click, &QTimer::timeout, frame, [&] {
    auto* dlg = frame->findChild<CMsgDlg*>();
    if (!dlg) return;
    sinceClick.start();
    for (auto* b : dlg->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("中止")) b->click();
  });
  click.start(300);
  t.restart();
  frame->OnCommand(1040);
  std::printf("cancelled run: %lld ms in all, %lld ms after the click\n", static_cast<long long>(t.elapsed()),
              sinceClick.isValid() ? static_cast<long long>(sinceClick.elapsed()) : -1LL);
  click.stop();  // a run over before the click must not have it land on what follows

  if (argc > 4) {
    // A timer that should fire every 10 ms: the longest gap between its firings
    // is the longest the window could not answer.
    files.open = report;
    QTimer tick;
    QElapsedTimer sinceTick;
    qint64 stall = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      stall = std::max(stall, sinceTick.elapsed());
      sinceTick.restart();
    });
    frame->View()->document()->setModified(false);
    tick.start(10);
    sinceTick.start();
    t.restart();
    frame->OnCommand(57601);
    const qint64 opened = t.elapsed();
    stall = std::max(stall, sinceTick.elapsed());
    std::printf("open a saved report: %lld ms, view lines %lld, longest without events %lld ms\n",
                static_cast<long long>(opened), static_cast<long long>(frame->View()->LineCount()),
                static_cast<long long>(stall));
    // Waits inside the view on that text: all of it copied, and a search for
    // what it does not hold (both ends of the text searched).
    t.restart();
    frame->View()->selectAll();
    frame->View()->copy();
    std::printf("select all and copy: %lld ms, %lld characters\n", static_cast<long long>(t.elapsed()),
                static_cast<long long>(QApplication::clipboard()->text().size()));
    QTextCursor top(frame->View()->document());
    frame->View()->setTextCursor(top);
    frame->View()->ShowFind();
    if (auto* find = frame->View()->findChild<tabulon::CFindDialog*>()) {
      find->SetText(QStringLiteral("見つからない文字列"), QString());
      t.restart();
      const bool found = find->FindNext();
      std::printf("find what is not there: %lld ms, found %d\n", static_cast<long long>(t.elapsed()), found ? 1 : 0);
      find->hide();
    }
    // The print document of that text, made and laid out in steps: the time, and
    // the longest between two steps (the progress window's longest wait).
    {
      QPrinter printer;  // nothing is printed: the document is only made
      printer.setOutputFormat(QPrinter::PdfFormat);
      QElapsedTimer sinceStep;
      qint64 longest = 0;
      int steps = 0;
      t.restart();
      sinceStep.start();
      const auto doc = frame->View()->PrintDocument(printer, [&](std::int64_t, std::int64_t) {
        longest = std::max(longest, sinceStep.restart());
        ++steps;
        return true;
      });
      if (doc)
        std::printf("print document made and laid out: %lld ms, %d pages, %d steps, longest between two %lld ms\n",
                    static_cast<long long>(t.elapsed()), doc->pageCount(), steps, static_cast<long long>(longest));
      else
        std::printf("print document: too long to lay out, found in %lld ms\n", static_cast<long long>(t.elapsed()));
    }
    // The floor under that: the same lines put into a bare document by the
    // toolkit's own insertion, in the pieces the view uses, text made beforehand.
    QFile in(report);
    if (in.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = in.readAll();
      const QString text = FromSjis(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      std::vector<QString> pieces;
      for (qsizetype pos = 0; pos < text.size();) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), std::min(pos + (qsizetype{1} << 20), text.size()));
        const qsizetype end = lf < 0 ? text.size() : lf + 1;
        pieces.push_back(text.mid(pos, end - pos));
        pos = end;
      }
      QTextDocument bare;
      bare.setUndoRedoEnabled(false);
      QTextCursor cursor(&bare);
      t.restart();
      for (const QString& piece : pieces) cursor.insertText(piece);
      std::printf("the same lines into a bare document: %lld ms, %d blocks\n", static_cast<long long>(t.elapsed()),
                  bare.blockCount());
    }
  }
  frame->close();
  app.ExitInstance();
  return 0;
}

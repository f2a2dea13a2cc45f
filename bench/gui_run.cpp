// The desktop program on a large pair, offscreen: an extraction to the result view
// (stops at MAXOUTNUM), one to a result file (runs to the end), and one cancelled
// through the progress window's button. Prints what happened and how long it took.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "app/dialog_bar.h"
#include "app/main_frame.h"
#include "app/msg_dlg.h"
#include "app/tabulon_app.h"
#include "core/codec.h"
#include "settings/reg_store.h"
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
  if (argc < 4) {
    std::fprintf(stderr, "usage: gui_run FILE_A FILE_B RESULT_FILE\n");
    return 2;
  }
  QApplication application(argc, argv);
  bench::NoStore store;
  Answers answers;
  bench::BenchDialogs files;
  files.result = argv[3];
  CTabulonApp app(store, &answers, &files);
  if (!app.InitInstance({}, QRect(0, 0, 1280, 900))) return 1;
  CMainFrame* frame = app.Frame();
  app.fileA.path = argv[1];
  app.fileB.path = argv[2];
  app.fileA.kind = app.fileB.kind = 1;
  QElapsedTimer t;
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
  QTimer::singleShot(300, frame, [&] {
    auto* dlg = frame->findChild<CMsgDlg*>();
    if (!dlg) return;
    sinceClick.start();
    for (auto* b : dlg->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("中止")) b->click();
  });
  t.restart();
  frame->OnCommand(1040);
  std::printf("cancelled run: %lld ms in all, %lld ms after the click\n", static_cast<long long>(t.elapsed()),
              sinceClick.isValid() ? static_cast<long long>(sinceClick.elapsed()) : -1LL);
  frame->close();
  app.ExitInstance();
  return 0;
}

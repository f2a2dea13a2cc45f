// The grid windows on big data, offscreen: the content viewer of every record of
// file A (opened, scrolled, all of it copied), a detail window of 10,000 pairs
// against the run that produced them, and the export of a 1,000,000-row grid,
// each against loading the file.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/command_ids.h"
#include "app/dialog_bar.h"
#include "app/main_frame.h"
#include "app/tabulon_app.h"
#include "core/sjis_text.h"
#include "views/file_view_dlg.h"
#include "views/grid_ctrl.h"
#include "views/grid_export.h"
#include "views/result_view.h"
#include "views/view_data_dlg.h"
#include "views/view_data_dlg2.h"
#include "gui_fakes.h"
#include "silent_messages.h"

using namespace tabulon;

namespace {

// A field of /proc/self/status in KB.
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field) + 1);
  return -1;
}

void Paint(QWidget& w) {
  w.repaint();
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: grid_bench FILE_A FILE_B\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // The program moves its working folder as it starts: paths are made whole first.
  const auto whole = [](const char* path) {
    return QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath().toLocal8Bit().toStdString();
  };
  const std::string fileA = whole(argv[1]), fileB = whole(argv[2]);
  bench::NoStore store;
  bench::SilentMessages quiet;
  bench::BenchDialogs files;
  CTabulonApp app(store, &quiet, &files);
  if (!app.InitInstance({}, QRect(0, 0, 1280, 900))) return 1;
  CMainFrame* frame = app.Frame();
  app.options.ONMEMORY = 1;
  app.options.INF = 1;
  app.fileA.path = fileA;
  app.fileB.path = fileB;
  app.fileA.kind = app.fileB.kind = 1;
  const double fileKb = static_cast<double>(std::ifstream(fileA, std::ios::ate | std::ios::binary).tellg()) / 1024;

  // Loading A alone, best of three.
  QElapsedTimer t;
  qint64 load = -1;
  for (int i = 0; i < 3; ++i) {
    LoadContext ctx{app.options, quiet, frame};
    t.start();
    Load(1, app.fileA, true, ctx);
    const qint64 ms = t.elapsed();
    if (load < 0 || ms < load) load = ms;
  }
  std::printf("load file A          %lld ms (%zu records, %.0f KB)\n", static_cast<long long>(load),
              app.fileA.KeptCount(), fileKb);
  if (app.fileA.KeptCount() == 0) {
    std::fprintf(stderr, "grid_bench: file A gave no records: %s\n", fileA.c_str());
    return 1;
  }

  // The viewer with every record.
  const long before = StatusKb("VmRSS:");
  t.start();
  CFileViewDlg* viewer = OpenFileViewer(app.fileA, -1, frame);
  Paint(*viewer);
  const qint64 open = t.elapsed();
  const long after = StatusKb("VmRSS:");
  std::printf("viewer, all records  %lld ms = %.2fx load (target <= 2x), +%ld KB = %.2fx the file (target <= 0.5x)\n",
              static_cast<long long>(open), static_cast<double>(open) / std::max<qint64>(load, 1), after - before,
              (after - before) / fileKb);
  t.start();
  QScrollBar* bar = viewer->Grid().verticalScrollBar();
  for (int i = 1; i <= 100; ++i) {
    bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * i / 100));
    Paint(*viewer);
  }
  std::printf("viewer, 100 jumps    %.1f ms a repaint\n", t.elapsed() / 100.0);
  // Every cell selected and copied, as a user takes a whole file to a spreadsheet.
  {
    std::ofstream("/proc/self/clear_refs") << "5";
    const long rssBefore = StatusKb("VmRSS:");
    t.start();
    viewer->Grid().SelectAllCells();
    viewer->Grid().CopySelection();
    const qint64 copied = t.elapsed();
    std::printf("viewer, copy all     %lld ms = %.2fx load, peak memory +%ld KB\n", static_cast<long long>(copied),
                static_cast<double>(copied) / std::max<qint64>(load, 1), std::max(0L, StatusKb("VmHWM:") - rssBefore));
  }
  app.fileA.CloseViewer();

  // The run that reports the pairs, then 10,000 of them in each detail window.
  LoadContext ctxB{app.options, quiet, frame};
  Load(2, app.fileB, true, ctxB);
  app.options.KEYCOL = "1";
  app.options.DATACOL = "2,3,4,5,6,7,8";
  app.options.MAXOUTNUM = 65535;
  frame->Bar()->Direction()->setCurrentIndex(0);
  frame->View()->Clear();
  t.start();
  frame->OnCommand(cmd::ExtractDifferences);
  const qint64 run = t.elapsed();
  const RecordPairs all = frame->View()->CollectPairs(app.fileA.recordCount, app.fileB.recordCount);
  std::printf("matching run         %lld ms, %zu pairs reported\n", static_cast<long long>(run), all.Size());
  for (int pattern : {0, 1}) {
    app.options.VIEWDLG = pattern;
    app.options.EDITNUM = pattern == 0 ? 20000 : 10000;  // 10,000 pairs either way
    qint64 opened = -1;
    double scroll = 0;
    files.modal = [&](QDialog& d) {
      Paint(d);
      opened = t.elapsed();
      auto& w = dynamic_cast<CViewDataBase&>(d);
      QScrollBar* v = w.Grid().verticalScrollBar();
      QElapsedTimer s;
      s.start();
      for (int i = 0; i < 200; ++i) {
        v->setValue(v->value() + std::max(1, v->pageStep() / 4));
        Paint(d);
      }
      scroll = s.elapsed() / 200.0;
    };
    t.start();
    frame->OnCommand(cmd::EditResults);
    std::printf("detail pattern %d     %lld ms = %.2fx the run (target <= 1x), %.1f ms a scroll step\n", pattern + 1,
                static_cast<long long>(opened), static_cast<double>(opened) / std::max<qint64>(run, 1), scroll);
  }

  // 500,000 pairs in pattern 2 (the agreements give that many): the time to the
  // first paint, the memory it takes against the bytes of the records it shows
  // (target 2 s and 2x), and the only-differences toggle (target 1 s).
  // The view holds only so many lines of a run: the report goes to a file, which
  // is then opened in the view, as a user would for a long one.
  QTemporaryDir reportDir;
  files.result = reportDir.filePath(QStringLiteral("agreements.txt")).toStdString();
  app.options.TOFILE = 1;
  frame->OnCommand(cmd::ExtractAgreements);
  app.options.TOFILE = 0;
  frame->OpenReport(QString::fromStdString(files.result));
  const RecordPairs agreed = frame->View()->CollectPairs(app.fileA.recordCount, app.fileB.recordCount);
  constexpr std::int32_t kPairs = 500000;
  if (agreed.Size() >= kPairs) {
    app.options.VIEWDLG = 1;
    app.options.EDITNUM = kPairs;
    double recordKb = 0;
    for (std::size_t i = 0; i < kPairs; ++i)
      recordKb += static_cast<double>(app.fileA.Kept(static_cast<std::size_t>(agreed.base[i])).size() +
                                      app.fileB.Kept(static_cast<std::size_t>(agreed.other[i])).size()) /
                  1024;
    qint64 opened = -1, toggled = -1;
    long grew = 0;
    const long rssBefore = StatusKb("VmRSS:");
    files.modal = [&](QDialog& d) {
      Paint(d);
      opened = t.elapsed();
      grew = StatusKb("VmRSS:") - rssBefore;
      auto& w = dynamic_cast<CViewDataBase&>(d);
      QElapsedTimer s;
      s.start();
      w.Action(detail_cmd::DifferencesOnly)->trigger();
      Paint(d);
      toggled = s.elapsed();
    };
    t.start();
    frame->OnCommand(cmd::EditResults);
    std::printf(
        "detail, %d pairs %lld ms (target <= 2000), +%ld KB = %.2fx the records shown (target <= 2x), "
        "only differences %lld ms (target <= 1000)\n",
        kPairs, static_cast<long long>(opened), grew, grew / std::max(recordKb, 1.0), static_cast<long long>(toggled));
  }
  files.modal = nullptr;

  // Export of a 1,000,000-row grid: the file's records, one a row.
  const int rows = static_cast<int>(std::min<std::size_t>(app.fileA.KeptCount(), 1000000));
  CGridModel grid;
  grid.SetSize(rows + 1, app.fileA.columnCount + 1);
  grid.SetFixed(1, 1);
  std::vector<std::string> fields;
  for (int r = 0; r < rows; ++r) {
    SplitFields(app.fileA.Kept(static_cast<std::size_t>(r)), app.fileA.columnCount, app.fileA.delimiter, nullptr,
                fields);
    grid.SetText(r + 1, 0, std::to_string(r + 1));
    for (int c = 0; c < app.fileA.columnCount; ++c) grid.SetText(r + 1, c + 1, fields[static_cast<std::size_t>(c)]);
    if (r % 100 == 1) grid.SetTextColour(r + 1, 2, QColor(255, 0, 0));
  }
  QTemporaryDir out(qEnvironmentVariable("GRID_BENCH_OUT", QDir::tempPath()) + QStringLiteral("/grid-bench-XXXXXX"));
  for (char separator : {',', '\t'}) {
    qint64 ms = -1;
    for (int i = 0; i < 3; ++i) {  // best of three: the disk's write-back varies
      t.start();
      ExportText(grid, out.filePath(QStringLiteral("grid.txt")).toStdString(), separator);
      ms = ms < 0 ? t.elapsed() : std::min(ms, t.elapsed());
    }
    std::printf("export %s, %d rows  %lld ms = %.2fx load (target <= 3x)\n", separator == ',' ? "CSV" : "TAB", rows,
                static_cast<long long>(ms), static_cast<double>(ms) / std::max<qint64>(load, 1));
  }
  // Resets the peak so that it tells the workbook's own use.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long rssBefore = StatusKb("VmRSS:");
  t.start();
  const WorkbookResult book = ExportWorkbook(grid, out.filePath(QStringLiteral("grid.xlsx")).toStdString(), 2);
  const qint64 ms = t.elapsed();
  const long peakAfter = StatusKb("VmHWM:");
  std::printf("export workbook      %lld ms = %.2fx load, written %d, peak memory +%ld KB over %ld KB before\n",
              static_cast<long long>(ms), static_cast<double>(ms) / std::max<qint64>(load, 1), book.written ? 1 : 0,
              std::max(0L, peakAfter - rssBefore), rssBefore);
  frame->close();
  app.ExitInstance();
  return 0;
}

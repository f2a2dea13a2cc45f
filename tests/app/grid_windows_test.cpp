// The grid windows, offscreen: the content viewer, the two difference detail
// windows opened from a real report, their markers and their export.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QListView>
#include <QFontDatabase>
#include <QPushButton>
#include <QHeaderView>
#include <QFontDialog>
#include <QStatusBar>
#include <QXmlStreamReader>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <tuple>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "app/msg_dlg.h"
#include "app/command_ids.h"
#include "app/dialog_bar.h"
#include "app/main_frame.h"
#include "app/tabulon_app.h"
#include "views/file_view_dlg.h"
#include "views/grid_ctrl.h"
#include "views/grid_export.h"
#include "views/result_view.h"
#include "views/view2_add_inf.h"
#include "views/view_data_dlg.h"
#include "views/view_data_dlg2.h"
#include "widget_fakes.h"

using namespace tabulon;
using namespace tabulon::test;

namespace {

// Exercises the grid model and control, the file viewer, the two detail windows and the exports.
// Window tests load a pair and run a command, and those for the detail windows go through Extract
// and OpenDetail: the detail window is built from the report lines in the result view, so a report
// or typed lines must be there first. Exports are read back, text through the bytes on disk and
// workbooks through their XML. Grid addresses count the title row and title column; indexes of the
// Qt model start after them.
QString ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<unreadable>");
  const QByteArray bytes = f.readAll();
  return FromSjis(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Runs the unzip program, whose -p option sends a member's bytes to standard output. A failed
// start, thirty seconds without an end or a nonzero exit code all give an empty array.
// ReadWorkbook then finds no cells, and the at() calls of the tests throw.
QByteArray Unzipped(const QString& book, const QString& member) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), book, member});
  if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
  return unzip.readAllStandardOutput();
}

// One worksheet cell as a spreadsheet program shows it.
struct BookCell {
  // The text stays empty for a cell that is present in the sheet but holds none.
  QString text;
  QString font;  // font colour, "" for the default
  QString fill;  // solid fill colour, "" for none
};

// Cells of the first worksheet by address ("B2"), with their colours.
std::map<QString, BookCell> ReadWorkbook(const QString& book) {
  // styles.xml: fonts, fills and the cell formats that point at them.
  QStringList fonts, fills;
  // One font and fill number for each cell format, in file order, because a cell refers to its
  // format by position.
  QList<QPair<int, int>> formats;
  QXmlStreamReader styles(Unzipped(book, QStringLiteral("xl/styles.xml")));
  // The section is remembered because color elements occur outside the fonts too, in borders for
  // instance. In the same way inCellXfs keeps out the xf entries of cellStyleXfs, which would
  // shift every position.
  QString section;
  bool inCellXfs = false;
  while (!styles.atEnd()) {
    styles.readNext();
    const QString name = styles.name().toString();
    if (styles.isStartElement()) {
      if (name == QLatin1String("fonts") || name == QLatin1String("fills")) section = name;
      if (name == QLatin1String("cellXfs")) inCellXfs = true;
      // An entry is added for each font even when it names no colour, so that the list position
      // stays equal to the fontId. Fills are handled alike.
      if (name == QLatin1String("font") && section == QLatin1String("fonts")) fonts << QString();
      if (name == QLatin1String("fill") && section == QLatin1String("fills")) fills << QString();
      if (name == QLatin1String("color") && section == QLatin1String("fonts") && !fonts.isEmpty())
        fonts.last() = styles.attributes().value(QLatin1String("rgb")).toString();
      // In a solid fill the visible colour is the pattern's foreground, so fgColor is read and
      // bgColor is not.
      if (name == QLatin1String("fgColor") && section == QLatin1String("fills") && !fills.isEmpty())
        fills.last() = styles.attributes().value(QLatin1String("rgb")).toString();
      if (name == QLatin1String("xf") && inCellXfs)
        formats << qMakePair(styles.attributes().value(QLatin1String("fontId")).toInt(),
                             styles.attributes().value(QLatin1String("fillId")).toInt());
    } else if (styles.isEndElement()) {
      if (name == QLatin1String("fonts") || name == QLatin1String("fills")) section.clear();
      if (name == QLatin1String("cellXfs")) inCellXfs = false;
    }
  }
  std::map<QString, BookCell> cells;
  QXmlStreamReader sheet(Unzipped(book, QStringLiteral("xl/worksheets/sheet1.xml")));
  QString address;
  while (!sheet.atEnd()) {
    sheet.readNext();
    if (!sheet.isStartElement()) continue;
    if (sheet.name() == QLatin1String("c")) {
      address = sheet.attributes().value(QLatin1String("r")).toString();
      // Looking the address up creates the entry, so a cell with a colour and no text can still be
      // found with at().
      BookCell& cell = cells[address];
      const int s = sheet.attributes().value(QLatin1String("s")).toInt();
      // Format 0 is the default one and leaves both colours empty. A number beyond the list is
      // ignored in the same way.
      if (s > 0 && s < formats.size()) {
        const QString font = fonts.value(formats[s].first);
        // Explicit black counts as the default, so the tests can ask for an empty font colour
        // whichever way the workbook states it.
        cell.font = font == QLatin1String("FF000000") ? QString() : font;
        cell.fill = fills.value(formats[s].second);
      }
    } else if (sheet.name() == QLatin1String("t")) {
      // Text is taken from the sheet itself, as inline strings hold it, and goes to the cell
      // element read last. Indexes into a shared string table are not followed.
      cells[address].text = sheet.readElementText();
    }
  }
  return cells;
}

}  // namespace

// The helpers stand under plain private and the tests under private slots, because Qt Test runs
// each private slot as a test. init and cleanup are the exceptions: it calls them around each one.
class GridWindowsTest : public FrameFixture {
  Q_OBJECT

 private:
  // Makes a new report, replacing the old text so that the detail window sees the lines of this
  // run only. Direction 0 goes from A to B, 1 from B to A, and 2 is both.
  void Extract(int direction) {
    frame->View()->Clear();
    frame->Bar()->Direction()->setCurrentIndex(direction);
    frame->RunCommand(cmd::ExtractDifferences);
  }
  // Opens the detail window of the current report; check runs while it is open.
  // False when no window opened.
  bool OpenDetail(const std::function<void(CViewDataBase&)>& check) {
    // Stays false when the command returns without opening a dialog, which is how the tests see a
    // refusal.
    bool opened = false;
    dialogs.modal = [&](QDialog& d) {
      opened = true;
      check(dynamic_cast<CViewDataBase&>(d));
    };
    frame->RunCommand(cmd::EditResults);
    // The callback refers to the local opened and to check, so it must not outlive this call. This
    // also drops a callback that check put in its place for a nested dialog.
    dialogs.modal = nullptr;
    return opened;
  }
  // A cell as the grid shows it, in the grid's encoding.
  static QString Cell(const CViewDataBase& w, int r, int c) {
    const std::string text = w.Grid().GetItemText(r, c);
    // The model says which encoding its bytes are in, so one helper serves both Shift-JIS and
    // UTF-8 grids.
    return w.Grid().Model().Utf8() ? QString::fromStdString(text) : FromSjis(text);
  }
  // Column 0 is the row title, so the list has one entry more than DataColumns(). Tests that
  // compare only the items drop it with mid(1).
  static QStringList Row(const CViewDataBase& w, int r) {
    QStringList out;
    for (int c = 0; c <= w.DataColumns(); ++c) out << Cell(w, r, c);
    return out;
  }
  // Pure red is the text colour of an item marked as different. A cell with no colour of its own
  // gives false.
  static bool Red(const CViewDataBase& w, int r, int c) {
    return w.Grid().Model().TextColour(r, c) == QColor(255, 0, 0);
  }

 private slots:
  void init() {
    // INF has to be 1 for the detail command to be enabled, as detailCommandFollowsItsEnablingRule
    // shows, so it is set for each test here.
    QVERIFY(StartProgram());
    app->options.INF = 1;
  }
  void cleanup() { EndProgram(); }

  // The toolkit's own checks of a model, through resizes, fixed rows and columns,
  // cell changes and a clear, with stored cells and with a row source.
  void gridModelKeepsTheToolkitsRules() {
    for (const bool sourced : {false, true}) {
      CGridModel model;
      // The tester listens to the model's signals from here on, so it is attached before the first
      // resize. A broken rule is reported as a test failure at the step that caused it.
      QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
      // Sizes include the fixed part. Six rows and four columns with one of each fixed leave the 5
      // rows and 3 columns that the Qt model reports.
      QVERIFY(model.SetSize(6, 4));
      model.SetFixed(1, 1);
      if (sourced) {
        model.SetRowSource([](int row, CGridModel::SourcedRow& out) {
          out.cells.assign(4, "r" + std::to_string(row));
          out.text.assign(3, row == 2 ? QColor(Qt::red) : QColor());
        });
      }
      // Texts are stored in both rounds. Index (1, 1) is grid row 2, column 2: it shows the stored
      // "22" without a source and "r2" with one, so the source takes precedence.
      for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c) model.SetText(r, c, std::to_string(r * 10 + c));
      model.SetTextColour(2, 2, Qt::red);
      model.Refresh();
      QCOMPARE(model.rowCount(), 5);
      QCOMPARE(model.columnCount(), 3);
      QCOMPARE(model.data(model.index(1, 1), Qt::DisplayRole).toString(),
               sourced ? QStringLiteral("r2") : QStringLiteral("22"));
      // One dimension shrinks while the other grows, then the reverse, so that rows and columns
      // are both removed and inserted in a single resize.
      QVERIFY(model.SetSize(3, 5));
      QVERIFY(model.SetSize(9, 2));
      model.SetFixed(0, 0);
      model.Refresh();
      model.Clear();
      QCOMPARE(model.rowCount(), 0);
      // A cleared model can be given a size again.
      QVERIFY(model.SetSize(2, 2));
    }
  }

  void viewerShowsKeptRecordsUpToTheLimit() {
    std::string big;
    for (int i = 1; i <= 2000; ++i) big += "k" + std::to_string(i) + ",\"q,x\",漢字\r\n";
    const struct {
      // These become ONMEMORY and FILENUM. FILENUM 0 shows no rows, 3 shows three, 1000 shows all
      // five of the short file and -1 sets no limit. With ONMEMORY 0 the viewer stops at 100 rows
      // even for -1.
      std::int32_t onMemory, filenum;
      std::string data;
      int rows;
    } cases[] = {
        {1, 0, big, 0}, {1, 1000, "a,b\r\nc,d\r\ne\r\nf,g\r\nh,i\r\n", 5}, {1, -1, big, 2000}, {0, -1, big, 100},
        {1, 3, big, 3},
    };
    for (const auto& c : cases) {
      app->options.ONMEMORY = c.onMemory;
      app->options.FILENUM = c.filenum;
      app->options.VIEWPRG = 0;
      LoadPair(c.data, "x\r\n");
      frame->RunCommand(cmd::ShowFileA);
      // The viewer is not modal, so it is reached through the file after the command returns. The
      // cast gives null if no viewer was opened, and the check below catches that.
      auto* viewer = dynamic_cast<CFileViewDlg*>(app->fileA.viewer);
      QVERIFY(viewer);
      QVERIFY(viewer->isVisible());
      QCOMPARE(viewer->DataRows(), c.rows);
      QCOMPARE(viewer->Grid().model()->rowCount(), c.rows);
      QCOMPARE(viewer->windowTitle(), QStringLiteral("ファイル(a.csv)内容照会"));
    }
    // Items split as loaded, quotes kept, no normalisation; numbers and titles.
    auto* viewer = dynamic_cast<CFileViewDlg*>(app->fileA.viewer);
    // This is still the viewer of the last case, which shows three records, so row 3 is its final
    // row. Row 0 holds the titles and column 0 the record numbers.
    const CGridModel& m = viewer->Grid().Model();
    QCOMPARE(m.Columns(), 4);  // the number column and three items
    QCOMPARE(FromSjis(m.Text(0, 1)), QStringLiteral("項目.1"));
    QCOMPARE(FromSjis(m.Text(0, 3)), QStringLiteral("項目.3"));
    QCOMPARE(FromSjis(m.Text(3, 0)), QStringLiteral("3"));
    QCOMPARE(FromSjis(m.Text(3, 1)), QStringLiteral("k3"));
    // Quotes do not protect the comma in this load: "q,x" is split into two items, and each keeps
    // its own quote character.
    QCOMPARE(FromSjis(m.Text(3, 2)), QStringLiteral("\"q"));
    QCOMPARE(FromSjis(m.Text(3, 3)), QStringLiteral("x\""));
    Screenshot(viewer, QStringLiteral("file-viewer"));
  }

  // A grid of many rows is sized without telling each row it resized (a large
  // file's viewer opened slowly so); a new font still fits every row.
  void manyRowsOpenWithoutResizingEachAndFollowTheFont() {
    CGridCtrl grid;
    int resized = 0;
    // Connected before the rows exist, so a resize signal sent while they are created would be
    // counted as well.
    connect(grid.verticalHeader(), &QHeaderView::sectionResized, &grid, [&] { ++resized; });
    QVERIFY(grid.SetColumnCount(3));
    QVERIFY(grid.SetRowCount(100000));
    grid.SetFixedRowCount(1);
    grid.AutoSize();
    QCOMPARE(resized, 0);
    QFont bigger = grid.font();
    bigger.setPointSize(bigger.pointSize() + 8);
    grid.SetGridFont(bigger);
    // The height is the font's height plus 6 pixels and is set as the default section size, which
    // applies to rows without their own height. Row 5000 stands in for the others.
    QCOMPARE(grid.verticalHeader()->defaultSectionSize(), QFontMetrics(bigger).height() + 6);
    QCOMPARE(grid.rowHeight(5000), QFontMetrics(bigger).height() + 6);
  }

  // What a copy puts on the clipboard is what the selected cells show, one line a
  // row of the selection's span, tabs between its columns and nothing for a cell
  // left out: checked against that rule cell by cell over random selections with
  // holes, in both encodings, on cells ending in half a character.
  void copiedTextIsWhatTheSelectedCellsShow() {
    // Besides whole characters the pool has a lone lead byte, a letter followed by one, an empty
    // text, single bytes such as 0x80 and 0xFD, and the pair 0xEF 0x40.
    const std::vector<std::string> sjisCells = {Sjis("髙橋"), Sjis("﨑"), Sjis("纊"), "\x81",
                                                "a\x81",      "\xB1\xB2", "",         "x\x82\xA0",
                                                "\x80",       "\xFD",     "\xEF\x40", Sjis("ｶﾀｶﾅ")};
    // The broken entries are cut sequences: E3 81 lacks its third byte, F0 9F its last two and C3
    // its second. FF does not occur in UTF-8 at all.
    const std::vector<std::string> utf8Cells = {"𠮷野家😀",   "髙", "﨑",   "纊",   "\xE3\x81", "\xFF",
                                                "a\xF0\x9F", "",   "ｶﾀｶﾅ", "\xC3", "plain"};
    // The fixed seed repeats the same selections on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    for (const bool utf8 : {false, true}) {
      for (const bool sourced : {false, true}) {
        const std::vector<std::string>& pool = utf8 ? utf8Cells : sjisCells;
        // Spreads the pool over the grid by position. Row 2, column 1 gives 14 + 3 = 17, which is
        // entry 5 of the twelve Shift-JIS texts and entry 6 of the eleven UTF-8 ones.
        const auto cell = [&pool](int r, int c) { return pool[static_cast<std::size_t>(r * 7 + c * 3) % pool.size()]; };
        CGridCtrl grid;
        QVERIFY(grid.SetColumnCount(7));
        QVERIFY(grid.SetRowCount(41));
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        grid.Model().SetUtf8(utf8);
        if (sourced) {
          grid.Model().SetRowSource([&cell](int row, CGridModel::SourcedRow& out) {
            // The source delivers the whole row, fixed column included, for the same row numbers
            // that SetItemText takes below. Stored and sourced grids therefore have equal
            // contents.
            for (int c = 0; c < 7; ++c) out.cells.push_back(cell(row, c));
          });
        } else {
          for (int r = 0; r < 41; ++r)
            for (int c = 0; c < 7; ++c) grid.SetItemText(r, c, cell(r, c));
        }
        grid.Model().Refresh();
        QItemSelectionModel* selection = grid.selectionModel();
        QAbstractItemModel* model = grid.model();
        for (int round = 0; round < 60; ++round) {
          // Up to six boxes build on one another before the selection is cleared. Deselecting and
          // toggling on top of earlier boxes is what makes the holes.
          if (round % 6 == 0) selection->clearSelection();
          std::uniform_int_distribution<int> row(0, model->rowCount() - 1), column(0, model->columnCount() - 1);
          const int r1 = row(random), r2 = row(random), c1 = column(random), c2 = column(random);
          // The two random corners are put in order first, since a selection range runs from its
          // top left to its bottom right.
          const QItemSelection box(model->index(std::min(r1, r2), std::min(c1, c2)),
                                   model->index(std::max(r1, r2), std::max(c1, c2)));
          const QItemSelectionModel::SelectionFlags how[] = {QItemSelectionModel::Select, QItemSelectionModel::Deselect,
                                                             QItemSelectionModel::Toggle,
                                                             QItemSelectionModel::Select | QItemSelectionModel::Rows};
          selection->select(box, how[random() % 4]);
          // The rule, cell by cell.
          QString expected;
          const QModelIndexList chosen = selection->selectedIndexes();
          // With nothing selected the expected text stays empty, without even a line break.
          if (!chosen.isEmpty()) {
            // The extremes start outside any possible index, so the first chosen cell replaces all
            // four. The result is the smallest box round the selection.
            int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
            for (const QModelIndex& i : chosen) {
              top = std::min(top, i.row());
              bottom = std::max(bottom, i.row());
              left = std::min(left, i.column());
              right = std::max(right, i.column());
            }
            for (int r = top; r <= bottom; ++r) {
              for (int c = left; c <= right; ++c) {
                // The tab depends on the column alone, not on whether the cell is selected. With
                // only the third of three columns chosen, the line is two tabs and then the text.
                if (c > left) expected += QLatin1Char('\t');
                if (selection->isSelected(model->index(r, c)))
                  expected += model->data(model->index(r, c), Qt::DisplayRole).toString();
              }
              // A row inside the span with no selected cell still gives its line, so the copied
              // rows keep their distances.
              expected += QLatin1Char('\n');
            }
          }
          QCOMPARE(grid.SelectedText(), expected);
        }
        selection->select(QItemSelection(model->index(0, 0), model->index(model->rowCount() - 1, 0)),
                          QItemSelectionModel::ClearAndSelect);
        grid.CopySelection();
        QCOMPARE(QApplication::clipboard()->text(), grid.SelectedText());
        // The selected column is grid column 1. Row 9 there gives 63 + 3 = 66, which 11 divides,
        // so it holds the first pool entry with its characters outside the basic plane.
        if (utf8) QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral("𠮷野家😀")));
      }
    }
  }

  // A long copy hears how far it got, in order, and stops when told to, leaving
  // no text.
  void aLongCopyReportsItsRowsAndStops() {
    CGridCtrl grid;
    QVERIFY(grid.SetColumnCount(2));
    // One of the rows becomes the title row, which leaves the 6000 that the progress reports as
    // its total.
    QVERIFY(grid.SetRowCount(6001));
    grid.SetFixedRowCount(1);
    const std::string wide = Sjis("髙橋") + std::string(400, 'x');
    // Only column 1 is filled. Column 0 is not fixed in this grid, so it takes part in the copy
    // and each line begins with a tab.
    for (int r = 1; r <= 6000; ++r) grid.SetItemText(r, 1, wide);
    grid.Model().Refresh();
    grid.SelectAllCells();
    std::vector<std::int64_t> seen;
    std::int64_t total = -1;
    const QString whole = grid.SelectedText([&](std::int64_t done, std::int64_t all) {
      seen.push_back(done);
      total = all;
      return true;
    });
    QCOMPARE(total, 6000);
    QVERIFY(seen.size() >= 2);
    // The counts may repeat but must not go back or pass the total. At least two calls are
    // required, so a single report at the end would fail.
    QVERIFY(std::is_sorted(seen.begin(), seen.end()) && seen.back() <= 6000);
    QCOMPARE(whole.count(QLatin1Char('\n')), 6000);
    QVERIFY(whole.startsWith(QStringLiteral("\t髙橋xxx")));
    int calls = 0;
    // The first call answers 1 < 2 and goes on; the second answers 2 < 2 and stops. A count of
    // exactly 2 also shows that the copy does not ask again after a refusal.
    const QString stopped = grid.SelectedText([&](std::int64_t, std::int64_t) { return ++calls < 2; });
    QCOMPARE(calls, 2);
    // A stopped copy gives a null string, which isEmpty alone could not tell from the empty text
    // of an empty selection.
    QVERIFY(stopped.isNull());
  }

  void headerNamesTitleTheViewerAndTheDetailWindows() {
    // With CSVQUOTE on, a comma or a line break inside quotes stays part of the item, unlike the
    // split in viewerShowsKeptRecordsUpToTheLimit.
    app->options.HEADER = app->options.CSVQUOTE = 1;
    app->options.VIEWPRG = 0;
    app->options.FILENUM = -1;
    LoadPair("商品,\"支,店\",値\r\nk,\"a,b\",1\r\nm,\"二\r\n行\",3\r\n",
             "商品,\"支,店\",値\r\nk,\"a,b\",2\r\nm,\"二\r\n行\",3\r\n");
    // The viewer: names as titles, the records after the header with their own numbers.
    frame->RunCommand(cmd::ShowFileA);
    auto* viewer = dynamic_cast<CFileViewDlg*>(app->fileA.viewer);
    QVERIFY(viewer);
    const CGridModel& m = viewer->Grid().Model();
    QCOMPARE(viewer->DataRows(), 2);
    QCOMPARE(FromSjis(m.Text(0, 2)), QStringLiteral("支,店"));
    // The header is record 1, so the first row shown carries number 2 although it is row 1 of the
    // grid.
    QCOMPARE(FromSjis(m.Text(1, 0)), QStringLiteral("2"));
    // Data items keep the quotes they have in the file, while the title above has lost its own.
    QCOMPARE(FromSjis(m.Text(1, 2)), QStringLiteral("\"a,b\""));
    // The quoted line break does not end the record: both parts appear in one cell of row 2.
    QCOMPARE(FromSjis(m.Text(2, 2)), QStringLiteral("\"二\r\n行\""));
    // The detail window: names as titles, with or without the title row chosen.
    app->options.KEYCOL = "1";
    app->options.DATACOL = "2,3";
    Extract(0);
    QVERIFY(OpenDetail([&](CViewDataBase& w) {
      QCOMPARE(Row(w, 0).mid(1), (QStringList{QStringLiteral("商品"), QStringLiteral("支,店"), QStringLiteral("値")}));
      QCOMPARE(Cell(w, 1, 0), QStringLiteral("a.csv:(00000002)"));
      QCOMPARE(Cell(w, 1, 2), QStringLiteral("\"a,b\""));
    }));
  }

  void utf8DataShowsEverywhereAsItsCharacters() {
    // 𠮷 and an emoji lie outside Shift-JIS; B is given in UTF-8, then in Shift-JIS.
    const std::string a = "k,名前\r\nA1,𠮷野家😀\r\nA2,髙橋\r\n", b = "k,名前\r\nA1,野家\r\nA2,髙橋\r\n";
    // B's content is the same in both rounds and only its encoding changes. The report line must
    // therefore be the same, and just the encoding line of the report and the bar tell the rounds
    // apart.
    for (const bool bInUtf8 : {true, false}) {
      LoadPairUtf8(a, b, bInUtf8);
      app->options.KEYCOL = "1";
      app->options.DATACOL = "2";
      Extract(0);
      const QString report = frame->View()->toPlainText();
      // A2 is equal in both files, so A1 is the one pair that differs.
      QVERIFY2(report.contains(QStringLiteral("[A1]\t<𠮷野家😀>,<野家>")), qPrintable(report));
      QVERIFY(report.contains(bInUtf8 ? QStringLiteral("# (文字コード UTF-8 -> UTF-8)")
                                      : QStringLiteral("# (文字コード UTF-8 -> Shift-JIS)")));
      // The bar says what each file was read in.
      QCOMPARE(frame->Bar()->Field(ctl::EncodingA)->text(), QStringLiteral("UTF-8"));
      QCOMPARE(frame->Bar()->Field(ctl::EncodingB)->text(), bInUtf8 ? QStringLiteral("UTF-8") : QStringLiteral("SJIS"));
      QVERIFY(OpenDetail([&](CViewDataBase& w) {
        QCOMPARE(Cell(w, 1, 0), QStringLiteral("a.csv:(00000002)"));
        QCOMPARE(Cell(w, 1, 2), QStringLiteral("𠮷野家😀"));
        QCOMPARE(Cell(w, 2, 2), QStringLiteral("野家"));
        QCOMPARE(Cell(w, 0, 1), QStringLiteral("キー.1"));
        // Text exports keep the data's encoding: UTF-8 here.
        const QString csv = Path(QStringLiteral("detail.csv"));
        // The file is decoded as UTF-8 below, so an export converted to Shift-JIS would fail here.
        QVERIFY(ExportText(w.Grid().Model(), csv.toStdString(), ','));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("A1,𠮷野家😀")));
        const QString book = Path(QStringLiteral("detail.xlsx"));
        QVERIFY(ExportWorkbook(w.Grid().Model(), book.toStdString(), 1).written);
        // Grid row 1, column 2 is cell C2: sheet rows count from 1 and column A holds the row
        // titles.
        QCOMPARE(ReadWorkbook(book).at(QStringLiteral("C2")).text, QStringLiteral("𠮷野家😀"));
        Screenshot(&w, QStringLiteral("detail-utf8"));
      }));
    }
    app->options.VIEWPRG = 0;
    app->options.FILENUM = -1;
    frame->RunCommand(cmd::ShowFileA);
    auto* viewer = dynamic_cast<CFileViewDlg*>(app->fileA.viewer);
    QVERIFY(viewer);
    const CGridModel& m = viewer->Grid().Model();
    // These indexes leave out the title row and the number column, so (1, 1) is the second item of
    // record 2.
    QCOMPARE(m.data(m.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("𠮷野家😀"));
    QCOMPARE(m.data(m.index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("髙橋"));
    QCOMPARE(m.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("項目.2"));
    Screenshot(viewer, QStringLiteral("viewer-utf8"));
    Screenshot(frame, QStringLiteral("main-utf8"));
  }

  void aColumnTitleClickInTheViewerSelectsTheColumn() {
    app->options.VIEWPRG = 0;
    LoadPair("a,b,c\r\nd,e,f\r\ng,h,i\r\n", "x\r\n");
    frame->RunCommand(cmd::ShowFileA);
    auto* viewer = dynamic_cast<CFileViewDlg*>(app->fileA.viewer);
    QVERIFY(viewer);
    CGridCtrl& grid = viewer->Grid();
    QHeaderView* header = grid.horizontalHeader();
    // Sections count from 0 without the fixed number column, so section 2 is the third item of the
    // file.
    const int section = 2;  // 項目.2
    // The click goes to the middle of the section, away from the edges where a press would start a
    // column resize.
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2));
    const QModelIndexList selected = grid.selectionModel()->selectedIndexes();
    // One index for each row, all of them in the clicked column, amounts to exactly that column.
    QCOMPARE(selected.size(), grid.model()->rowCount());
    for (const QModelIndex& i : selected) QCOMPARE(i.column(), section);
    // A click on a cell still selects its row, as a list does.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(1, 1)).center());
    QCOMPARE(grid.selectionModel()->selectedRows().size(), 1);
  }

  void detailFontCommandChoosesAColourBesideTheFont() {
    LoadPair("k1,a\r\nk2,b\r\n", "k1,a\r\nk2,c\r\n");
    app->options.KEYCOL = "1";
    app->options.DATACOL = "2";
    Extract(0);
    QVERIFY(OpenDetail([&](CViewDataBase& w) {
      // The colour chooser's answer must be ready before the button in the font box asks for it.
      dialogs.colour = QColor(0, 0, 255);
      // Replaces the callback that is driving the detail window, so the next modal dialog, the
      // font box, comes here.
      dialogs.modal = [&](QDialog& box) {
        auto* fonts = box.findChild<QFontDialog*>();
        QVERIFY(fonts);
        // The fonts that write Japanese, the sample in Japanese.
        bool japanese = false;
        // QFontDialog does not name its inner widgets in its interface, so the writing system list
        // is recognised by its current text.
        for (QComboBox* list : fonts->findChildren<QComboBox*>())
          japanese = japanese || list->currentText() == QFontDatabase::writingSystemName(QFontDatabase::Japanese);
        QVERIFY(japanese);
        bool latinOnly = false;
        // The family list cannot be told from the other lists either, so all of them are searched
        // for a DejaVu entry.
        for (QListView* families : fonts->findChildren<QListView*>())
          for (int r = 0; r < families->model()->rowCount(); ++r)
            latinOnly =
                latinOnly || families->model()->index(r, 0).data().toString().startsWith(QStringLiteral("DejaVu"));
        QVERIFY(!latinOnly);  // fonts that cannot write Japanese are not offered
        QFont font = fonts->currentFont();
        font.setPointSize(15);
        fonts->setCurrentFont(font);
        // Only direct children are searched. The buttons inside the font dialog lie deeper and
        // would otherwise be candidates too.
        box.findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)->click();  // 色(&C)...
        Screenshot(&box, QStringLiteral("detail-font"));
        box.accept();
      };
      w.Action(detail_cmd::Font)->trigger();
      QCOMPARE(w.Grid().Model().DefaultTextColour(), QColor(0, 0, 255));
      QCOMPARE(w.Grid().GridFont().pointSize(), 15);
      // Cells without a colour of their own take it; the marked ones keep their red.
      bool sawDefault = false;
      for (int r = 1; r < w.Grid().model()->rowCount(); ++r)
        for (int c = 0; c < w.Grid().model()->columnCount(); ++c) {
          const QColor colour = w.Grid().model()->index(r, c).data(Qt::ForegroundRole).value<QColor>();
          QVERIFY(colour == QColor(0, 0, 255) || colour == QColor(255, 0, 0));
          // Without this flag the loop would also pass on a grid where each cell is red, and then
          // say nothing about the default colour.
          sawDefault = sawDefault || colour == QColor(0, 0, 255);
        }
      QVERIFY(sawDefault);
      // Cancel changes nothing.
      dialogs.colour = QColor(0, 255, 0);
      // Green is on offer this time, but the box is rejected, so the default colour must still be
      // the blue chosen before.
      dialogs.modal = [](QDialog& box) { box.reject(); };
      w.Action(detail_cmd::Font)->trigger();
      QCOMPARE(w.Grid().Model().DefaultTextColour(), QColor(0, 0, 255));
    }));
    dialogs.colour.reset();
  }

  void viewerIsOnePerFileAndClosesWithTheFile() {
    app->options.VIEWPRG = 0;
    LoadPair("a,b\r\nc,d\r\n", "x,y,z\r\n");
    app->fileA.columnOrder = {2, 1};
    frame->RunCommand(cmd::ShowFileA);
    // A QPointer turns null when its object is destroyed. That lets the checks below tell a viewer
    // that is merely hidden from one that is gone.
    QPointer<QDialog> first = dynamic_cast<QDialog*>(app->fileA.viewer);
    QVERIFY(first);
    // The column order does not apply here: items stay in their order in the file.
    QCOMPARE(FromSjis(dynamic_cast<CFileViewDlg*>(app->fileA.viewer)->Grid().GetItemText(1, 1)), QStringLiteral("a"));
    frame->RunCommand(cmd::ShowFileB);
    QVERIFY(app->fileB.viewer);
    // Closing with the close box only hides it; opening again makes a fresh one.
    first->close();
    QVERIFY(first);
    // viewerOpen follows the life of the viewer object and not its visibility, so it is still true
    // for a hidden viewer.
    QVERIFY(app->fileA.viewerOpen);
    frame->RunCommand(cmd::ShowFileA);
    // The hidden viewer is destroyed by the time the command returns, so the file has just the new
    // one.
    QVERIFY(!first);
    QPointer<QDialog> second = dynamic_cast<QDialog*>(app->fileA.viewer);
    QVERIFY(second && second->isVisible());
    // A reload of A closes its viewer; B's stays until B is released.
    QPointer<QDialog> ofB = dynamic_cast<QDialog*>(app->fileB.viewer);
    // Loading the pair replaces both files, and each load closes the viewer of its file.
    LoadPair("a,b\r\n", "x,y,z\r\n");
    QVERIFY(!second);
    QVERIFY(!ofB);  // B was loaded again too
    frame->RunCommand(cmd::ShowFileB);
    ofB = dynamic_cast<QDialog*>(app->fileB.viewer);
    frame->RunCommand(cmd::ReleaseFiles);
    QVERIFY(!ofB);
    QVERIFY(!app->fileB.viewerOpen);
  }

  void detailCommandFollowsItsEnablingRule() {
    LoadPair("k1,1\r\n", "k1,2\r\n");
    // The command needs the records in memory, INF set and files loaded. The releasing case comes
    // last because its files are not loaded again.
    const struct {
      std::int32_t onMemory, inf;
      bool release;
      bool enabled;
    } cases[] = {{1, 1, false, true}, {0, 1, false, false}, {1, 0, false, false}, {1, 1, true, false}};
    for (const auto& c : cases) {
      app->options.ONMEMORY = c.onMemory;
      app->options.INF = c.inf;
      if (c.release) frame->RunCommand(cmd::ReleaseFiles);
      // The enabled state is refreshed explicitly, since the options were changed directly and not
      // through a command.
      frame->RefreshStatusPanes();
      QCOMPARE(frame->Action(cmd::EditResults)->isEnabled(), c.enabled);
    }
  }

  void pairListComesFromTheReportLinesInBothDirections() {
    // k1 agrees, k2 differs, k3 is only in A and k4 only in B. From A to B the report has k2 and
    // k3; from B to A it has k2 and k4.
    LoadPair("k1,1\r\nk2,2\r\nk3,3\r\n", "k1,1\r\nk2,9\r\nk4,4\r\n");
    app->options.KEYCOL = "1";
    app->options.DATACOL = "2";
    Extract(0);
    QVERIFY(OpenDetail([&](CViewDataBase& w) {
      QCOMPARE(w.windowTitle(), QStringLiteral("差異明細（パターン１）"));
      // Pattern 1 gives each pair two rows, one for A and one for B, so the two report lines make
      // four rows. The record k3 has no partner and leaves the items of its B row empty.
      QCOMPARE(w.DataRows(), 4);
      QCOMPARE(Row(w, 1), (QStringList{QStringLiteral("a.csv:(00000002)"), QStringLiteral("k2"), QStringLiteral("2")}));
      QCOMPARE(Row(w, 2), (QStringList{QStringLiteral("b.csv:(00000002)"), QStringLiteral("k2"), QStringLiteral("9")}));
      QCOMPARE(Row(w, 3), (QStringList{QStringLiteral("a.csv:(00000003)"), QStringLiteral("k3"), QStringLiteral("3")}));
      QCOMPARE(Row(w, 4), (QStringList{QStringLiteral("b.csv:(なし)"), QString(), QString()}));
    }));
    // The record-count fields are written again when pattern 1 closes.
    QCOMPARE(frame->Bar()->Field(ctl::RecordsA)->text(), QStringLiteral("3"));

    Extract(1);
    app->options.VIEWDLG = 1;
    QVERIFY(OpenDetail([&](CViewDataBase& w) {
      QCOMPARE(w.windowTitle(), QStringLiteral("差異明細（パターン２）"));
      // Pattern 2 puts a pair on a single row, so two report lines make two rows.
      QCOMPARE(w.DataRows(), 2);
      QCOMPARE(w.Grid().CornerText(), QStringLiteral("b.csv->a.csv"));
      // The base file comes first, so in this direction the B column stands before the A column of
      // each item.
      QCOMPARE(Row(w, 0), (QStringList{QStringLiteral("b.csv->a.csv"), QStringLiteral("キー.1"),
                                       QStringLiteral("項目.1(B)"), QStringLiteral("項目.1(A)")}));
      QCOMPARE(Row(w, 1), (QStringList{QStringLiteral("00000002->00000002"), QStringLiteral("k2"), QStringLiteral("9"),
                                       QStringLiteral("2")}));
      QCOMPARE(Row(w, 2),
               (QStringList{QStringLiteral("00000003->なし"), QStringLiteral("k4"), QStringLiteral("4"), QString()}));
      QVERIFY(Red(w, 2, 2) && Red(w, 2, 3));  // against the missing record
      Screenshot(&w, QStringLiteral("detail-pattern2-small"));
    }));

    // Typed lines count like report lines; numbers out of range give "なし".
    frame->View()->setPlainText(
        QStringLiteral("一致(00000001):(00000003)\n差異(00000000):(00000099) x\n# 差異(00000001)\n"));
    // The typed lines are read with A as the base again. A has three records, so both 0 and 99 lie
    // outside the files, while the agreement line is paired like a difference.
    frame->Bar()->Direction()->setCurrentIndex(0);
    app->options.VIEWDLG = 0;
    QVERIFY(OpenDetail([&](CViewDataBase& w) {
      QCOMPARE(Cell(w, 1, 0), QStringLiteral("a.csv:(00000001)"));
      QCOMPARE(Cell(w, 2, 0), QStringLiteral("b.csv:(00000003)"));
      QCOMPARE(Cell(w, 3, 0), QStringLiteral("a.csv:(なし)"));
      QCOMPARE(Cell(w, 4, 0), QStringLiteral("b.csv:(なし)"));
    }));
    // Nothing opens for both directions, a text without report lines, or VIEWDLG 2.
    frame->Bar()->Direction()->setCurrentIndex(2);
    // The empty callback is passed only to learn whether a window opened.
    QVERIFY(!OpenDetail([](CViewDataBase&) {}));
    frame->Bar()->Direction()->setCurrentIndex(0);
    app->options.VIEWDLG = 2;
    QVERIFY(!OpenDetail([](CViewDataBase&) {}));
    app->options.VIEWDLG = 0;
    frame->View()->setPlainText(QStringLiteral("nothing here\n"));
    QVERIFY(!OpenDetail([](CViewDataBase&) {}));
    // The refusals above are silent: no error message accompanies them.
    QVERIFY(messages.errors.isEmpty());
  }

  void patternOneMarksFoldingLetterCaseAndHidesEqualItems() {
    // The markers go before and after each item that counts as different.
    app->options.VIEW2ADD1 = "<";
    app->options.VIEW2ADD2 = ">";
    LoadPair("k,1,abc,漢,x\r\nm,2,s,t,u\r\n", "k,1,ABC,字,\r\nm,2,s,t,v\r\n");
    app->options.KEYCOL = "1,2";
    app->options.DATACOL = "3,4,5";
    Extract(0);
    QVERIFY(OpenDetail([&](CViewDataBase& w) {
      QCOMPARE(w.DataRows(), 4);
      QVERIFY(w.height() >= 3 * 150);  // four data rows: three times as high
      QCOMPARE(Row(w, 1), (QStringList{QStringLiteral("a.csv:(00000001)"), QStringLiteral("k"), QStringLiteral("1"),
                                       QStringLiteral("abc"), QStringLiteral("<漢>"), QStringLiteral("<x>")}));
      // An empty item that differs from x still gets its markers, here round nothing, so the
      // difference can be seen.
      QCOMPARE(Row(w, 2), (QStringList{QStringLiteral("b.csv:(00000001)"), QStringLiteral("k"), QStringLiteral("1"),
                                       QStringLiteral("ABC"), QStringLiteral("<字>"), QStringLiteral("<>")}));
      // abc and ABC differ only in case and stay unmarked in this pattern. The other two compared
      // items are red on both rows of the pair.
      QVERIFY(!Red(w, 1, 3) && Red(w, 1, 4) && Red(w, 2, 4) && Red(w, 2, 5));
      // The second pair is green, row titles included.
      for (int c = 0; c <= 5; ++c) QCOMPARE(w.Grid().Model().Background(3, c), QColor(128, 255, 160));
      QVERIFY(!w.Grid().Model().Background(1, 1).isValid());

      // Only differences: equal compare items go, key items stay; twice restores.
      w.Action(detail_cmd::DifferencesOnly)->trigger();
      QVERIFY(w.Action(detail_cmd::DifferencesOnly)->isChecked());
      // Equal items are blanked in place. The columns remain, so each difference still stands
      // under its title.
      QCOMPARE(Row(w, 1), (QStringList{QStringLiteral("a.csv:(00000001)"), QStringLiteral("k"), QStringLiteral("1"),
                                       QString(), QStringLiteral("<漢>"), QStringLiteral("<x>")}));
      // Row 4 is B's half of the second pair: s and t are equal and vanish, v differs from u and
      // stays.
      QCOMPARE(Row(w, 4).mid(1),
               (QStringList{QStringLiteral("m"), QStringLiteral("2"), QString(), QString(), QStringLiteral("<v>")}));
      w.Action(detail_cmd::DifferencesOnly)->trigger();
      QCOMPARE(Cell(w, 1, 3), QStringLiteral("abc"));

      // Titles from the base file's first record, in its column order.
      w.Action(detail_cmd::TitleRow)->trigger();
      QCOMPARE(Row(w, 0).mid(1), (QStringList{QStringLiteral("k"), QStringLiteral("1"), QStringLiteral("abc"),
                                              QStringLiteral("漢"), QStringLiteral("x")}));
      w.Action(detail_cmd::TitleRow)->trigger();
      QCOMPARE(Row(w, 0).mid(1),
               (QStringList{QStringLiteral("キー.1"), QStringLiteral("キー.2"), QStringLiteral("項目.1"),
                            QStringLiteral("項目.2"), QStringLiteral("項目.3")}));
      // The third use leaves the choice on, while the title row was switched twice and is off
      // again. That is why VIEW2DISP ends as 1 and VIEW2TITLE as 0.
      w.Action(detail_cmd::DifferencesOnly)->trigger();
      Screenshot(&w, QStringLiteral("detail-pattern1"));
      w.Grid().SelectAllCells();
      w.Action(detail_cmd::Copy)->trigger();
      // Selecting all takes neither the title row nor the row titles, so the copy starts with the
      // key k. The blanked item leaves an empty field between two tabs.
      QVERIFY(QApplication::clipboard()->text().startsWith(QStringLiteral("k\t1\t\t<漢>\t<x>\n")));
    }));
    // The display choices are kept for the next window.
    QCOMPARE(app->options.VIEW2DISP, 1);
    QCOMPARE(app->options.VIEW2TITLE, 0);
  }

  void patternTwoMarksExactlyAndShowsEveryItemInAllColumns() {
    app->options.VIEWDLG = 1;
    // Only the marker before an item is set here, so *abc has nothing after it.
    app->options.VIEW2ADD1 = "*";
    LoadPair("k,abc,\r\nm,1,2\r\n", "k,ABC,\r\nm,1,3\r\n");
    app->options.KEYCOL = "1";
    app->options.DATACOL = "2,3";
    Extract(0);
    QVERIFY(OpenDetail([&](CViewDataBase& w) {
      QCOMPARE(w.DataRows(), 2);
      // This pattern compares exactly, so abc and ABC are different. The empty third items are
      // equal and take no marker.
      QCOMPARE(Row(w, 1), (QStringList{QStringLiteral("00000001->00000001"), QStringLiteral("k"),
                                       QStringLiteral("*abc"), QStringLiteral("*ABC"), QString(), QString()}));
      QVERIFY(Red(w, 1, 2) && Red(w, 1, 3) && !Red(w, 1, 4));
      QCOMPARE(w.Grid().Model().Background(1, 1), QColor(255, 255, 0));
      QCOMPARE(w.Grid().Model().Background(0, 4), QColor(128, 255, 160));  // the second compared item
      // A data row: the key on its colour, the second compared pair on the alternate one.
      for (const int c : {4, 5}) QCOMPARE(w.Grid().Model().Background(1, c), QColor(128, 255, 160));
      for (const int c : {0, 2, 3}) QVERIFY(!w.Grid().Model().Background(1, c).isValid());
      // Markers edited here: Cancel keeps them, OK takes the new ones; both rebuild.
      dialogs.modal = [](QDialog& d) {
        auto& m = dynamic_cast<CView2AddInf&>(d);
        QCOMPARE(m.windowTitle(), QStringLiteral("差異項目の付与文字"));
        Screenshot(&m, QStringLiteral("markers"));
        m.BeforeEdit()->setText(QStringLiteral("["));
        m.AfterEdit()->setText(QStringLiteral("]"));
        m.reject();
      };
      // The edits were made before the reject, so this shows that typed markers alone change
      // nothing.
      w.Action(detail_cmd::Markers)->trigger();
      QCOMPARE(Cell(w, 1, 2), QStringLiteral("*abc"));
      dialogs.modal = [](QDialog& d) {
        auto& m = dynamic_cast<CView2AddInf&>(d);
        m.BeforeEdit()->setText(QStringLiteral("["));
        m.AfterEdit()->setText(QStringLiteral("]"));
        m.accept();
      };
      w.Action(detail_cmd::Markers)->trigger();
      QCOMPARE(Cell(w, 1, 2), QStringLiteral("[abc]"));
      // In the second record 1 is equal on both sides and stays bare, while 2 against 3 takes the
      // new markers.
      QCOMPARE(Row(w, 2).mid(2),
               (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("[2]"), QStringLiteral("[3]")}));
    }));
    // The markers reach the next window, here in all-columns mode with titles.
    app->options.VIEW2TITLE = 1;
    // B has a fourth column that A lacks, so the titles and colours beyond A's width can be
    // checked.
    LoadPair("t1,t2,t3\r\nk,1,x\r\n", "t1,t2,t3,t4\r\nk,1,y,z\r\n");
    app->options.KEYCOL = app->options.DATACOL = Sjis("全項目");
    // Whole records as keys never pair differing records; the user types the pair.
    frame->View()->setPlainText(QStringLiteral("差異(00000002):(00000002)\n"));
    QVERIFY(OpenDetail([&](CViewDataBase& w) {
      // The wider file has four columns and each is shown for both files, which makes eight.
      QCOMPARE(w.DataColumns(), 8);
      QCOMPARE(Row(w, 0),
               (QStringList{QStringLiteral("a.csv->b.csv"), QStringLiteral("t1(A)"), QStringLiteral("t1(B)"),
                            QStringLiteral("t2(A)"), QStringLiteral("t2(B)"), QStringLiteral("t3(A)"),
                            QStringLiteral("t3(B)"), QStringLiteral("項目なし(A)"), QStringLiteral("t4(B)")}));
      // Every value between the markers, equal ones too; nothing red.
      QCOMPARE(Row(w, 1).mid(1, 6), (QStringList{QStringLiteral("[k]"), QStringLiteral("[k]"), QStringLiteral("[1]"),
                                                 QStringLiteral("[1]"), QStringLiteral("[x]"), QStringLiteral("[y]")}));
      for (int c = 1; c <= 8; ++c) QVERIFY(!Red(w, 1, c));
      // Every other item pair on the alternate colour, as far as the base has items.
      for (int c = 1; c <= 8; ++c) QCOMPARE(w.Grid().Model().Background(1, c).isValid(), c == 3 || c == 4);
      QVERIFY(Row(w, 1).mid(7).join(QString()).isEmpty());
      Screenshot(&w, QStringLiteral("detail-pattern2"));
    }));
  }

  void samplePairSideBySide() {
    // QFile::copy does not overwrite an existing file, so any earlier copy has to go first.
    QFile::remove(Path("a.csv"));
    QFile::copy(QStringLiteral(TABULON_SAMPLES "/a.csv"), Path("a.csv"));
    QFile::remove(Path("b.csv"));
    QFile::copy(QStringLiteral(TABULON_SAMPLES "/b.csv"), Path("b.csv"));
    // One answer for each dropped name, in the order of the names.
    dialogs.dropAnswers = {DropOptDlg::kFileA, DropOptDlg::kFileB};
    frame->DropFiles({Path("a.csv"), Path("b.csv")});
    app->options.KEYCOL = "1";
    app->options.DATACOL = "2,3,4,5";
    app->options.VIEW2TITLE = 1;
    app->options.VIEWDLG = 1;
    Extract(0);
    QVERIFY(OpenDetail([&](CViewDataBase& w) {
      QCOMPARE(Row(w, 0).mid(1, 3),
               (QStringList{QStringLiteral("コード"), QStringLiteral("品名(A)"), QStringLiteral("品名(B)")}));
      // K002: 数量 20 against 25, the only differing item of that pair.
      const int k002 = Row(w, 1).at(1) == QStringLiteral("K002") ? 1 : 2;
      // The key takes column 1 and the name columns 2 and 3, so the quantity is in column 4 for A
      // and column 5 for B.
      QCOMPARE(Cell(w, k002, 4), QStringLiteral("20"));
      QCOMPARE(Cell(w, k002, 5), QStringLiteral("25"));
      QVERIFY(Red(w, k002, 4) && Red(w, k002, 5) && !Red(w, k002, 2));
      w.resize(750, 200);
      Screenshot(&w, QStringLiteral("detail-pattern2-sample"));
    }));
  }

  void sharedKeysShowInTheStatusBar() {
    // Both records of A have the key k1, so the message counts 2 and gives k1 as its example. B
    // has a single record and is not mentioned.
    LoadPair("k1,1\r\nk1,2\r\n", "k1,1\r\n");
    app->options.KEYCOL = "1";
    app->options.DATACOL = "2";
    Extract(0);
    QCOMPARE(frame->statusBar()->currentMessage(),
             QStringLiteral("ファイル(a.csv)の 2 件のレコードは、キーがほかのレコードと重複しています（例: [k1]）。"));
  }

  void rowLimitShowsItsMessage() {
    std::string a, b;
    // All six pairs differ. That makes twelve rows in pattern 1 and six in pattern 2.
    for (int i = 1; i <= 6; ++i) {
      a += "k" + std::to_string(i) + ",1\r\n";
      b += "k" + std::to_string(i) + ",2\r\n";
    }
    LoadPair(a, b);
    app->options.KEYCOL = "1";
    app->options.DATACOL = "2";
    Extract(0);
    // The message belongs to rows left out, not to reaching the limit: twelve rows with a limit of
    // 12 pass silently, and a limit of 10 is reported. EDITNUM -1 sets no limit.
    const struct {
      int viewdlg, editnum, rows;
      bool message;
    } cases[] = {{0, 10, 10, true}, {0, 12, 12, false}, {0, -1, 12, false}, {1, 5, 5, true}, {1, 6, 6, false}};
    for (const auto& c : cases) {
      messages.errors.clear();
      app->options.VIEWDLG = c.viewdlg;
      app->options.EDITNUM = c.editnum;
      QVERIFY(OpenDetail([&](CViewDataBase& w) { QCOMPARE(w.DataRows(), c.rows); }));
      QCOMPARE(messages.errors,
               c.message
                   ? QStringList{QStringLiteral("最大表示行数を超えました。最初の%1件を表示します").arg(c.editnum)}
                   : QStringList{});
    }
  }

  void exportWritesTextAndWorkbookAsShown() {
    LoadPair("k1,a;b,x\r\nk2,漢字,y\r\nk3,q,z\r\n", "k1,A;B,x\r\nk2,漢,y\r\nk3,r,z\r\n");
    app->options.KEYCOL = "1";
    app->options.DATACOL = "2,3";
    Extract(0);
    for (int viewdlg : {0, 1}) {
      app->options.VIEWDLG = viewdlg;
      QVERIFY(OpenDetail([&](CViewDataBase& w) {
        w.Grid().SetItemText(0, 1, Sjis("キー,\"1\""));  // a separator and quotes go out as they are
        const QString csv = Path(QStringLiteral("out%1.csv").arg(viewdlg));
        const QString tab = Path(QStringLiteral("out%1.txt").arg(viewdlg));
        // The odd name shows that the format follows the choice's second value, not the extension:
        // 0 is comma, 1 is tab and 2 is the workbook.
        const QString book = Path(QStringLiteral("out%1.csv.xlsx").arg(viewdlg));
        dialogs.exportChoice = IDetailDialogs::ExportChoice{csv, 0};
        w.Action(detail_cmd::Export)->trigger();
        dialogs.exportChoice = IDetailDialogs::ExportChoice{tab, 1};
        w.Action(detail_cmd::Export)->trigger();
        dialogs.exportChoice = IDetailDialogs::ExportChoice{book, 2};
        w.Action(detail_cmd::Export)->trigger();
        // The three pairs are six rows in pattern 1 and three in pattern 2. The title row is
        // written but not counted in the message.
        const int rows = viewdlg == 0 ? 6 : 3;
        // Messages pile up over both rounds, so only the last three are compared.
        QCOMPARE(messages.infos.mid(messages.infos.size() - 3),
                 (QStringList{QStringLiteral("%1にＣＳＶ形式で%2件保存しました。").arg(csv).arg(rows),
                              QStringLiteral("%1にＴＡＢ形式で%2件保存しました。").arg(tab).arg(rows),
                              QStringLiteral("%1にＥＸＣＥＬ形式で%2件保存しました。").arg(book).arg(rows)}));
        if (viewdlg == 0) {
          QCOMPARE(ReadAll(csv), QStringLiteral(",キー,\"1\",項目.1,項目.2\r\n"
                                                "a.csv:(00000001),k1,a;b,x\r\n"
                                                "b.csv:(00000001),k1,A;B,x\r\n"
                                                "a.csv:(00000002),k2,漢字,y\r\n"
                                                "b.csv:(00000002),k2,漢,y\r\n"
                                                "a.csv:(00000003),k3,q,z\r\n"
                                                "b.csv:(00000003),k3,r,z\r\n"));
          // One title row and six data rows, each ended by \r\n.
          QCOMPARE(ReadAll(tab).count(QStringLiteral("\r\n")), 7);
          const std::map<QString, BookCell> cells = ReadWorkbook(book);
          QCOMPARE(cells.at(QStringLiteral("B1")).fill, QStringLiteral("FFFFFF00"));  // the title row
          QCOMPARE(cells.at(QStringLiteral("B1")).text, QStringLiteral("キー,\"1\""));
          QCOMPARE(cells.at(QStringLiteral("B2")).text, QStringLiteral("k1"));
          QVERIFY(cells.at(QStringLiteral("B2")).font.isEmpty());  // the same key on both rows
          QCOMPARE(cells.at(QStringLiteral("C3")).text, QStringLiteral("A;B"));
          QVERIFY(cells.at(QStringLiteral("C3")).font.isEmpty());  // a;b against A;B: case only
          // C4 is grid row 3, column 2: the A half of the second pair, where 漢字 stands against 漢.
          QCOMPARE(cells.at(QStringLiteral("C4")).font, QStringLiteral("FFFF0000"));
          QCOMPARE(cells.at(QStringLiteral("C4")).fill, QStringLiteral("FF00FF00"));  // the second pair
          QCOMPARE(cells.at(QStringLiteral("A5")).fill, QStringLiteral("FF00FF00"));
          // D5 holds y, which is equal in both files, so it has the pair's fill but no red text.
          QVERIFY(cells.at(QStringLiteral("D5")).font.isEmpty());
        } else {
          QCOMPARE(ReadAll(tab),
                   QStringLiteral("a.csv->b.csv\tキー,\"1\"\t項目.1(A)\t項目.1(B)\t項目.2(A)\t項目.2(B)\r\n"
                                  "00000001->00000001\tk1\ta;b\tA;B\tx\tx\r\n"
                                  "00000002->00000002\tk2\t漢字\t漢\ty\ty\r\n"
                                  "00000003->00000003\tk3\tq\tr\tz\tz\r\n"));
          const std::map<QString, BookCell> cells = ReadWorkbook(book);
          QCOMPARE(cells.at(QStringLiteral("C2")).text, QStringLiteral("a;b"));
          QCOMPARE(cells.at(QStringLiteral("C2")).font, QStringLiteral("FFFF0000"));  // exact comparison
          QCOMPARE(cells.at(QStringLiteral("B2")).fill, QStringLiteral("FFFFFF00"));  // a key column
          QCOMPARE(cells.at(QStringLiteral("E1")).fill, QStringLiteral("FF00FF00"));  // the second item's title
          QVERIFY(cells.at(QStringLiteral("A2")).fill.isEmpty());
        }
        // A file that cannot be written: the message, and no file under the name.
        messages.errors.clear();
        const QString bad = Path(QStringLiteral("missing/out.csv"));
        // The folder named in the path does not exist. The text and the workbook export must give
        // the same message for it.
        for (int format : {0, 2}) {
          dialogs.exportChoice = IDetailDialogs::ExportChoice{bad, format};
          w.Action(detail_cmd::Export)->trigger();
        }
        QCOMPARE(messages.errors, QStringList(2, QStringLiteral("%1 ファイルに書き込み出来ません。").arg(bad)));
        QVERIFY(!QFile::exists(bad));
        // The workbook export's progress window is up from the start; its cancel
        // (asked and answered yes) leaves no file and says nothing more.
        const QString stopped = Path(QStringLiteral("stopped.xlsx"));
        bool windowShown = false;
        // Queued before the export starts, since the command returns only when the export is over.
        // It fires once the export lets events through.
        QTimer::singleShot(0, &w, [&] {
          auto* progress = w.findChild<CMsgDlg*>();
          windowShown = progress && progress->isVisible();
          if (progress) progress->AskCancel();
        });
        messages.answers = {true};
        // The counts are taken beforehand, so a success or error message after the cancel would
        // show up as a change.
        const int infos = messages.infos.size(), errors = messages.errors.size();
        dialogs.exportChoice = IDetailDialogs::ExportChoice{stopped, 2};
        w.Action(detail_cmd::Export)->trigger();
        QVERIFY(windowShown);
        QVERIFY(!QFile::exists(stopped));
        QCOMPARE(messages.infos.size(), infos);
        QCOMPARE(messages.errors.size(), errors);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        // The choice would otherwise still be in force when the next window is opened.
        dialogs.exportChoice.reset();
      }));
    }
  }

  // An export stopped part way (the progress window's cancel) leaves nothing: no
  // new file, an old file as it was, no temporary file beside it or in TMPDIR.
  void stoppedExportsLeaveNothingBehind() {
    CGridModel grid;
    QVERIFY(grid.SetSize(5000, 3));
    for (int r = 0; r < 5000; ++r)
      for (int c = 0; c < 3; ++c) grid.SetText(r, c, Sjis("髙橋") + std::to_string(r * 3 + c));
    QDir folder(Path(QStringLiteral("stopped")));
    QVERIFY(QDir().mkpath(folder.path()) && QDir().mkpath(folder.filePath(QStringLiteral("tmp"))));
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    // TMPDIR points to an empty folder of the test's own, so a temporary file left there by an
    // export would show up in its listing.
    qputenv("TMPDIR", folder.filePath(QStringLiteral("tmp")).toLocal8Bit());
    for (int format : {0, 1, 2}) {
      for (const bool existed : {false, true}) {
        const QString target = folder.filePath(QStringLiteral("out%1.dat").arg(format));
        QFile::remove(target);
        if (existed) std::ofstream(target.toStdString(), std::ios::binary) << "old";
        int calls = 0;
        std::int64_t lastDone = -1, lastAll = -1;
        bool forward = true;  // progress goes forward, within all
        // Lets two calls pass and refuses the third. The count of exactly 3 below then shows that
        // the export asks no more once it has been refused.
        const ExportProgress going = [&](std::int64_t done, std::int64_t all) {
          forward = forward && done >= lastDone && done <= all;
          lastDone = done;
          lastAll = all;
          return ++calls < 3;
        };
        const bool written = format == 2 ? ExportWorkbook(grid, target.toStdString(), 2, {}, going).written
                                         : ExportText(grid, target.toStdString(), format == 0 ? ',' : '\t', going);
        QVERIFY(!written);
        QVERIFY(forward);
        QCOMPARE(calls, 3);
        QCOMPARE(lastAll, 5000);
        // After the stop the target exists only if it did before, and in that case it must still
        // read "old".
        QCOMPARE(QFile::exists(target), existed);
        if (existed) QCOMPARE(ReadAll(target), QStringLiteral("old"));
        // Hidden files are listed too, because a temporary file may well have a name beginning
        // with a dot.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden),
                 existed ? QStringList{QFileInfo(target).fileName()} : QStringList());
        QVERIFY(QDir(folder.filePath(QStringLiteral("tmp"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QFile::remove(target);
      }
    }
    // Let to run on, the same calls end in a whole file, the workbook's packing
    // with the progress still asked (the window keeps answering).
    int calls = 0;
    const ExportProgress on = [&](std::int64_t, std::int64_t) { return ++calls > 0; };
    const QString book = folder.filePath(QStringLiteral("whole.xlsx"));
    QVERIFY(ExportWorkbook(grid, book.toStdString(), 2, {}, on).written);
    // 5000 / 512 is 9 in integer arithmetic, so at least ten calls are required: one or two for
    // the whole export would not keep the window answering.
    QVERIFY(calls > 5000 / 512);
    // C5000 is grid row 4999, column 2, and 4999 * 3 + 2 is 14999. It is the grid's last cell, so
    // the file is complete.
    QCOMPARE(ReadWorkbook(book).at(QStringLiteral("C5000")).text, QStringLiteral("髙橋14999"));
    QVERIFY(QDir(folder.filePath(QStringLiteral("tmp"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // A variable that was unset reads as a null array and must be unset again. Putting back an
    // empty value would leave it defined.
    if (tmpBefore.isNull())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", tmpBefore);
  }

  void exportsGoThroughLinksNodesAndAFullDisk() {
    // A grid of texts that do not compress much, larger than the small disk below.
    CGridModel grid;
    // Some 20,000 numbers of up to 20 digits come to roughly 400 KB. Random digits pack to a
    // little under half of that, so even the workbook exceeds the 64 KB disk.
    QVERIFY(grid.SetSize(4001, 5));
    std::mt19937_64 rng(3);
    for (int r = 0; r < 4001; ++r)
      for (int c = 0; c < 5; ++c) grid.SetText(r, c, std::to_string(rng()));
    const auto exportAs = [&](int format, const QString& path) {
      const std::string p = path.toStdString();
      return format == 2 ? ExportWorkbook(grid, p, 2).written : ExportText(grid, p, format == 0 ? ',' : '\t');
    };
    const auto bytesOf = [](const QString& path) {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };
    for (int format : {0, 1, 2}) {
      // Through a link: its target gets the export, the link stays a link.
      const QString target = Path(QStringLiteral("target%1").arg(format));
      const QString link = Path(QStringLiteral("link%1").arg(format));
      Write(target, "old");
      QVERIFY(QFile::link(target, link));
      QVERIFY(exportAs(format, link));
      // An export that replaced the name with a new file would turn the link into a plain file and
      // leave the target as "old".
      QVERIFY(QFileInfo(link).isSymLink());
      QVERIFY(bytesOf(target).size() > 100000);
    }
    // What follows creates device nodes and mounts a file system. Without root the test stops
    // here, after the part about links.
    if (::geteuid() != 0) QSKIP("device nodes and a small file system need root");
    for (int format : {0, 1, 2}) {
      // Device nodes made here: a null one is written into and stays a node; a full one fails.
      for (const auto& [name, minor, ok] : {std::tuple{"null", 3, true}, std::tuple{"full", 7, false}}) {
        // The device numbers are those of Linux: major 1 with minor 3 is the null device and minor
        // 7 the full one, where each write fails for lack of space.
        const QString node = Path(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(format));
        QCOMPARE(::mknod(node.toLocal8Bit().constData(), S_IFCHR | 0666, makedev(1, minor)), 0);
        QCOMPARE(exportAs(format, node), ok);
        struct stat st {};
        QCOMPARE(::stat(node.toLocal8Bit().constData(), &st), 0);
        // The node must still be a character device afterwards. Renaming a finished temporary file
        // over it would have made it a regular file.
        QVERIFY(S_ISCHR(st.st_mode));
      }
    }
    // A full disk: the export fails and the earlier file stays as it was, with no
    // temporary file beside it.
    const QString small = Path(QStringLiteral("small"));
    QVERIFY(QDir().mkpath(small));
    // The mount can be refused even to root, for instance in a container, so that counts as a skip
    // and not as a failure.
    if (::mount("tabulon-test", small.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0)
      QSKIP("tmpfs cannot be mounted here");
    const QString kept = small + QStringLiteral("/out");
    Write(kept, "earlier");
    for (int format : {0, 1, 2}) {
      // The disk fills up before the export is complete. The old file can keep its text only if it
      // is not overwritten until the new content is whole.
      QVERIFY(!exportAs(format, kept));
      QCOMPARE(bytesOf(kept), QByteArray("earlier"));
      QCOMPARE(QDir(small).entryList(QDir::Files), QStringList{QStringLiteral("out")});
    }
    ::umount(small.toLocal8Bit().constData());
  }

  void namesWithSecondCodesShowAndExportAsThemselves() {
    // 髙橋 and 山﨑 as files written on another system hold them: NEC-selected codes.
    const std::string takahashi = "\xEE\xE0\x8B\xB4", yamasaki = "\x8E\x52\xED\x95";
    CGridModel grid;
    QVERIFY(grid.SetSize(2, 2));
    grid.SetText(1, 0, takahashi);
    grid.SetText(1, 1, yamasaki);
    QCOMPARE(grid.data(grid.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("髙橋"));
    QCOMPARE(grid.data(grid.index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("山﨑"));
    const QString book = Path(QStringLiteral("names.xlsx"));
    QVERIFY(ExportWorkbook(grid, book.toStdString(), 2).written);
    const std::map<QString, BookCell> cells = ReadWorkbook(book);
    // Grid row 1 is sheet row 2, and this grid has no title column, so its first column is A.
    QCOMPARE(cells.at(QStringLiteral("A2")).text, QStringLiteral("髙橋"));
    QCOMPARE(cells.at(QStringLiteral("B2")).text, QStringLiteral("山﨑"));
    // A text export keeps the bytes the data had.
    const QString csv = Path(QStringLiteral("names.csv"));
    QVERIFY(ExportText(grid, csv.toStdString(), ','));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The comparison is on raw bytes. Decoding and encoding again could replace these codes by
    // others for the same characters, and the text would look right all the same.
    QVERIFY(file.readAll().contains(QByteArray::fromStdString(takahashi + "," + yamasaki)));
  }

  void workbookBeyondTheSheetLimitsSaysWhatWasLeftOut() {
    CGridModel grid;
    // A sheet has 16,384 columns at most, so 16,390 leaves out 6.
    QVERIFY(grid.SetSize(5, 16390));
    for (int c = 0; c < 16390; ++c) grid.SetText(1, c, "v" + std::to_string(c));
    const QString book = Path(QStringLiteral("wide.xlsx"));
    WorkbookResult wide = ExportWorkbook(grid, book.toStdString(), 2);
    QVERIFY(wide.written);
    QCOMPARE(wide.columnsLeftOut, std::int64_t{6});
    QCOMPARE(wide.rowsLeftOut, std::int64_t{0});
    const std::map<QString, BookCell> cells = ReadWorkbook(book);
    // XFD is column 16,384, which is index 16383 when counted from 0.
    QCOMPARE(cells.at(QStringLiteral("XFD2")).text, QStringLiteral("v16383"));  // the last column a sheet has
    // Lower limits make the row case cheap to test: five rows against a limit of three leave out
    // two.
    WorkbookResult tall = ExportWorkbook(grid, book.toStdString(), 2, WorkbookLimits{3, 16384});
    QCOMPARE(tall.rowsLeftOut, std::int64_t{2});
    // The first number is rows and the second columns, and each gets a line of its own.
    QCOMPARE(FromSjis(LeftOutText(2, 6)),
             QStringLiteral("\nワークシートの上限(1,048,576行)を超えた2行は出力していません。"
                            "\nワークシートの上限(16,384列)を超えた6列は出力していません。"));
  }
};

QTEST_MAIN(GridWindowsTest)
#include "grid_windows_test.moc"

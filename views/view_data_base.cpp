/*
 * Shows record pairs in a grid whose data rows are made on demand by the derived window's FillRow.
 * The derived constructor builds the menu, then Open sizes the grid, hooks up the row source and
 * has the titles and layout built. Menu commands come through OnCommand, which changes a display
 * choice and rebuilds as much as depends on it. Rows are laid out by m_layout, a snapshot of the
 * choices, so a change to markers or filtering shows only after BuildAll takes a new one. Export
 * reads the same grid model, so it writes what the window shows.
 */
#include "views/view_data_base.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <new>

#include "core/codec.h"
#include "core/data_file.h"
#include "core/normalise.h"
#include "core/sjis_text.h"
#include "core/str_format.h"
#include "views/grid_ctrl.h"
#include "views/grid_export.h"
#include "views/long_wait.h"
#include "views/japanese_font.h"
#include "views/qt_text.h"
#include "views/view2_add_inf.h"

namespace tabulon {

namespace {

// The window as first made; three times as high once it holds four data rows.
constexpr int kTemplateWidth = 720;
constexpr int kTemplateHeight = 190;

std::string S(const char* utf8) { return Sjis(utf8); }

}  // namespace

// The display choices start from the options, read through m_ctx, which is declared first and so
// is ready before them. The grid gets its size and rows only in Open, as those need the derived
// class's virtual methods.
CViewDataBase::CViewDataBase(DetailContext context, QWidget* parent)
    : QDialog(parent),
      m_ctx(std::move(context)),
      m_grid(new CGridCtrl(this)),
      m_title(m_ctx.options.VIEW2TITLE != 0),
      m_differencesOnly(m_ctx.options.VIEW2DISP != 0),
      m_before(m_ctx.options.VIEW2ADD1),
      m_after(m_ctx.options.VIEW2ADD2) {
  setWindowIcon(QApplication::windowIcon());
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_grid);
  m_grid->SetListMode(false);
  m_grid->SetWaits(&m_ctx.dialogs, &m_ctx.messages);
  m_grid->SetFixedRowSelection(false);
  m_grid->EnableTitleTips(true);
  m_grid->Model().SetDefaultBackground(detail_colour::kCellBackground);
  const QString family = PGothicFamily();
  QFont font = family.isEmpty() ? QFont() : QFont(family);
  font.setPointSize(10);
  m_grid->setFont(font);
  const DetailLayout columns = DetailLayout::FromOptions(m_ctx.options);
  m_allColumns = columns.allColumns;
  m_keys = columns.keys;
  m_compares = columns.compares;
  // The base file alone decides the grid's encoding; Own converts the program's words to match.
  m_grid->Model().SetUtf8(m_ctx.base.encoding == TextEncoding::Utf8);
  resize(kTemplateWidth, kTemplateHeight);
}

// Runs however the window was closed, so the choices are kept without any confirmation. The
// options object must outlive the window.
CViewDataBase::~CViewDataBase() {
  // The display choices are the next window's starting point.
  m_ctx.options.VIEW2TITLE = m_title ? 1 : 0;
  m_ctx.options.VIEW2DISP = m_differencesOnly ? 1 : 0;
  m_ctx.options.VIEW2ADD1 = m_before;
  m_ctx.options.VIEW2ADD2 = m_after;
}

// Each action is filed under its command id and sends that id to OnCommand. Must run before Open,
// because RefreshChecks uses the two checkable actions without testing that they exist.
void CViewDataBase::BuildMenu(const QString& titleRowText) {
  auto* bar = new QMenuBar(this);
  layout()->setMenuBar(bar);
  auto add = [this](QMenu* menu, int id, const QString& text, const QKeySequence& key = {}) {
    QAction* a = menu->addAction(text);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    m_actions[id] = a;
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return a;
  };
  QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
  add(file, detail_cmd::Export, QStringLiteral("差異をファイルに出力(&F)"));
  file->addSeparator();
  add(file, detail_cmd::Close, QStringLiteral("終了(&X)"));
  QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
  add(edit, detail_cmd::Copy, QStringLiteral("コピー(&C)"), QKeySequence::Copy);
  add(edit, detail_cmd::SelectAll, QStringLiteral("すべて選択(&A)"), QKeySequence::SelectAll);
  QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
  add(view, detail_cmd::Font, QStringLiteral("フォント(&F)"));
  view->addSeparator();
  add(view, detail_cmd::TitleRow, titleRowText)->setCheckable(true);
  add(view, detail_cmd::DifferencesOnly, QStringLiteral("差異データのみを表示する(&S)"))->setCheckable(true);
  add(view, detail_cmd::Markers, QStringLiteral("差異項目付与文字(&I)"));
}

// Sets the check marks from the flags, which are the truth. setChecked does not emit triggered, so
// this cannot start the command again.
void CViewDataBase::RefreshChecks() {
  m_actions[detail_cmd::TitleRow]->setChecked(m_title);
  m_actions[detail_cmd::DifferencesOnly]->setChecked(m_differencesOnly);
}

// Call once the derived object is complete: the sizes, titles and rows all come from its virtual
// methods.
bool CViewDataBase::Open() {
  m_columns = ColumnsFor();
  m_rows = RowsFor(m_ctx.pairs.Size());
  const std::int32_t limit = m_ctx.options.EDITNUM;
  // The limit counts grid rows, not pairs, and -1 means no limit. With a limit of 100 and two rows
  // a pair, 80 pairs ask for 160 rows and the first 50 pairs are shown. Any other negative limit
  // gives no data rows.
  if (limit != -1 && m_rows > limit) {
    m_ctx.messages.Error(StrFormatS(S("最大表示行数を超えました。最初の%d件を表示します"), limit));
    m_rows = std::max(0, limit);
  }
  m_grid->Model().SetRowSource([this](int row, CGridModel::SourcedRow& out) { FillRow(row, out); });
  // One more each way for the title row and the row-title column, both at index 0.
  const bool sized = m_grid->SetColumnCount(m_columns + 1) && m_grid->SetRowCount(m_rows + 1);
  if (!sized) {
    m_ctx.messages.Error(S("メモリが不足しています。"));
    return false;
  }
  m_grid->SetFixedRowCount(1);
  m_grid->SetFixedColumnCount(1);
  try {
    BuildAll();
  } catch (const std::bad_alloc&) {
    // Memory can still run out while titles and rows are made; a half-built grid is emptied before
    // the message.
    m_grid->DeleteAllItems();
    m_ctx.messages.Error(S("メモリが不足しています。"));
    return false;
  }
  // Filling in the titles is not to count as an edit by the user.
  m_grid->Model().ClearModified();
  if (m_rows >= 4) {
    // Three times 190 is 570, kept 60 below the screen's usable height: with 600 usable it becomes
    // 540. The result never drops under the template height.
    int height = kTemplateHeight * 3;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      height = std::min(height, screen->availableGeometry().height() - 60);
    resize(width(), std::max(height, kTemplateHeight));
  }
  RefreshChecks();
  return true;
}

// The layout must be taken before Refresh, since the rows made afterwards read m_layout and would
// otherwise follow the old choices. AutoSize comes last so that it measures the new texts.
void CViewDataBase::BuildAll() {
  BuildTitles();
  m_layout = Layout();
  m_grid->Model().Refresh();
  m_grid->AutoSize();
}

// Fields are normalised in file order and only then put into column order. An index outside the
// kept records, -1 included, gives an empty list, which callers use for a pair lacking one side.
std::vector<std::string> CViewDataBase::Items(const CDataFile& file, std::int32_t index, bool normalise) const {
  if (index < 0 || static_cast<std::size_t>(index) >= file.KeptCount()) return {};
  std::vector<std::string> fields = file.SplitRecord(file.Kept(static_cast<std::size_t>(index)), file.columnCount);
  if (normalise) {
    NormaliseFlags flags(m_ctx.options);
    flags.undouble = file.quoted;
    for (std::string& field : fields) NormaliseField(field, flags, m_ctx.dates);
  }
  return ApplyColumnOrder(file, fields);
}

std::string CViewDataBase::Own(const std::string& sjis) const {
  return m_grid->Model().Utf8() ? SjisToUtf8(sjis) : sjis;
}

// A base file with headers shows names whatever the title choice, so toggling the title row then
// changes no title.
bool CViewDataBase::ShowsNames() const { return m_title || m_ctx.base.header; }

// Without a header the first kept record stands in for the names, as written in the file; a file
// with no kept records gives no titles.
std::vector<std::string> CViewDataBase::Titles(const CDataFile& file) const {
  if (file.header) return ApplyColumnOrder(file, file.ColumnNames());
  if (file.KeptCount() == 0) return {};
  return Items(file, 0, false);
}

DetailLayout CViewDataBase::Layout() const {
  DetailLayout layout;
  layout.allColumns = m_allColumns;
  layout.keys = m_keys;
  layout.compares = m_compares;
  layout.before = m_before;
  layout.after = m_after;
  layout.differencesOnly = m_differencesOnly;
  layout.columns = m_columns;
  return layout;
}

std::string CViewDataBase::NameOf(const CDataFile& file) {
  // Blanks around the path are not part of it.
  const std::size_t start = file.path.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  // For " a.csv " start is 1 and the last non-blank is at 5, so 5 characters are taken: "a.csv".
  return NameForDisplay(file.path.substr(start, file.path.find_last_not_of(" \t") - start + 1));
}

// By default there is no progress window to offer.
std::unique_ptr<IProgressPort> IDetailDialogs::MakeProgress(QWidget*, IMessagePort&) { return nullptr; }

// A cancelled colour dialog returns an invalid colour, so callers must test isValid before using
// it.
QColor IDetailDialogs::ChooseColour(const QColor& current, QWidget* parent) {
  return QColorDialog::getColor(current, parent, QStringLiteral("色の設定"));
}

void CViewDataBase::ChooseFontAndColour() {
  // The toolkit's font dialog has no colour: it sits in a dialog of ours with a
  // colour choice beside it.
  QDialog box(this);
  box.setWindowTitle(QStringLiteral("フォント"));
  auto* fonts = new QFontDialog(m_grid->GridFont(), &box);
  // As a plain widget the font dialog sits inside the box instead of opening as a window; its own
  // buttons go because the box has OK and Cancel.
  fonts->setWindowFlags(Qt::Widget);
  fonts->setOptions(QFontDialog::NoButtons);
  fonts->setSizeGripEnabled(false);
  PreferJapaneseWriting(*fonts);
  // Set again after the writing system is chosen, so that the dialog opens on the grid's present
  // font.
  fonts->setCurrentFont(m_grid->GridFont());
  QColor colour = m_grid->Model().DefaultTextColour();
  auto* colourButton = new QPushButton(QStringLiteral("色(&C)..."), &box);
  auto* swatch = new QLabel(&box);
  swatch->setFixedSize(40, 20);
  swatch->setFrameShape(QFrame::Box);
  const auto showColour = [&] { swatch->setStyleSheet(QStringLiteral("background:%1").arg(colour.name())); };
  showColour();
  connect(colourButton, &QPushButton::clicked, &box, [&] {
    const QColor chosen = m_ctx.dialogs.ChooseColour(colour, &box);
    if (chosen.isValid()) colour = chosen;
    showColour();
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
  connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(new QLabel(QStringLiteral("文字の色"), &box));
  colourRow->addWidget(swatch);
  colourRow->addWidget(colourButton);
  colourRow->addStretch();
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(fonts);
  layout->addLayout(colourRow);
  layout->addWidget(buttons);
  // Until here only local values changed, so cancelling leaves the grid's font and colour alone.
  if (!m_ctx.dialogs.RunModal(box)) return;
  m_grid->SetGridFont(fonts->currentFont());
  m_grid->Model().SetDefaultTextColour(colour);
}

void CViewDataBase::OnCommand(int command) {
  switch (command) {
    case detail_cmd::Export:
      ExportToFile();
      break;
    case detail_cmd::Close:
      reject();
      break;
    case detail_cmd::Copy:
      m_grid->CopySelection();
      break;
    case detail_cmd::SelectAll:
      m_grid->SelectAllCells();
      break;
    case detail_cmd::Font:
      ChooseFontAndColour();
      break;
    case detail_cmd::TitleRow:
      m_title = !m_title;
      // The title choice is not part of the layout, so m_layout stays valid and only the titles
      // are made again.
      BuildTitles();
      m_grid->Model().Refresh();
      m_grid->AutoSize();
      RefreshChecks();
      break;
    case detail_cmd::DifferencesOnly:
      m_differencesOnly = !m_differencesOnly;
      BuildAll();
      RefreshChecks();
      break;
    case detail_cmd::Markers: {
      CView2AddInf dialog(m_before, m_after, this);
      if (m_ctx.dialogs.RunModal(dialog)) {
        m_before = dialog.Before();
        m_after = dialog.After();
      }
      // The markers are part of the layout, so new ones need a full rebuild to reach the rows.
      BuildAll();
      break;
    }
    default:
      break;
  }
}

// Each part starts with its own line break, ready to be appended to the success message. Rows 3
// and columns 0 give the row sentence alone.
std::string LeftOutText(std::int64_t rows, std::int64_t columns) {
  std::string text;
  if (rows > 0)
    text += StrFormatS(S("\nワークシートの上限(1,048,576行)を超えた%lld行は出力していません。"),
                       static_cast<long long>(rows));
  if (columns > 0)
    text += StrFormatS(S("\nワークシートの上限(16,384列)を超えた%lld列は出力していません。"),
                       static_cast<long long>(columns));
  return text;
}

void CViewDataBase::ExportToFile() {
  const QString saved = QDir::currentPath();
  const std::optional<IDetailDialogs::ExportChoice> choice = m_ctx.dialogs.ChooseExportFile(
      this, QStringLiteral("差異結果ファイル出力"),
      QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ(*.txt *.csv *.dat *.xls *.xlsx);;全てのﾌｧｲﾙ(*)"), QStringLiteral("ファイル形式"),
      {QStringLiteral("CSV形式"), QStringLiteral("TAB形式"), QStringLiteral("EXCEL形式")});
  // A file dialog can move the working directory; it is put back before the answer is looked at,
  // so cancelling restores it too.
  QDir::setCurrent(saved);
  if (!choice || choice->path.isEmpty()) return;
  const std::string path = ToNative(choice->path);
  const std::string shown = PathForDisplay(path);
  // The workbook takes long even when small (it is packed): its window comes at once.
  CLongWait wait(this, m_ctx.dialogs, m_ctx.messages, S("差異結果ファイル出力"), shown, S("ファイル出力中"),
                 choice->format == 2);
  const ExportProgress going = [&wait](std::int64_t done, std::int64_t all) { return wait.Going(done, all); };
  if (choice->format == 0 || choice->format == 1) {
    const bool ok = ExportText(m_grid->Model(), path, choice->format == 0 ? ',' : '\t', going);
    // Asked before ok, so that a cancelled export is not reported as a failed write.
    if (wait.Stopped()) return;  // nothing written, nothing to tell
    if (!ok) {
      m_ctx.messages.Error(StrFormatS(S("%s ファイルに書き込み出来ません。"), shown.c_str()));
      return;
    }
    // The count is the data rows shown, after the row limit and without the title row; it is not
    // the number of pairs.
    m_ctx.messages.Information(StrFormatS(
        choice->format == 0 ? S("%sにＣＳＶ形式で%d件保存しました。") : S("%sにＴＡＢ形式で%d件保存しました。"),
        shown.c_str(), m_rows));
    return;
  }
  const WorkbookResult result = ExportWorkbook(m_grid->Model(), path, Pattern(), {}, going);
  if (result.stopped) return;
  if (!result.written) {
    m_ctx.messages.Error(StrFormatS(S("%s ファイルに書き込み出来ません。"), shown.c_str()));
    return;
  }
  const std::string done = StrFormatS(S("%sにＥＸＣＥＬ形式で%d件保存しました。"), shown.c_str(), m_rows);
  // A workbook cut at the sheet's limits was still written, but is told as an error so that the
  // loss is noticed.
  const std::string leftOut = LeftOutText(result.rowsLeftOut, result.columnsLeftOut);
  if (leftOut.empty())
    m_ctx.messages.Information(done);
  else
    m_ctx.messages.Error(done + leftOut);
}

}  // namespace tabulon

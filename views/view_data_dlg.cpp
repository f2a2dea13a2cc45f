#include "views/view_data_dlg.h"

#include <QAction>
#include <QDir>
#include <QApplication>
#include <QDialogButtonBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <new>

#include "core/data_file.h"
#include "core/normalise.h"
#include "core/sjis_text.h"
#include "core/str_format.h"
#include "views/grid_ctrl.h"
#include "views/grid_export.h"
#include "views/japanese_font.h"
#include "views/qt_text.h"

namespace tabulon {

namespace {

const QColor kCellBackground(255, 255, 224);
const QColor kAlternate(128, 255, 160);
const QColor kKeyBackground(255, 255, 0);
const QColor kMarked(255, 0, 0);

// The window as first made; three times as high once it holds four data rows.
constexpr int kTemplateWidth = 720;
constexpr int kTemplateHeight = 190;

std::string S(const char* utf8) { return Sjis(utf8); }

}  // namespace

// ---- markers

CView2AddInf::CView2AddInf(const std::string& before, const std::string& after, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("差異項目の付与文字"));
  QFont font(PGothicFamily());
  font.setPointSize(9);  // the dialogs' own font
  setFont(font);
  auto* form = new QFormLayout;
  m_before = new QLineEdit(FromSjis(before), this);
  m_after = new QLineEdit(FromSjis(after), this);
  form->addRow(QStringLiteral("前に付与する文字"), m_before);
  form->addRow(QStringLiteral("後に付与する文字"), m_after);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

std::string CView2AddInf::Before() const { return ToSjisLossy(m_before->text()); }
std::string CView2AddInf::After() const { return ToSjisLossy(m_after->text()); }

// ---- common part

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
  m_grid->SetFixedRowSelection(false);
  m_grid->EnableTitleTips(true);
  m_grid->Model().SetDefaultBackground(kCellBackground);
  const QString family = PGothicFamily();
  QFont font = family.isEmpty() ? QFont() : QFont(family);
  font.setPointSize(10);
  m_grid->setFont(font);
  const std::string& keys = m_ctx.options.KEYCOL;
  if (keys == S("全項目")) {
    m_allColumns = true;
  } else {
    ParseNumberList(keys, m_keys);
    ParseNumberList(m_ctx.options.DATACOL, m_compares);
  }
  resize(kTemplateWidth, kTemplateHeight);
}

CViewDataBase::~CViewDataBase() {
  // The display choices are the next window's starting point.
  m_ctx.options.VIEW2TITLE = m_title ? 1 : 0;
  m_ctx.options.VIEW2DISP = m_differencesOnly ? 1 : 0;
  m_ctx.options.VIEW2ADD1 = m_before;
  m_ctx.options.VIEW2ADD2 = m_after;
}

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

void CViewDataBase::RefreshChecks() {
  m_actions[detail_cmd::TitleRow]->setChecked(m_title);
  m_actions[detail_cmd::DifferencesOnly]->setChecked(m_differencesOnly);
}

bool CViewDataBase::Open() {
  m_columns = ColumnsFor();
  m_rows = RowsFor(m_ctx.pairs.Size());
  const std::int32_t limit = m_ctx.options.EDITNUM;
  if (limit != -1 && m_rows > limit) {
    m_ctx.messages.Error(StrFormatS(S("最大表示行数を超えました。最初の%d件を表示します"), limit));
    m_rows = std::max(0, limit);
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool sized = m_grid->SetColumnCount(m_columns + 1) && m_grid->SetRowCount(m_rows + 1);
  if (!sized) {
    QApplication::restoreOverrideCursor();
    m_ctx.messages.Error(S("メモリが不足しています。"));
    return false;
  }
  m_grid->SetFixedRowCount(1);
  m_grid->SetFixedColumnCount(1);
  try {
    BuildAll();
  } catch (const std::bad_alloc&) {
    m_grid->DeleteAllItems();
    QApplication::restoreOverrideCursor();
    m_ctx.messages.Error(S("メモリが不足しています。"));
    return false;
  }
  m_grid->Model().ClearModified();
  QApplication::restoreOverrideCursor();
  if (m_rows >= 4) {
    int height = kTemplateHeight * 3;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      height = std::min(height, screen->availableGeometry().height() - 60);
    resize(width(), std::max(height, kTemplateHeight));
  }
  RefreshChecks();
  return true;
}

void CViewDataBase::BuildAll() {
  BuildTitles();
  BuildRows();
  m_grid->Model().Refresh();
  m_grid->AutoSize();
}

std::vector<std::string> CViewDataBase::Items(const CDataFile& file, std::int32_t index, bool normalise) const {
  if (index < 0 || static_cast<std::size_t>(index) >= file.KeptCount()) return {};
  const FieldNormaliser normaliser(m_ctx.options, m_ctx.dates);
  std::vector<std::string> fields;
  SplitFields(file.Kept(static_cast<std::size_t>(index)), file.columnCount, file.delimiter,
              normalise ? &normaliser : nullptr, fields);
  return ApplyColumnOrder(file, fields);
}

std::vector<std::string> CViewDataBase::Titles(const CDataFile& file) const {
  if (file.KeptCount() == 0) return {};
  return Items(file, 0, false);
}

const std::string& CViewDataBase::ItemAt(const std::vector<std::string>& items, std::int32_t number) {
  static const std::string empty;
  if (number < 1 || static_cast<std::size_t>(number) > items.size()) return empty;
  return items[static_cast<std::size_t>(number) - 1];
}

std::string CViewDataBase::NameOf(const CDataFile& file) {
  // Blanks around the path are not part of it.
  const std::size_t start = file.path.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  return NameForDisplay(file.path.substr(start, file.path.find_last_not_of(" \t") - start + 1));
}

QColor IDetailDialogs::ChooseColour(const QColor& current, QWidget* parent) {
  return QColorDialog::getColor(current, parent, QStringLiteral("色の設定"));
}

void CViewDataBase::ChooseFontAndColour() {
  // The toolkit's font dialog has no colour: it sits in a dialog of ours with a
  // colour choice beside it.
  QDialog box(this);
  box.setWindowTitle(QStringLiteral("フォント"));
  auto* fonts = new QFontDialog(m_grid->GridFont(), &box);
  fonts->setWindowFlags(Qt::Widget);
  fonts->setOptions(QFontDialog::NoButtons);
  fonts->setSizeGripEnabled(false);
  PreferJapaneseWriting(*fonts);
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
      BuildAll();
      break;
    }
    default:
      break;
  }
}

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
  QDir::setCurrent(saved);
  if (!choice || choice->path.isEmpty()) return;
  const std::string path = ToNative(choice->path);
  const std::string shown = PathForDisplay(path);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (choice->format == 0 || choice->format == 1) {
    const bool ok = ExportText(m_grid->Model(), path, choice->format == 0 ? ',' : '\t');
    QApplication::restoreOverrideCursor();
    if (!ok) {
      m_ctx.messages.Error(StrFormatS(S("%s ファイルに書き込み出来ません。"), shown.c_str()));
      return;
    }
    m_ctx.messages.Information(StrFormatS(
        choice->format == 0 ? S("%sにＣＳＶ形式で%d件保存しました。") : S("%sにＴＡＢ形式で%d件保存しました。"),
        shown.c_str(), m_rows));
    return;
  }
  const WorkbookResult result = ExportWorkbook(m_grid->Model(), path, Pattern());
  QApplication::restoreOverrideCursor();
  if (!result.written) {
    m_ctx.messages.Error(StrFormatS(S("%s ファイルに書き込み出来ません。"), shown.c_str()));
    return;
  }
  const std::string done = StrFormatS(S("%sにＥＸＣＥＬ形式で%d件保存しました。"), shown.c_str(), m_rows);
  const std::string leftOut = LeftOutText(result.rowsLeftOut, result.columnsLeftOut);
  if (leftOut.empty())
    m_ctx.messages.Information(done);
  else
    m_ctx.messages.Error(done + leftOut);
}

// ---- pattern 1

CViewDataDlg::CViewDataDlg(DetailContext context, QWidget* parent) : CViewDataBase(std::move(context), parent) {
  setWindowTitle(QStringLiteral("差異明細（パターン１）"));
  BuildMenu(QStringLiteral("ﾃﾞｰﾀの1行目はﾀｲﾄﾙ(&T)"));
}

int CViewDataDlg::RowsFor(std::size_t pairs) const {
  return static_cast<int>(std::min<std::size_t>(pairs * 2, INT32_MAX - 1));
}

int CViewDataDlg::ColumnsFor() const {
  if (m_allColumns) return std::max(m_ctx.base.columnCount, m_ctx.other.columnCount);
  return static_cast<int>(m_keys.size() + m_compares.size());
}

void CViewDataDlg::BuildTitles() {
  const std::vector<std::string> titles = Titles(m_ctx.base);
  if (m_allColumns) {
    for (int j = 1; j <= m_columns; ++j)
      m_grid->SetItemText(0, j, m_title ? ItemAt(titles, j) : StrFormatS("%s%d", S("項目.").c_str(), j));
    return;
  }
  const int keys = static_cast<int>(m_keys.size());
  for (int i = 1; i <= keys; ++i)
    m_grid->SetItemText(0, i, m_title ? ItemAt(titles, m_keys[i - 1]) : StrFormatS("%s%d", S("キー.").c_str(), i));
  for (int i = 1; i <= static_cast<int>(m_compares.size()); ++i)
    m_grid->SetItemText(0, keys + i,
                        m_title ? ItemAt(titles, m_compares[i - 1]) : StrFormatS("%s%d", S("項目.").c_str(), i));
}

void CViewDataDlg::FillRow(int row, const CDataFile& file, std::int32_t index, const std::string& prefix) {
  for (int j = 1; j <= m_columns; ++j) {
    m_grid->SetItemText(row, j, std::string());
    m_grid->SetItemFgColour(row, j, QColor());
    m_grid->SetItemBkColour(row, j, QColor());
  }
  m_grid->SetItemBkColour(row, 0, QColor());
  if (index < 0) {
    m_grid->SetItemText(row, 0, prefix + S("(なし)"));
    return;
  }
  m_grid->SetItemText(row, 0, StrFormatS("%s(%08d)", prefix.c_str(), index + 1));
  const std::vector<std::string> items = Items(file, index, true);
  if (m_allColumns) {
    for (int j = 1; j <= m_columns && static_cast<std::size_t>(j) <= items.size(); ++j)
      m_grid->SetItemText(row, j, items[static_cast<std::size_t>(j) - 1]);
    return;
  }
  const int keys = static_cast<int>(m_keys.size());
  for (int i = 0; i < keys; ++i) m_grid->SetItemText(row, 1 + i, ItemAt(items, m_keys[i]));
  for (int i = 0; i < static_cast<int>(m_compares.size()); ++i)
    m_grid->SetItemText(row, 1 + keys + i, ItemAt(items, m_compares[i]));
}

void CViewDataDlg::BuildRows() {
  const std::string basePrefix = NameOf(m_ctx.base) + ":";
  const std::string otherPrefix = NameOf(m_ctx.other) + ":";
  for (int k = 0; k < m_rows / 2; ++k) {
    FillRow(1 + 2 * k, m_ctx.base, m_ctx.pairs.base[static_cast<std::size_t>(k)], basePrefix);
    FillRow(2 + 2 * k, m_ctx.other, m_ctx.pairs.other[static_cast<std::size_t>(k)], otherPrefix);
  }
  MarkDifferences();
}

void CViewDataDlg::MarkDifferences() {
  const int keys = m_allColumns ? 0 : static_cast<int>(m_keys.size());
  for (int k = 0; k < m_rows / 2; ++k) {
    const int b = 1 + 2 * k;
    for (int j = 0; j <= m_columns; ++j) {
      if (j > 0) {  // the row titles are not compared
        const std::string& x = m_grid->GetItemText(b, j);
        const std::string& y = m_grid->GetItemText(b + 1, j);
        if (!EqualIgnoringAsciiCase(x, y)) {
          std::string markedX = m_before + x + m_after;
          std::string markedY = m_before + y + m_after;
          m_grid->SetItemFgColour(b, j, markedX.empty() ? QColor() : kMarked);
          m_grid->SetItemFgColour(b + 1, j, markedY.empty() ? QColor() : kMarked);
          m_grid->SetItemText(b, j, std::move(markedX));
          m_grid->SetItemText(b + 1, j, std::move(markedY));
        } else if (m_differencesOnly && j > keys) {
          m_grid->SetItemText(b, j, std::string());
          m_grid->SetItemText(b + 1, j, std::string());
        }
      }
      if (k % 2 == 1) {
        m_grid->SetItemBkColour(b, j, kAlternate);
        m_grid->SetItemBkColour(b + 1, j, kAlternate);
      }
    }
  }
}

// ---- pattern 2

CViewDataDlg2::CViewDataDlg2(DetailContext context, QWidget* parent) : CViewDataBase(std::move(context), parent) {
  setWindowTitle(QStringLiteral("差異明細（パターン２）"));
  BuildMenu(QStringLiteral("データの１行目を項目タイトルとする(&T)"));
}

int CViewDataDlg2::RowsFor(std::size_t pairs) const {
  return static_cast<int>(std::min<std::size_t>(pairs, INT32_MAX - 1));
}

int CViewDataDlg2::ColumnsFor() const {
  if (m_allColumns) return 2 * std::max(m_ctx.base.columnCount, m_ctx.other.columnCount);
  return static_cast<int>(m_keys.size() + 2 * m_compares.size());
}

void CViewDataDlg2::BuildTitles() {
  const std::string baseLabel = m_ctx.baseIsA ? "(A)" : "(B)";
  const std::string otherLabel = m_ctx.baseIsA ? "(B)" : "(A)";
  m_grid->SetItemText(0, 0, NameOf(m_ctx.base) + "->" + NameOf(m_ctx.other));
  const std::vector<std::string> baseTitles = Titles(m_ctx.base);
  const std::vector<std::string> otherTitles = Titles(m_ctx.other);
  const std::string item = S("項目.");
  if (m_allColumns) {
    const std::string none = S("項目なし");
    auto title = [&](const std::vector<std::string>& titles, int j) {
      if (static_cast<std::size_t>(j) >= titles.size()) return none;
      return m_title ? titles[static_cast<std::size_t>(j)] : StrFormatS("%s%d", item.c_str(), j + 1);
    };
    for (int j = 0; 1 + 2 * j < m_columns; ++j) {
      m_grid->SetItemText(0, 1 + 2 * j, title(baseTitles, j) + baseLabel);
      m_grid->SetItemText(0, 2 + 2 * j, title(otherTitles, j) + otherLabel);
      const QColor background = j % 2 == 1 ? kAlternate : QColor();
      m_grid->SetItemBkColour(0, 1 + 2 * j, background);
      m_grid->SetItemBkColour(0, 2 + 2 * j, background);
    }
    return;
  }
  const int keys = static_cast<int>(m_keys.size());
  for (int i = 0; i < keys; ++i) {
    m_grid->SetItemText(0, 1 + i,
                        m_title ? ItemAt(baseTitles, m_keys[i]) : StrFormatS("%s%d", S("キー.").c_str(), i + 1));
    m_grid->SetItemBkColour(0, 1 + i, kKeyBackground);
  }
  for (int j = 0; j < static_cast<int>(m_compares.size()); ++j) {
    const std::string numbered = StrFormatS("%s%d", item.c_str(), j + 1);
    m_grid->SetItemText(0, 1 + keys + 2 * j, (m_title ? ItemAt(baseTitles, m_compares[j]) : numbered) + baseLabel);
    m_grid->SetItemText(0, 2 + keys + 2 * j, (m_title ? ItemAt(otherTitles, m_compares[j]) : numbered) + otherLabel);
    const QColor background = j % 2 == 1 ? kAlternate : QColor();
    m_grid->SetItemBkColour(0, 1 + keys + 2 * j, background);
    m_grid->SetItemBkColour(0, 2 + keys + 2 * j, background);
  }
}

void CViewDataDlg2::BuildRows() {
  const int keys = static_cast<int>(m_keys.size());
  for (int i = 0; i < m_rows; ++i) {
    const int row = 1 + i;
    const std::int32_t n = m_ctx.pairs.base[static_cast<std::size_t>(i)];
    const std::int32_t m = m_ctx.pairs.other[static_cast<std::size_t>(i)];
    const std::vector<std::string> baseItems = Items(m_ctx.base, n, true);
    const std::vector<std::string> otherItems = Items(m_ctx.other, m, true);
    const std::string none = S("なし");
    m_grid->SetItemText(
        row, 0, (n >= 0 ? StrFormatS("%08d", n + 1) : none) + "->" + (m >= 0 ? StrFormatS("%08d", m + 1) : none));
    for (int c = 1; c <= m_columns; ++c) {
      m_grid->SetItemText(row, c, std::string());
      m_grid->SetItemFgColour(row, c, QColor());
      m_grid->SetItemBkColour(row, c, QColor());
    }
    if (m_allColumns) {
      for (std::size_t j = 0; j < baseItems.size() && static_cast<int>(2 + 2 * j) <= m_columns; ++j) {
        const int c = 1 + 2 * static_cast<int>(j);
        m_grid->SetItemText(row, c, m_before + baseItems[j] + m_after);
        m_grid->SetItemText(row, c + 1, m_before + (j < otherItems.size() ? otherItems[j] : std::string()) + m_after);
        if (j % 2 == 1) {
          m_grid->SetItemBkColour(row, c, kAlternate);
          m_grid->SetItemBkColour(row, c + 1, kAlternate);
        }
      }
      continue;
    }
    for (int k = 0; k < keys; ++k) {
      m_grid->SetItemText(row, 1 + k, ItemAt(baseItems, m_keys[k]));
      m_grid->SetItemBkColour(row, 1 + k, kKeyBackground);
    }
    for (int j = 0; j < static_cast<int>(m_compares.size()); ++j) {
      const int c = 1 + keys + 2 * j;
      std::string x = ItemAt(baseItems, m_compares[j]);
      std::string y = ItemAt(otherItems, m_compares[j]);
      if (x != y) {
        m_grid->SetItemFgColour(row, c, kMarked);
        m_grid->SetItemFgColour(row, c + 1, kMarked);
        x = m_before + x + m_after;
        y = m_before + y + m_after;
      } else if (m_differencesOnly) {
        x.clear();
        y.clear();
      }
      if (j % 2 == 1) {
        m_grid->SetItemBkColour(row, c, kAlternate);
        m_grid->SetItemBkColour(row, c + 1, kAlternate);
      }
      m_grid->SetItemText(row, c, std::move(x));
      m_grid->SetItemText(row, c + 1, std::move(y));
    }
  }
}

}  // namespace tabulon

#include "views/grid_ctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolTip>
#include <algorithm>
#include <new>

#include "views/qt_text.h"

namespace tabulon {

const std::string CGridModel::kEmpty;

namespace {
constexpr std::size_t kCachedRows = 64;
// Auto-sizing measures at most this many data rows.
constexpr int kSizingSample = 1000;
constexpr int kCellPadding = 8;
}  // namespace

int CGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(0, m_rows - m_fixedRows);
}

int CGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(0, m_columns - m_fixedColumns);
}

QVariant CGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  return CellData(index.row() + m_fixedRows, index.column() + m_fixedColumns, role);
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (m_fixedRows == 0) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    return CellData(0, section + m_fixedColumns, role);
  }
  if (m_fixedColumns == 0) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
  return CellData(section + m_fixedRows, 0, role);
}

QVariant CGridModel::CellData(int row, int column, int role) const {
  if (row < 0 || column < 0 || row >= m_rows || column >= m_columns) return {};
  switch (role) {
    case Qt::DisplayRole:
      return FromSjis(Text(row, column));
    case Qt::ForegroundRole: {
      const QColor c = TextColour(row, column);
      return c.isValid() ? c : m_defaultText;
    }
    case Qt::BackgroundRole: {
      const QColor c = Background(row, column);
      if (c.isValid()) return c;
      // Fixed cells keep the header look unless coloured.
      if (row < m_fixedRows || column < m_fixedColumns) return {};
      return m_defaultBackground;
    }
    default:
      return {};
  }
}

bool CGridModel::Reshape(int rows, int columns, int fixedRows, int fixedColumns, bool sourced) {
  rows = std::max(0, rows);
  columns = std::max(0, columns);
  fixedRows = std::clamp(fixedRows, 0, rows);
  fixedColumns = std::clamp(fixedColumns, 0, columns);
  // Rows a source provides are not stored.
  const int stored = sourced ? fixedRows : rows;
  beginResetModel();
  try {
    if (columns == m_columns) {
      m_text.resize(static_cast<std::size_t>(stored) * columns);
      m_style.resize(m_text.size());
    } else {
      // A new width moves every row; keep what fits.
      std::vector<std::string> text(static_cast<std::size_t>(stored) * columns);
      std::vector<Style> style(text.size());
      for (int r = 0; r < std::min(stored, m_storedRows); ++r)
        for (int c = 0; c < std::min(columns, m_columns); ++c) {
          text[static_cast<std::size_t>(r) * columns + c] = std::move(m_text[Slot(r, c)]);
          style[static_cast<std::size_t>(r) * columns + c] = m_style[Slot(r, c)];
        }
      m_text.swap(text);
      m_style.swap(style);
    }
  } catch (const std::bad_alloc&) {
    m_text = {};
    m_style = {};
    m_rows = m_columns = m_storedRows = m_fixedRows = m_fixedColumns = 0;
    m_cache.clear();
    endResetModel();
    return false;
  }
  m_rows = rows;
  m_columns = columns;
  m_storedRows = stored;
  m_fixedRows = fixedRows;
  m_fixedColumns = fixedColumns;
  m_cache.clear();
  endResetModel();
  return true;
}

bool CGridModel::SetSize(int rows, int columns) {
  return Reshape(rows, columns, m_fixedRows, m_fixedColumns, static_cast<bool>(m_source));
}

void CGridModel::SetFixed(int rows, int columns) {
  Reshape(m_rows, m_columns, rows, columns, static_cast<bool>(m_source));
}

void CGridModel::SetRowSource(RowSource source) {
  m_source = std::move(source);
  Reshape(m_rows, m_columns, m_fixedRows, m_fixedColumns, static_cast<bool>(m_source));
}

bool CGridModel::Stored(int row, int column) const {
  return row >= 0 && column >= 0 && row < m_storedRows && column < m_columns;
}

void CGridModel::SetText(int row, int column, std::string text) {
  if (!Stored(row, column)) return;
  m_text[Slot(row, column)] = std::move(text);
  m_style[Slot(row, column)].modified = true;
}

const std::vector<std::string>& CGridModel::SourceRow(int row) const {
  for (const CachedRow& cached : m_cache)
    if (cached.row == row) return cached.cells;
  if (m_cache.size() < kCachedRows) m_cache.emplace_back();
  CachedRow& slot = m_cache[m_cacheNext++ % m_cache.size()];
  slot.row = row;
  slot.cells.clear();
  m_source(row, slot.cells);
  return slot.cells;
}

const std::string& CGridModel::Text(int row, int column) const {
  if (row < 0 || column < 0 || row >= m_rows || column >= m_columns) return kEmpty;
  if (m_source && row >= m_fixedRows) {
    const std::vector<std::string>& cells = SourceRow(row);
    return static_cast<std::size_t>(column) < cells.size() ? cells[column] : kEmpty;
  }
  return m_text[Slot(row, column)];
}

std::uint8_t CGridModel::PaletteIndex(QColor colour) {
  if (!colour.isValid()) return 0;
  for (std::size_t i = 1; i < m_palette.size(); ++i)
    if (m_palette[i] == colour) return static_cast<std::uint8_t>(i);
  if (m_palette.size() >= 256) return 0;  // a grid shows a handful of colours
  m_palette.push_back(colour);
  return static_cast<std::uint8_t>(m_palette.size() - 1);
}

void CGridModel::SetTextColour(int row, int column, QColor colour) {
  if (!Stored(row, column)) return;
  m_style[Slot(row, column)].text = PaletteIndex(colour);
}

void CGridModel::SetBackground(int row, int column, QColor colour) {
  if (!Stored(row, column)) return;
  m_style[Slot(row, column)].background = PaletteIndex(colour);
}

QColor CGridModel::TextColour(int row, int column) const {
  return Stored(row, column) ? m_palette[m_style[Slot(row, column)].text] : QColor();
}

QColor CGridModel::Background(int row, int column) const {
  return Stored(row, column) ? m_palette[m_style[Slot(row, column)].background] : QColor();
}

bool CGridModel::Modified(int row, int column) const {
  return Stored(row, column) && m_style[Slot(row, column)].modified;
}

void CGridModel::ClearModified() {
  for (Style& s : m_style) s.modified = false;
}

void CGridModel::SetDefaultBackground(QColor colour) {
  m_defaultBackground = colour;
  Refresh();
}

void CGridModel::SetDefaultTextColour(QColor colour) {
  m_defaultText = colour;
  Refresh();
}

void CGridModel::Clear() {
  beginResetModel();
  m_text = {};
  m_style = {};
  m_rows = m_columns = m_storedRows = m_fixedRows = m_fixedColumns = 0;
  m_source = nullptr;
  m_cache.clear();
  endResetModel();
}

void CGridModel::Refresh() {
  m_cache.clear();
  if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

// ---- the view

CGridCtrl::CGridCtrl(QWidget* parent) : QTableView(parent), m_model(new CGridModel(this)) {
  setModel(m_model);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(false);
  setSortingEnabled(false);
  setWordWrap(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The corner shows cell (0, 0); the toolkit's corner button has no text.
  setCornerButtonEnabled(false);
  m_corner = new QLabel(this);
  m_corner->setIndent(3);
  m_corner->setAutoFillBackground(false);
  m_corner->hide();
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateGeometries(); });
  connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { updateGeometries(); });
}

void CGridCtrl::SetListMode(bool on) {
  setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void CGridCtrl::SetFixedRowSelection(bool on) {
  horizontalHeader()->setSectionsClickable(on);
  if (!on || m_selectsColumns) return;
  m_selectsColumns = true;
  // A click on a column title selects that column, rows or not: the table's own
  // handling selects nothing while whole rows are the unit of selection.
  connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
    if (selectionBehavior() != QAbstractItemView::SelectRows || m_model->rowCount() == 0) return;
    const QItemSelection column(m_model->index(0, section), m_model->index(m_model->rowCount() - 1, section));
    selectionModel()->setCurrentIndex(m_model->index(0, section), QItemSelectionModel::NoUpdate);
    selectionModel()->select(column, QItemSelectionModel::ClearAndSelect);
  });
}

bool CGridCtrl::SetColumnCount(int columns) { return m_model->SetSize(m_model->Rows(), columns); }
bool CGridCtrl::SetRowCount(int rows) { return m_model->SetSize(rows, m_model->Columns()); }
void CGridCtrl::SetFixedRowCount(int rows) {
  m_model->SetFixed(rows, m_model->FixedColumns());
  horizontalHeader()->setVisible(m_model->FixedRows() > 0);
}

void CGridCtrl::SetFixedColumnCount(int columns) {
  m_model->SetFixed(m_model->FixedRows(), columns);
  verticalHeader()->setVisible(m_model->FixedColumns() > 0);
}

void CGridCtrl::SetGridFont(const QFont& font) {
  setFont(font);
  horizontalHeader()->setFont(font);
  verticalHeader()->setFont(font);
  m_corner->setFont(font);
  AutoSize();
}

void CGridCtrl::AutoSize() {
  const QFontMetrics metrics(font());
  const CGridModel& m = *m_model;
  const int firstData = m.FixedRows();
  const int lastSampled = std::min(m.Rows(), firstData + kSizingSample);
  verticalHeader()->setMinimumSectionSize(metrics.height() / 2);
  verticalHeader()->setDefaultSectionSize(metrics.height() + 6);
  // Row by row, so that a row source splits each sampled record once.
  std::vector<int> widths(static_cast<std::size_t>(std::max(0, m.Columns())), 0);
  auto measure = [&](int r) {
    for (int c = 0; c < m.Columns(); ++c) {
      const std::string& text = m.Text(r, c);
      if (!text.empty())
        widths[static_cast<std::size_t>(c)] =
            std::max(widths[static_cast<std::size_t>(c)], metrics.horizontalAdvance(FromSjis(text)));
    }
  };
  for (int r = 0; r < m.FixedRows(); ++r) measure(r);
  for (int r = firstData; r < lastSampled; ++r) measure(r);
  for (int c = m.FixedColumns(); c < m.Columns(); ++c)
    horizontalHeader()->resizeSection(c - m.FixedColumns(),
                                      std::max(widths[static_cast<std::size_t>(c)] + kCellPadding * 2, 24));
  // The row-title column fits its sampled titles and the corner text.
  int titles = m.FixedColumns() > 0 && !widths.empty() ? widths[0] : 0;
  if (!CornerText().isEmpty()) titles = std::max(titles, metrics.horizontalAdvance(CornerText()));
  verticalHeader()->setMinimumWidth(titles > 0 ? titles + kCellPadding * 2 : 0);
  updateGeometries();
}

QString CGridCtrl::SelectedText() const {
  const QModelIndexList selected = selectionModel()->selectedIndexes();
  if (selected.isEmpty()) return {};
  int top = INT_MAX, bottom = -1, left = INT_MAX, right = -1;
  for (const QModelIndex& i : selected) {
    top = std::min(top, i.row());
    bottom = std::max(bottom, i.row());
    left = std::min(left, i.column());
    right = std::max(right, i.column());
  }
  QString text;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (c > left) text += QLatin1Char('\t');
      if (selectionModel()->isSelected(m_model->index(r, c)))
        text += FromSjis(m_model->Text(r + m_model->FixedRows(), c + m_model->FixedColumns()));
    }
    text += QLatin1Char('\n');
  }
  return text;
}

void CGridCtrl::CopySelection() const { QApplication::clipboard()->setText(SelectedText()); }

void CGridCtrl::SelectAllCells() { selectAll(); }

QString CGridCtrl::CornerText() const {
  if (m_model->FixedRows() == 0 || m_model->FixedColumns() == 0) return {};
  return FromSjis(m_model->Text(0, 0));
}

bool CGridCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    if (m_tips && index.isValid()) {
      const QString text = m_model->data(index, Qt::DisplayRole).toString();
      const int needed = QFontMetrics(font()).horizontalAdvance(text) + kCellPadding;
      if (needed > columnWidth(index.column())) {
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
        return true;
      }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  return QTableView::viewportEvent(event);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    CopySelection();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAllCells();
    return;
  }
  QTableView::keyPressEvent(event);
}

void CGridCtrl::updateGeometries() {
  QTableView::updateGeometries();
  if (!m_corner) return;
  const QString text = CornerText();
  const bool show = !text.isEmpty() && !horizontalHeader()->isHidden() && !verticalHeader()->isHidden();
  if (show) {
    m_corner->setText(text);
    m_corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
    m_corner->setToolTip(text);
    m_corner->raise();
  }
  m_corner->setVisible(show);
}

}  // namespace tabulon

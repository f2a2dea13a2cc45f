/*
 * Keeps a grid of texts and colours and shows it to Qt as a table whose fixed rows and columns are
 * headers. Grid coordinates count the fixed cells, Qt's do not, and data and headerData convert
 * before both end in CellData. Stored cells lie row by row in two parallel arrays; with a row
 * source only the fixed rows are stored, and the others are fetched through a small cache. Changes
 * of size, fixed counts or source go through Reshape, which keeps arrays and counts in step.
 * Setting a cell signals nothing, so a batch of changes ends with Refresh.
 */
#include "views/grid_model.h"

#include <algorithm>
#include <new>

#include "views/qt_text.h"

namespace tabulon {

// Text returns a reference, so a cell with nothing to show needs a lasting string to refer to.
const std::string CGridModel::kEmpty;

namespace {
// The most source rows kept at one time.
constexpr std::size_t kCachedRows = 64;
}  // namespace

int CGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(0, m_rows - m_fixedRows);
}

int CGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : std::max(0, m_columns - m_fixedColumns);
}

QVariant CGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // With one fixed row and column, Qt's cell (0, 0) is grid cell (1, 1).
  return CellData(index.row() + m_fixedRows, index.column() + m_fixedColumns, role);
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    // Without a fixed row the titles are blank; the base class would number them.
    if (m_fixedRows == 0) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    return CellData(0, section + m_fixedColumns, role);
  }
  if (m_fixedColumns == 0) return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
  return CellData(section + m_fixedRows, 0, role);
}

QString CGridModel::Shown(std::string_view text) const {
  return m_utf8 ? QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())) : FromSjis(text);
}

QVariant CGridModel::CellData(int row, int column, int role) const {
  if (row < 0 || column < 0 || row >= m_rows || column >= m_columns) return {};
  switch (role) {
    case Qt::DisplayRole: {
      return Shown(Text(row, column));
    }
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
  // Fixed counts never exceed the size, so the size must be set first: fixing one row of an empty
  // grid gives 0, and growing it later does not bring that row back.
  fixedRows = std::clamp(fixedRows, 0, rows);
  fixedColumns = std::clamp(fixedColumns, 0, columns);
  // Rows a source provides are not stored.
  const int stored = sourced ? fixedRows : rows;
  beginResetModel();
  try {
    // With the width unchanged each cell keeps its slot, so resizing only cuts or adds rows at the
    // end.
    if (columns == m_columns) {
      m_text.resize(static_cast<std::size_t>(stored) * columns);
      m_style.resize(m_text.size());
    } else {
      // A new width moves every row; keep what fits.
      std::vector<std::string> text(static_cast<std::size_t>(stored) * columns);
      std::vector<Style> style(text.size());
      for (int r = 0; r < std::min(stored, m_storedRows); ++r)
        for (int c = 0; c < std::min(columns, m_columns); ++c) {
          // Slot still counts by the old m_columns, which is why the members change only after the
          // move. Going from 3 to 4 columns, cell (2, 1) moves from slot 7 to slot 9.
          text[static_cast<std::size_t>(r) * columns + c] = std::move(m_text[Slot(r, c)]);
          style[static_cast<std::size_t>(r) * columns + c] = m_style[Slot(r, c)];
        }
      m_text.swap(text);
      m_style.swap(style);
    }
  } catch (const std::bad_alloc&) {
    // The grid ends up empty but consistent, and the reset begun above still has to be ended. The
    // row source stays set.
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
  // Rows split for the old shape may no longer match the new one.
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
  // Texts and colours of the data rows are dropped when a source comes in; when it is taken away,
  // those rows come back blank.
  Reshape(m_rows, m_columns, m_fixedRows, m_fixedColumns, static_cast<bool>(m_source));
}

bool CGridModel::Stored(int row, int column) const {
  return row >= 0 && column >= 0 && row < m_storedRows && column < m_columns;
}

void CGridModel::SetText(int row, int column, std::string text) {
  if (!Stored(row, column)) return;
  m_text[Slot(row, column)] = std::move(text);
  // Marked even when the new text equals the old; setting colours leaves the mark alone.
  m_style[Slot(row, column)].modified = true;
}

const CGridModel::SourcedRow* CGridModel::SourceRow(int row) const {
  if (!m_source || row < m_fixedRows || row >= m_rows) return nullptr;
  // Painting and export read a row cell by cell, so the last row found is tried before the search.
  // The size test matters because clearing the cache leaves m_lastHit as it was.
  if (m_lastHit < m_cache.size() && m_cache[m_lastHit].row == row) return &m_cache[m_lastHit].data;
  for (std::size_t i = 0; i < m_cache.size(); ++i) {
    if (m_cache[i].row != row) continue;
    m_lastHit = i;
    return &m_cache[i].data;
  }
  if (m_cache.size() < kCachedRows) m_cache.emplace_back();
  m_lastHit = m_cacheNext++ % m_cache.size();
  CachedRow& slot = m_cache[m_lastHit];
  slot.row = row;
  // Clearing keeps the vectors' capacity for the next row, and nothing of the slot's former row
  // shows through where the source gives less.
  slot.data.cells.clear();
  slot.data.text.clear();
  slot.data.background.clear();
  // The source must not read this grid's source rows while it fills one: that could move or refill
  // the slot it is writing to.
  m_source(row, slot.data);
  return &slot.data;
}

// For a source row the reference points into the cache and holds only until its slot is refilled
// or the cache is cleared. A row with fewer cells than the grid has columns reads as empty beyond
// them.
const std::string& CGridModel::Text(int row, int column) const {
  if (row < 0 || column < 0 || row >= m_rows || column >= m_columns) return kEmpty;
  if (const SourcedRow* sourced = SourceRow(row))
    return static_cast<std::size_t>(column) < sourced->cells.size() ? sourced->cells[column] : kEmpty;
  return m_text[Slot(row, column)];
}

// Finds the colour or adds it, so that a cell stores one byte per colour. Setting red and then
// yellow on a new grid gives 1 and 2. Index 0 is the default, used for an invalid colour and for
// new ones once the palette's 256 places are taken.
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
  if (Stored(row, column)) return m_palette[m_style[Slot(row, column)].text];
  // SourceRow checks only the row, so the column is checked here.
  const SourcedRow* sourced = column >= 0 && column < m_columns ? SourceRow(row) : nullptr;
  return sourced && static_cast<std::size_t>(column) < sourced->text.size() ? sourced->text[column] : QColor();
}

QColor CGridModel::Background(int row, int column) const {
  if (Stored(row, column)) return m_palette[m_style[Slot(row, column)].background];
  const SourcedRow* sourced = column >= 0 && column < m_columns ? SourceRow(row) : nullptr;
  return sourced && static_cast<std::size_t>(column) < sourced->background.size() ? sourced->background[column]
                                                                                  : QColor();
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

// The encoding, the default colours and the palette outlive this; the row source does not.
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
  // Emptied before the signals, so that views repainting on them ask the source afresh.
  m_cache.clear();
  // An empty grid has no corner cells to name, hence the tests.
  if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

}  // namespace tabulon

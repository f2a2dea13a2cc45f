#pragma once
// The grid's model: every cell's Shift-JIS text, colours and modified mark in
// flat arrays (no object per cell). Row 0 and column 0, when fixed, are the
// view's headers. A grid can instead take its data rows from a row source, which
// keeps nothing per row, so a file of millions of records opens at once.

#include <QAbstractTableModel>
#include <QColor>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

class CGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // What a row source gives for one row: its cells (one per grid column, column
  // 0 included) and, where given, each cell's text colour and background
  // (invalid: the grid's default).
  struct SourcedRow {
    std::vector<std::string> cells;
    std::vector<QColor> text, background;
  };
  // Fills out (empty when called) for grid row row.
  using RowSource = std::function<void(int row, SourcedRow& out)>;

  explicit CGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // QAbstractTableModel: the data cells; fixed ones are header data.
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Grid sizes, all rows and columns counted. False when memory ran out (the
  // grid is then empty).
  bool SetSize(int rows, int columns);
  void SetFixed(int rows, int columns);
  int Rows() const { return m_rows; }
  int Columns() const { return m_columns; }
  int FixedRows() const { return m_fixedRows; }
  int FixedColumns() const { return m_fixedColumns; }

  // Rows from fixedRows on come from source; cells of those rows are not stored
  // and setting them (texts or colours) does nothing. Refresh asks it again.
  void SetRowSource(RowSource source);

  // Cell access by grid row and column; out of range: nothing set, empty text.
  void SetText(int row, int column, std::string text);
  const std::string& Text(int row, int column) const;
  // Cell texts are UTF-8 (a grid of UTF-8 data), else Shift-JIS.
  void SetUtf8(bool utf8) { m_utf8 = utf8; }
  bool Utf8() const { return m_utf8; }
  // Bytes of cells as the grid shows them: in its encoding.
  QString Shown(std::string_view text) const;
  void SetTextColour(int row, int column, QColor colour);
  void SetBackground(int row, int column, QColor colour);
  // Invalid when the cell has the grid's default.
  QColor TextColour(int row, int column) const;
  QColor Background(int row, int column) const;
  bool Modified(int row, int column) const;
  void ClearModified();

  void SetDefaultBackground(QColor colour);
  // The colour of text in cells without one of their own.
  void SetDefaultTextColour(QColor colour);
  QColor DefaultTextColour() const { return m_defaultText; }

  // Drops every cell, row and column.
  void Clear();
  // Tells attached views that cells changed (after a batch of Set calls).
  void Refresh();

 private:
  struct Style {
    std::uint8_t text = 0;  // palette index, 0 = the default
    std::uint8_t background = 0;
    bool modified = false;
  };
  bool Reshape(int rows, int columns, int fixedRows, int fixedColumns, bool sourced);
  bool Stored(int row, int column) const;
  std::size_t Slot(int row, int column) const { return static_cast<std::size_t>(row) * m_columns + column; }
  std::uint8_t PaletteIndex(QColor colour);
  QVariant CellData(int row, int column, int role) const;
  // The source's row, null for a stored one.
  const SourcedRow* SourceRow(int row) const;

  int m_rows = 0, m_columns = 0, m_fixedRows = 0, m_fixedColumns = 0;
  int m_storedRows = 0;  // rows with stored cells: all, or the fixed ones under a source
  std::vector<std::string> m_text;
  bool m_utf8 = false;
  std::vector<Style> m_style;
  std::vector<QColor> m_palette{QColor()};
  QColor m_defaultBackground{Qt::white};
  QColor m_defaultText{Qt::black};
  RowSource m_source;
  // A few recently split source rows; painting asks for one cell at a time.
  struct CachedRow {
    int row = -1;
    SourcedRow data;
  };
  mutable std::vector<CachedRow> m_cache;
  mutable std::size_t m_cacheNext = 0;
  mutable std::size_t m_lastHit = 0;  // the cached row asked for last: a row's cells come one after another
  static const std::string kEmpty;
};

}  // namespace tabulon

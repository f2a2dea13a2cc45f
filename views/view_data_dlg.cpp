/*
 * Lays each record pair as two neighbouring grid rows, the base record above the other, under one
 * row of titles. The base class asks for the row and column counts once on opening, then has
 * FillRow make rows as they are needed. Titles and cells must follow the same column order: all
 * columns, or the keys and then the compared items.
 */
#include "views/view_data_dlg.h"

#include <algorithm>
#include <cstdint>

#include "core/codec.h"
#include "core/data_file.h"
#include "core/str_format.h"
#include "views/grid_ctrl.h"

namespace tabulon {
namespace {

std::string S(const char* utf8) { return Sjis(utf8); }

}  // namespace

CViewDataDlg::CViewDataDlg(DetailContext context, QWidget* parent) : CViewDataBase(std::move(context), parent) {
  setWindowTitle(QStringLiteral("差異明細（パターン１）"));
  BuildMenu(QStringLiteral("ﾃﾞｰﾀの1行目はﾀｲﾄﾙ(&T)"));
}

int CViewDataDlg::RowsFor(std::size_t pairs) const {
  // Capped one below the largest int, because the grid is sized to this count plus its title row.
  return static_cast<int>(std::min<std::size_t>(pairs * 2, INT32_MAX - 1));
}

int CViewDataDlg::ColumnsFor() const {
  // The wider file decides, so with 5 and 7 columns the grid has 7.
  if (m_allColumns) return std::max(m_ctx.base.columnCount, m_ctx.other.columnCount);
  return static_cast<int>(m_keys.size() + m_compares.size());
}

// Key and compare entries are column numbers from 1. Keys {3} and compares {5, 7} put titles 3, 5
// and 7 in grid columns 1 to 3; without names, the keys and the items are each numbered from 1.
void CViewDataDlg::BuildTitles() {
  const std::vector<std::string> titles = Titles(m_ctx.base);
  if (m_allColumns) {
    for (int j = 1; j <= m_columns; ++j)
      m_grid->SetItemText(0, j, ShowsNames() ? ItemAt(titles, j) : Own(StrFormatS("%s%d", S("項目.").c_str(), j)));
    return;
  }
  const int keys = static_cast<int>(m_keys.size());
  for (int i = 1; i <= keys; ++i)
    m_grid->SetItemText(0, i,
                        ShowsNames() ? ItemAt(titles, m_keys[i - 1]) : Own(StrFormatS("%s%d", S("キー.").c_str(), i)));
  for (int i = 1; i <= static_cast<int>(m_compares.size()); ++i)
    m_grid->SetItemText(
        0, keys + i, ShowsNames() ? ItemAt(titles, m_compares[i - 1]) : Own(StrFormatS("%s%d", S("項目.").c_str(), i)));
}

void CViewDataDlg::FillRow(int row, CGridModel::SourcedRow& out) const {
  // Two rows a pair: the base record's, then the other's.
  const int k = (row - 1) / 2, r = (row - 1) % 2;
  const std::int32_t n = m_ctx.pairs.base[static_cast<std::size_t>(k)];
  const std::int32_t m = m_ctx.pairs.other[static_cast<std::size_t>(k)];
  const std::vector<std::string> baseItems = Items(m_ctx.base, n, true);
  const std::vector<std::string> otherItems = Items(m_ctx.other, m, true);
  std::vector<DetailCell> cells[2];
  // Both sides are laid out even though one row is wanted, since marking depends on comparing
  // them. A negative index passes null for the absent record.
  Pattern1Cells(m_layout, n >= 0 ? &baseItems : nullptr, m >= 0 ? &otherItems : nullptr, cells[0], cells[1]);
  // Every other pair stands on the alternate colour, its row titles included.
  const QColor background = k % 2 == 1 ? detail_colour::kAlternate : QColor();
  const std::size_t columns = static_cast<std::size_t>(m_columns) + 1;
  out.cells.resize(columns);
  out.text.assign(columns, QColor());
  out.background.assign(columns, background);
  out.cells[0] = Own(Pattern1RowTitle(NameOf(r == 0 ? m_ctx.base : m_ctx.other) + ":", r == 0 ? n : m));
  // A side with fewer cells than the grid has columns leaves the rest unfilled.
  for (std::size_t j = 1; j < columns && j - 1 < cells[r].size(); ++j) {
    DetailCell& cell = cells[r][j - 1];
    if (cell.marked) out.text[j] = detail_colour::kMarked;
    out.cells[j] = std::move(cell.text);
  }
}

}  // namespace tabulon

/*
 * Lays out a grid that shows each matched pair of records on one row, base and other values in
 * adjacent columns. Row 0 holds titles and column 0 the row titles, so data starts at 1 in both
 * directions. Either the key columns come first, followed by the compared items, or every column
 * of both records is shown without a key block. Titles and rows compute column positions
 * separately, so a change to the layout must be made in both.
 */
#include "views/view_data_dlg2.h"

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

CViewDataDlg2::CViewDataDlg2(DetailContext context, QWidget* parent) : CViewDataBase(std::move(context), parent) {
  setWindowTitle(QStringLiteral("差異明細（パターン２）"));
  BuildMenu(QStringLiteral("データの１行目を項目タイトルとする(&T)"));
}

// The cap keeps the count one below the int maximum, leaving room for title row 0.
int CViewDataDlg2::RowsFor(std::size_t pairs) const {
  return static_cast<int>(std::min<std::size_t>(pairs, INT32_MAX - 1));
}

int CViewDataDlg2::ColumnsFor() const {
  // The wider record sets the count: 3 and 5 columns give 10.
  if (m_allColumns) return 2 * std::max(m_ctx.base.columnCount, m_ctx.other.columnCount);
  // Keys take one column and compared items two: 2 keys and 3 items give 8.
  return static_cast<int>(m_keys.size() + 2 * m_compares.size());
}

void CViewDataDlg2::BuildTitles() {
  const std::string baseLabel = m_ctx.baseIsA ? "(A)" : "(B)";
  const std::string otherLabel = m_ctx.baseIsA ? "(B)" : "(A)";
  m_grid->SetItemText(0, 0, Own(NameOf(m_ctx.base) + "->" + NameOf(m_ctx.other)));
  const std::vector<std::string> baseTitles = Titles(m_ctx.base);
  const std::vector<std::string> otherTitles = Titles(m_ctx.other);
  const std::string item = Own(S("項目."));
  if (m_allColumns) {
    // Heads the columns of the narrower record once its own titles run out.
    const std::string none = Own(S("項目なし"));
    auto title = [&](const std::vector<std::string>& titles, int j) {
      if (static_cast<std::size_t>(j) >= titles.size()) return none;
      return ShowsNames() ? titles[static_cast<std::size_t>(j)] : StrFormatS("%s%d", item.c_str(), j + 1);
    };
    for (int j = 0; 1 + 2 * j < m_columns; ++j) {
      m_grid->SetItemText(0, 1 + 2 * j, title(baseTitles, j) + baseLabel);
      m_grid->SetItemText(0, 2 + 2 * j, title(otherTitles, j) + otherLabel);
      const QColor background = j % 2 == 1 ? detail_colour::kAlternate : QColor();
      m_grid->SetItemBkColour(0, 1 + 2 * j, background);
      m_grid->SetItemBkColour(0, 2 + 2 * j, background);
    }
    return;
  }
  // Keys shift the item pairs right: with 2 keys, item j = 1 lands in columns 5 and 6.
  const int keys = static_cast<int>(m_keys.size());
  for (int i = 0; i < keys; ++i) {
    m_grid->SetItemText(
        0, 1 + i, ShowsNames() ? ItemAt(baseTitles, m_keys[i]) : Own(StrFormatS("%s%d", S("キー.").c_str(), i + 1)));
    m_grid->SetItemBkColour(0, 1 + i, detail_colour::kKeyBackground);
  }
  for (int j = 0; j < static_cast<int>(m_compares.size()); ++j) {
    const std::string numbered = StrFormatS("%s%d", item.c_str(), j + 1);
    m_grid->SetItemText(0, 1 + keys + 2 * j, (ShowsNames() ? ItemAt(baseTitles, m_compares[j]) : numbered) + baseLabel);
    m_grid->SetItemText(0, 2 + keys + 2 * j,
                        (ShowsNames() ? ItemAt(otherTitles, m_compares[j]) : numbered) + otherLabel);
    const QColor background = j % 2 == 1 ? detail_colour::kAlternate : QColor();
    m_grid->SetItemBkColour(0, 1 + keys + 2 * j, background);
    m_grid->SetItemBkColour(0, 2 + keys + 2 * j, background);
  }
}

// Needs row >= 1, since row 1 reads pair 0 and row 0 would index out of range.
void CViewDataDlg2::FillRow(int row, CGridModel::SourcedRow& out) const {
  const int keys = m_allColumns ? 0 : static_cast<int>(m_keys.size());
  const std::int32_t n = m_ctx.pairs.base[static_cast<std::size_t>(row) - 1];
  const std::int32_t m = m_ctx.pairs.other[static_cast<std::size_t>(row) - 1];
  const std::vector<std::string> baseItems = Items(m_ctx.base, n, true);
  std::vector<DetailCell> cells;
  Pattern2Cells(m_layout, baseItems, Items(m_ctx.other, m, true), cells);
  const std::size_t columns = static_cast<std::size_t>(m_columns) + 1;
  out.cells.resize(columns);
  out.text.assign(columns, QColor());
  out.background.assign(columns, QColor());
  out.cells[0] = Own(Pattern2RowTitle(n, m));
  // Stops at the shorter of the grid width and the cells produced; columns left over stay empty
  // with default colours.
  for (int c = 1; c <= m_columns && static_cast<std::size_t>(c) - 1 < cells.size(); ++c) {
    DetailCell& cell = cells[static_cast<std::size_t>(c) - 1];
    // Keys on their own colour; each item pair (base and other) on every other
    // one alternate, as their titles are.
    const int pair = (c - keys - 1) / 2;
    // With 2 keys, columns 5 and 6 both give pair 1 and are shaded. In all-columns mode shading
    // ends with the base record's items: if it has 3, pair 3 stays plain although its title is
    // shaded.
    if (c <= keys)
      out.background[c] = detail_colour::kKeyBackground;
    else if (pair % 2 == 1 && (!m_allColumns || pair < static_cast<int>(baseItems.size())))
      out.background[c] = detail_colour::kAlternate;
    if (cell.marked) out.text[c] = detail_colour::kMarked;
    out.cells[c] = std::move(cell.text);
  }
}

}  // namespace tabulon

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

void CViewDataDlg::FillPair(const DetailLayout& layout, int k, const std::string& basePrefix,
                            const std::string& otherPrefix) {
  const std::int32_t n = m_ctx.pairs.base[static_cast<std::size_t>(k)];
  const std::int32_t m = m_ctx.pairs.other[static_cast<std::size_t>(k)];
  const std::vector<std::string> baseItems = Items(m_ctx.base, n, true);
  const std::vector<std::string> otherItems = Items(m_ctx.other, m, true);
  std::vector<DetailCell> cells[2];
  Pattern1Cells(layout, n >= 0 ? &baseItems : nullptr, m >= 0 ? &otherItems : nullptr, cells[0], cells[1]);
  const int first = 1 + 2 * k;
  // Every other pair stands on the alternate colour, its row titles included.
  const QColor background = k % 2 == 1 ? detail_colour::kAlternate : QColor();
  const std::string titles[2] = {Own(Pattern1RowTitle(basePrefix, n)), Own(Pattern1RowTitle(otherPrefix, m))};
  for (int r = 0; r < 2; ++r) {
    const int row = first + r;
    m_grid->SetItemText(row, 0, titles[r]);
    m_grid->SetItemBkColour(row, 0, background);
    for (int j = 1; j <= m_columns; ++j) {
      DetailCell& cell = cells[r][static_cast<std::size_t>(j) - 1];
      m_grid->SetItemFgColour(row, j, cell.marked ? detail_colour::kMarked : QColor());
      m_grid->SetItemBkColour(row, j, background);
      m_grid->SetItemText(row, j, std::move(cell.text));
    }
  }
}

void CViewDataDlg::BuildRows() {
  const std::string basePrefix = NameOf(m_ctx.base) + ":";
  const std::string otherPrefix = NameOf(m_ctx.other) + ":";
  const DetailLayout layout = Layout();  // once, not for every pair
  for (int k = 0; k < m_rows / 2; ++k) FillPair(layout, k, basePrefix, otherPrefix);
}

}  // namespace tabulon

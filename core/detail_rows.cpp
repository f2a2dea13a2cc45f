/*
 * Turns a pair of records into the cell texts, marks and row titles of a detail grid. The layout
 * is filled first, partly from the options, and both patterns then read it to pick items by their
 * 1-based numbers. Each call rebuilds the caller's rows from scratch, so no state carries over
 * between pairs. Pattern 1 compares without regard to ASCII case, while pattern 2 compares exact
 * bytes.
 */
#include "core/detail_rows.h"

#include <algorithm>

#include "core/codec.h"
#include "core/key_layout.h"
#include "core/sjis_text.h"
#include "core/str_format.h"

namespace tabulon {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  for (std::size_t i = 0; i < a.size();) {
    const auto ca = static_cast<unsigned char>(a[i]);
    // A Shift-JIS trail byte can have the value of an ASCII letter, so folding it would make two
    // different characters equal. A lead byte at the very end has no partner and is compared below
    // as a single byte.
    if (IsLeadByte(ca) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      i += 2;
      continue;
    }
    if (fold(ca) != fold(static_cast<unsigned char>(b[i]))) return false;
    ++i;
  }
  return true;
}

DetailLayout DetailLayout::FromOptions(const CAppOptions& options) {
  // The column lists read as a run reads them.
  KeyLayout columns = KeyLayout::FromOptions(options);
  // Markers, differencesOnly and columns keep their defaults here; while columns is 0, both
  // patterns give empty rows.
  DetailLayout layout;
  layout.allColumns = columns.allColumns;
  layout.keys = std::move(columns.keyColumns);
  layout.compares = std::move(columns.compareColumns);
  return layout;
}

const std::string& ItemAt(const std::vector<std::string>& items, std::int32_t number) {
  // Static, so the returned reference stays valid after the call.
  static const std::string empty;
  if (number < 1 || static_cast<std::size_t>(number) > items.size()) return empty;
  return items[static_cast<std::size_t>(number) - 1];
}

namespace {

// One row of pattern 1 before the pair is compared.
void Pattern1Texts(const DetailLayout& layout, const std::vector<std::string>* items, std::vector<DetailCell>& row) {
  row.assign(static_cast<std::size_t>(std::max(layout.columns, 0)), DetailCell());
  if (!items) return;
  if (layout.allColumns) {
    for (std::size_t j = 0; j < row.size() && j < items->size(); ++j) row[j].text = (*items)[j];
    return;
  }
  // One cursor serves keys and compares. A number with no item still uses up its cell, which keeps
  // the two rows aligned.
  std::size_t c = 0;
  for (const std::int32_t k : layout.keys)
    if (c < row.size()) row[c++].text = ItemAt(*items, k);
  for (const std::int32_t k : layout.compares)
    if (c < row.size()) row[c++].text = ItemAt(*items, k);
}

}  // namespace

void Pattern1Cells(const DetailLayout& layout, const std::vector<std::string>* base,
                   const std::vector<std::string>* other, std::vector<DetailCell>& baseRow,
                   std::vector<DetailCell>& otherRow) {
  Pattern1Texts(layout, base, baseRow);
  Pattern1Texts(layout, other, otherRow);
  // Cells below this index are keys and stay visible when equal.
  const std::size_t keys = layout.allColumns ? 0 : layout.keys.size();
  for (std::size_t j = 0; j < baseRow.size(); ++j) {
    DetailCell& x = baseRow[j];
    DetailCell& y = otherRow[j];
    if (!EqualIgnoringAsciiCase(x.text, y.text)) {
      x.text = layout.before + x.text + layout.after;
      y.text = layout.before + y.text + layout.after;
      // Tested after the markers are added, so an empty item counts as marked once a marker
      // surrounds it.
      x.marked = !x.text.empty();
      y.marked = !y.text.empty();
    } else if (layout.differencesOnly && j >= keys) {
      x.text.clear();
      y.text.clear();
    }
  }
}

std::string Pattern1RowTitle(const std::string& prefix, std::int32_t index) {
  if (index < 0) return prefix + Sjis("(なし)");
  // The index is 0-based: prefix "A" with index 41 gives "A(00000042)".
  return StrFormatS("%s(%08d)", prefix.c_str(), index + 1);
}

void Pattern2Cells(const DetailLayout& layout, const std::vector<std::string>& base,
                   const std::vector<std::string>& other, std::vector<DetailCell>& row) {
  row.assign(static_cast<std::size_t>(std::max(layout.columns, 0)), DetailCell());
  if (layout.allColumns) {
    for (std::size_t j = 0; j < base.size() && 2 * j + 1 < row.size(); ++j) {
      row[2 * j].text = layout.before + base[j] + layout.after;
      row[2 * j + 1].text = layout.before + (j < other.size() ? other[j] : std::string()) + layout.after;
    }
    return;
  }
  std::size_t c = 0;
  for (const std::int32_t k : layout.keys)
    if (c < row.size()) row[c++].text = ItemAt(base, k);
  for (const std::int32_t k : layout.compares) {
    // A pair is written only if both cells fit: with 4 columns and one key, the first pair takes
    // cells 1 and 2, and a second is dropped.
    if (c + 2 > row.size()) break;
    DetailCell& x = row[c];
    DetailCell& y = row[c + 1];
    c += 2;
    x.text = ItemAt(base, k);
    y.text = ItemAt(other, k);
    if (x.text != y.text) {
      x.marked = y.marked = true;
      x.text = layout.before + x.text + layout.after;
      y.text = layout.before + y.text + layout.after;
    } else if (layout.differencesOnly) {
      x.text.clear();
      y.text.clear();
    }
  }
}

std::string Pattern2RowTitle(std::int32_t baseIndex, std::int32_t otherIndex) {
  const std::string none = Sjis("なし");
  return (baseIndex >= 0 ? StrFormatS("%08d", baseIndex + 1) : none) + "->" +
         (otherIndex >= 0 ? StrFormatS("%08d", otherIndex + 1) : none);
}

}  // namespace tabulon

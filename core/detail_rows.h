#pragma once
// What a difference detail window shows for one record pair: each cell's text and
// whether it is marked as differing (drawn in red). Pattern 1 puts the pair on two
// rows, base over other; pattern 2 on one row, base and other side by side.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_options.h"

namespace tabulon {

// Equal when only the letters A-Z and a-z differ in case; two-byte characters
// compare exactly (their trail bytes are never folded).
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

struct DetailLayout {
  bool allColumns = false;                   // KEYCOL "全項目": every item, no keys
  std::vector<std::int32_t> keys, compares;  // 1-based item numbers
  std::string before, after;                 // put around a differing item
  bool differencesOnly = false;              // equal compare items are left empty
  int columns = 0;                           // the grid's data columns

  // KEYCOL and DATACOL as the windows read them.
  static DetailLayout FromOptions(const CAppOptions& options);
};

struct DetailCell {
  std::string text;
  bool marked = false;
};

// The 1-based item number of items; empty when there is none.
const std::string& ItemAt(const std::vector<std::string>& items, std::int32_t number);

// Pattern 1: the data cells (columns 1 to layout.columns) of the base row and the
// other row. A record that is not there (nullptr) shows no items. Items that
// differ (letters' case aside) get the markers and are marked where their text is
// not empty; with differencesOnly, equal items past the keys are left empty.
void Pattern1Cells(const DetailLayout& layout, const std::vector<std::string>* base,
                   const std::vector<std::string>* other, std::vector<DetailCell>& baseRow,
                   std::vector<DetailCell>& otherRow);
// Pattern 1's row title: prefix and the record's number, or "(なし)".
std::string Pattern1RowTitle(const std::string& prefix, std::int32_t index);

// Pattern 2: the data cells of the pair's row. With every column, each item pair
// side by side with the markers, nothing marked; else the keys, then each compare
// item of base and other side by side, marked with the markers where they differ
// byte for byte, left empty with differencesOnly where they agree.
void Pattern2Cells(const DetailLayout& layout, const std::vector<std::string>& base,
                   const std::vector<std::string>& other, std::vector<DetailCell>& row);
// Pattern 2's row title: both records' numbers, "なし" for one that is not there.
std::string Pattern2RowTitle(std::int32_t baseIndex, std::int32_t otherIndex);

}  // namespace tabulon

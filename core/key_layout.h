#pragma once
// Which columns make a record's key and compare value, and what joins them.

#include <cstdint>
#include <string>
#include <vector>

#include "core/app_options.h"

namespace tabulon {

// The separator joining key or compare columns: "", "+", ",", TAB for CHKDELIM 0-3
// (any other value joins with nothing).
std::string JoinSeparator(std::int32_t chkdelim);

struct KeyLayout {
  // Every column is the key and the compare value equals it; the lists are empty.
  bool allColumns = false;
  // 1-based column numbers, in list order.
  std::vector<std::int32_t> keyColumns;
  std::vector<std::int32_t> compareColumns;
  // Joins the columns of a key or compare value (CHKDELIM).
  std::string separator;

  // KEYCOL, DATACOL and CHKDELIM as a run reads them.
  static KeyLayout FromOptions(const CAppOptions& options);
  // The furthest column either list names (0 for all columns).
  std::int32_t FurthestColumn() const;
};

}  // namespace tabulon

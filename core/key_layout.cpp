/*
 * Turns the key, compare and separator options into two column lists and a joining string, and
 * reports the highest column the lists reach.
 */
#include "core/key_layout.h"

#include <algorithm>

#include "core/sjis_text.h"

namespace tabulon {

std::string JoinSeparator(std::int32_t chkdelim) {
  switch (chkdelim) {
    case 1:
      return "+";
    case 2:
      return ",";
    case 3:
      return "\t";
    default:
      return "";
  }
}

KeyLayout KeyLayout::FromOptions(const CAppOptions& options) {
  KeyLayout layout;
  layout.allColumns = options.KEYCOL == AllColumnsText();
  // With all columns as the key, DATACOL is not read and both lists stay empty.
  if (!layout.allColumns) {
    ParseNumberList(options.KEYCOL, layout.keyColumns);
    ParseNumberList(options.DATACOL, layout.compareColumns);
  }
  layout.separator = JoinSeparator(options.CHKDELIM);
  return layout;
}

std::int32_t KeyLayout::FurthestColumn() const {
  // Starting at 0 makes empty lists give 0; lists 2,5 and 3 give 5.
  std::int32_t reached = 0;
  for (const std::vector<std::int32_t>* list : {&keyColumns, &compareColumns})
    for (const std::int32_t n : *list) reached = std::max(reached, n);
  return reached;
}

}  // namespace tabulon

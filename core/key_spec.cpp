/*
 * Reads the options into a KeySpec of two column lists and a separator, and finds the largest
 * column number listed.
 */
#include "core/key_spec.h"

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

KeySpec KeySpec::FromOptions(const CAppOptions& options) {
  KeySpec spec;
  spec.allColumns = options.KEYCOL == AllColumnsText();
  // All columns skips both parses, so DATACOL has no effect and FurthestColumn gives 0.
  if (!spec.allColumns) {
    ParseNumberList(options.KEYCOL, spec.keyColumns);
    ParseNumberList(options.DATACOL, spec.compareColumns);
  }
  spec.separator = JoinSeparator(options.CHKDELIM);
  return spec;
}

std::int32_t KeySpec::FurthestColumn() const {
  std::int32_t reached = 0;
  // Both lists count, since a compare column may lie beyond the key: 1,2 and 7 give 7.
  for (const std::vector<std::int32_t>* list : {&keyColumns, &compareColumns})
    for (const std::int32_t n : *list) reached = std::max(reached, n);
  return reached;
}

}  // namespace tabulon

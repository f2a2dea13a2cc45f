#include "core/pass_context.h"

#include <algorithm>

namespace tabulon {

PassContext::PassContext(const CAppOptions& o, const CDateConverter& dates, Extract mode_, const CDataFile& base,
                         const CDataFile& other, std::size_t chunk_, std::size_t twoThreadMinimum_)
    : options(o),
      mode(mode_),
      layout(KeyLayout::FromOptions(o)),
      simple(o.SIMPLE != 0),
      onMemory(o.ONMEMORY != 0),
      builders{CKeyBuilder(o, dates), CKeyBuilder(o, dates)},
      chunk(chunk_),
      twoThreadMinimum(twoThreadMinimum_),
      records(chunk_) {
  exceptions.Prepare(o.EXPENT, PairInUtf8(base, other));
  if (PairInUtf8(base, other)) texts = &msg::ReportUtf8();
  regions = !simple && !layout.allColumns && !layout.compareColumns.empty() && exceptions.Empty() &&
            base.delimiter == other.delimiter && base.quoted == other.quoted && base.encoding == other.encoding &&
            base.columnOrder.empty() && other.columnOrder.empty();
  equalBytesAgree = regions && layout.FurthestColumn() <= std::min(base.columnCount, other.columnCount);
}

std::size_t PassContext::ReadChunk(CDataFile& file, std::int64_t first) {
  // Records in memory are read in place; lines of a file are copied, since the
  // reader's view lasts only until its next line.
  const bool inPlace = file.ReadsFromMemory();
  std::size_t n = 0;
  if (inPlace) {
    // Straight from the kept spans: the chunk is read while the other thread waits.
    const std::size_t kept = file.KeptCount(), from = static_cast<std::size_t>(first);
    n = first >= 0 && from < kept ? std::min(chunk, kept - from) : 0;
    for (std::size_t j = 0; j < n; ++j) records[j] = file.Kept(from + j);
  } else {
    if (copies.size() < chunk) copies.resize(chunk);
    std::string_view r;
    for (; n < chunk && file.ReadRecord(first + static_cast<std::int64_t>(n), r); ++n) {
      copies[n].assign(r);
      records[n] = copies[n];
    }
  }
  // The header names columns: it is never keyed, matched or reported, and keeps
  // its place so that every record keeps its number.
  if (first == 0 && n > 0 && file.header) records[0] = std::string_view(HeaderMark(), 0);
  return n;
}

}  // namespace tabulon

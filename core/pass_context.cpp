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
  // Records in memory are read in place, by the threads that share the chunk;
  // lines of a file are copied, since the reader's view lasts only until its
  // next line.
  inPlace = nullptr;
  if (file.ReadsFromMemory()) {
    const std::size_t kept = file.KeptCount(), from = static_cast<std::size_t>(first);
    inPlace = &file;
    inPlaceFirst = first;
    return first >= 0 && from < kept ? std::min(chunk, kept - from) : 0;
  }
  if (copies.size() < chunk) copies.resize(chunk);
  std::size_t n = 0;
  std::string_view r;
  for (; n < chunk && file.ReadRecord(first + static_cast<std::int64_t>(n), r); ++n) {
    copies[n].assign(r);
    records[n] = copies[n];
  }
  // The header names columns: it is never keyed, matched or reported, and keeps
  // its place so that every record keeps its number.
  if (first == 0 && n > 0 && file.header) records[0] = std::string_view(HeaderMark(), 0);
  return n;
}

void PassContext::TakeInPlace(std::size_t from, std::size_t to) {
  if (!inPlace) return;
  const std::size_t base = static_cast<std::size_t>(inPlaceFirst);
  for (std::size_t j = from; j < to; ++j) records[j] = inPlace->Kept(base + j);
  if (inPlaceFirst == 0 && from == 0 && to > 0 && inPlace->header) records[0] = std::string_view(HeaderMark(), 0);
}

}  // namespace tabulon

#pragma once
// What every phase of one matching pass shares: the options as the pass reads
// them, the key description, a key builder for each of the two threads, and the
// chunk of records in hand.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_options.h"
#include "core/data_file.h"
#include "core/exception_values.h"
#include "core/key_layout.h"
#include "core/messages.h"
#include "core/normalise.h"
#include "core/run_kinds.h"
#include "core/two_cores.h"

namespace tabulon {

struct PassContext {
  PassContext(const CAppOptions& options, const CDateConverter& dates, Extract mode, const CDataFile& base,
              const CDataFile& other, std::size_t chunk, std::size_t twoThreadMinimum);

  const CAppOptions& options;
  const Extract mode;
  const KeyLayout layout;
  const bool simple;    // SIMPLE: the whole record is the key
  const bool onMemory;  // ONMEMORY
  CExceptionValues exceptions;
  // The report's words: Shift-JIS, or UTF-8 for a pair matched in UTF-8.
  const msg::ReportTexts* texts = &msg::Report();
  // Compare values may be told apart by the stretches of record they came from
  // (CKeyBuilder::CompareRegion): both files split alike, no column orders, and
  // no exception values, which need the values themselves.
  bool regions = false;
  // Records equal byte for byte have equal keys and compare values: as for
  // regions, and both files have every column used.
  bool equalBytesAgree = false;
  // One for each of the two threads that share a chunk.
  CKeyBuilder builders[2];

  const std::size_t chunk;
  // Fewer records than this in a chunk are not worth a second thread.
  const std::size_t twoThreadMinimum;
  std::vector<std::string_view> records;  // the chunk in hand
  std::vector<std::string> copies;        // its records' bytes where they come from a file
  // The chunk ReadChunk left in memory: its file (none: read already) and first record.
  const CDataFile* inPlace = nullptr;
  std::int64_t inPlaceFirst = 0;

  // A record no pass keys, matches or reports: a comment, or a file's header
  // (ReadChunk puts HeaderMark in its place).
  bool IsSkipped(std::string_view record) const {
    return record.data() == HeaderMark() ||
           (options.COMENT != 0 && !options.CHAR.empty() && !record.empty() && record[0] == options.CHAR[0]);
  }
  static const char* HeaderMark() {
    static const char mark = 0;
    return &mark;
  }
  // Up to chunk records of file from index first on: returns how many there
  // are. Lines of a file are copied into records here; records in memory are
  // left for the shared work to take (TakeInPlace), on both threads.
  std::size_t ReadChunk(CDataFile& file, std::int64_t first);
  // Records [from, to) of the chunk ReadChunk counted, where it left them in
  // memory; nothing otherwise. Each piece of shared work starts with it.
  void TakeInPlace(std::size_t from, std::size_t to);
  // Fetches the bytes of records [from, to) of the chunk into the cache ahead of
  // their use, where they lie one after another in memory: the hardware fetches a
  // stream ahead only within a page, and records are read a page after another.
  void PrefetchRecords(std::size_t from, std::size_t to) const {
    if (from >= to) return;
    // As addresses: the views may lie in different objects (copies, the header's mark).
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(records[from].data());
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(records[to - 1].data()) + records[to - 1].size();
    if (last <= first || last - first > 64 * 256) return;
    for (std::uintptr_t p = first; p < last; p += 64) __builtin_prefetch(reinterpret_cast<const void*>(p));
  }
  // work(from, to, worker) over the count records in hand, as ShareInPieces
  // shares it. The result does not depend on the split.
  template <class Work>
  void Share(std::size_t count, Work&& work) {
    ShareInPieces(count, twoThreadMinimum, work);
  }
};

// Progress is shown every this many records.
inline std::int32_t ProgressStep(std::int32_t records) { return records > 100 ? records / 100 : 1; }

}  // namespace tabulon

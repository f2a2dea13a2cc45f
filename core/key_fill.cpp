#include "core/key_fill.h"

#include <algorithm>
#include <atomic>

#include "core/messages.h"
#include "core/codec.h"
#include "core/sjis_text.h"

namespace tabulon {
namespace {

enum class Fill : std::uint8_t { Done, Repeated, Cancelled };

// One fill of the table or the index, a chunk of records at a time, each chunk
// shared by two threads; the progress window is served between chunks.
class CKeyFill {
 public:
  CKeyFill(PassContext& pass, CDataFile& other, CKeyTable& table, CRecordIndex& index, IProgressPort& progress)
      : m_pass(pass),
        m_other(other),
        m_table(table),
        m_index(index),
        m_progress(progress),
        m_inPlace(other.ReadsFromMemory()) {}

  // Records in memory stay put for the whole pass, so the table may point at them.
  bool InPlace() const { return m_inPlace; }
  Fill Run(bool intoIndex);

 private:
  // Keys a batch at a time, then the batch's slots fetched together, then claimed.
  void IndexRange(std::int64_t first, std::size_t from, std::size_t to, int worker);
  void TableRange(std::int64_t first, std::size_t slots, std::size_t from, std::size_t to, int worker);

  PassContext& m_pass;
  CDataFile& m_other;
  CKeyTable& m_table;
  CRecordIndex& m_index;
  IProgressPort& m_progress;
  const bool m_inPlace;
  // Whether to look for the key in the record: given up after a chunk where most
  // were not there, since the looking then costs more than it saves.
  bool m_lookInRecord = false;
  // Keys found in their records, per thread, each count on a cache line of its own.
  struct alignas(64) Found {
    std::size_t count = 0;
  };
  Found m_foundInRecord[2];
  std::atomic<bool> m_repeated{false};
};

Fill CKeyFill::Run(bool intoIndex) {
  const std::int32_t step = ProgressStep(m_other.recordCount);
  const std::size_t chunk = m_pass.chunk;
  m_lookInRecord = m_inPlace;
  m_foundInRecord[0].count = m_foundInRecord[1].count = 0;
  m_repeated = false;
  m_table.Clear();
  if (!intoIndex) m_table.Reserve(static_cast<std::size_t>(m_other.recordCount));
  for (std::int64_t first = 0;; first += static_cast<std::int64_t>(chunk)) {
    const std::size_t count = m_pass.ReadChunk(m_other, first);
    // Every step-th record of the chunk, found without dividing for each record.
    const std::int64_t end = first + static_cast<std::int64_t>(count);
    for (std::int64_t i = (first + step - 1) / step * step; i < end; i += step) {
      m_progress.PumpMessages();
      if (m_progress.CancelRequested()) return Fill::Cancelled;
      m_progress.SetProgressPos(static_cast<std::int32_t>(i + 1));
    }
    const std::size_t slots = intoIndex ? 0 : m_table.Extend(count);
    m_pass.Share(count, [&](std::size_t from, std::size_t to, int worker) {
      m_pass.TakeInPlace(from, to);
      if (intoIndex)
        IndexRange(first, from, to, worker);
      else
        TableRange(first, slots, from, to, worker);
    });
    if (m_repeated.load()) return Fill::Repeated;
    if (m_lookInRecord && (m_foundInRecord[0].count + m_foundInRecord[1].count) * 2 < count) m_lookInRecord = false;
    m_foundInRecord[0].count = m_foundInRecord[1].count = 0;
    if (count < chunk) break;
  }
  return Fill::Done;
}

void CKeyFill::IndexRange(std::int64_t first, std::size_t from, std::size_t to, int worker) {
  constexpr std::size_t kBatch = CKeyTable::kMaxBatch;
  const std::vector<std::string_view>& records = m_pass.records;
  CKeyBuilder& builder = m_pass.builders[worker];
  // Two batches: one is added while the slots of the next, keyed just before,
  // are on their way.
  std::string built[2][kBatch], earlier;
  std::string_view keys[2][kBatch];
  std::uint32_t hashes[2][kBatch];
  const auto prepare = [&](std::size_t b, int s) {
    const std::size_t n = std::min(kBatch, to - b);
    for (std::size_t q = 0; q < n; ++q) {
      const std::string_view r = records[b + q];
      keys[s][q] = r;
      if (m_pass.IsSkipped(r)) continue;
      if (!m_pass.simple) {
        keys[s][q] = builder.KeyView(r, m_other, m_pass.layout, built[s][q]);
      }
      hashes[s][q] = CKeyTable::LookupHash(keys[s][q]);
    }
    // The slots fetched in a loop of their own, as for the lookups.
    for (std::size_t q = 0; q < n; ++q)
      if (!m_pass.IsSkipped(records[b + q])) m_index.Prefetch(hashes[s][q], true);
    // The next batch's records are keyed next.
    m_pass.PrefetchRecords(b + n, std::min(to, b + n + kBatch));
  };
  // Past its probe budget the index gives up as on a repeated key: the table's
  // sort cannot be made quadratic.
  std::size_t probes = 0;
  const std::size_t budget = ProbeBudget(to - from);
  if (from < to) prepare(from, 0);
  int s = 0;
  for (std::size_t b = from; b < to; b += kBatch, s ^= 1) {
    if (m_repeated.load(std::memory_order_relaxed)) return;
    if (b + kBatch < to) prepare(b + kBatch, s ^ 1);
    const std::size_t n = std::min(kBatch, to - b);
    for (std::size_t q = 0; q < n; ++q) {
      if (m_pass.IsSkipped(records[b + q])) continue;
      const std::int32_t at = static_cast<std::int32_t>(first + static_cast<std::int64_t>(b + q));
      const std::string_view key = keys[s][q];
      const bool added = m_index.Add(
          hashes[s][q], at,
          [&](std::int32_t i) {
            std::string_view k = m_other.Kept(static_cast<std::size_t>(i));
            if (!m_pass.simple) {
              builder.BuildKeyOnly(k, m_other, m_pass.layout, earlier);
              k = earlier;
            }
            return EqualKeys(k, key);
          },
          probes);
      if (!added || probes > budget) {
        m_repeated.store(true, std::memory_order_relaxed);
        return;
      }
    }
  }
}

void CKeyFill::TableRange(std::int64_t first, std::size_t slots, std::size_t from, std::size_t to, int worker) {
  const PassContext& pass = m_pass;
  std::string key, compare;
  for (std::size_t j = from; j < to; ++j) {
    if ((j - from) % CKeyTable::kMaxBatch == 0)
      pass.PrefetchRecords(j + CKeyTable::kMaxBatch, std::min(to, j + 2 * CKeyTable::kMaxBatch));
    const std::string_view r = pass.records[j];
    const std::int32_t index = static_cast<std::int32_t>(first + static_cast<std::int64_t>(j));
    if (pass.IsSkipped(r)) {
      m_table.SkipSlot(slots + j);
      continue;
    }
    if (pass.simple) {
      m_table.SetSlot(slots + j, r, {}, index, worker, m_inPlace ? CKeyTable::kKeyStays : 0u);
      continue;
    }
    // The table needs the compare value only where there is no stretch to keep.
    std::string_view region;
    m_pass.builders[worker].BuildKey(r, m_other, pass.layout, key, compare,
                                     pass.regions && m_inPlace ? &region : nullptr, true);
    std::string_view k = key, c = pass.layout.allColumns ? std::string_view() : std::string_view(compare);
    // The table points at the record instead of holding copies where it can: a
    // key that stands in the record as it is, and the stretch the compare columns
    // came from.
    unsigned stays = 0;
    if (m_lookInRecord) {
      const std::size_t kAt = k.empty() ? 0 : r.find(k);
      if (kAt != std::string_view::npos) {
        k = r.substr(kAt, k.size());
        stays |= CKeyTable::kKeyStays;
        ++m_foundInRecord[worker].count;
      }
    }
    if (region.data()) {
      c = region;
      stays |= CKeyTable::kCompareIsRegion;
    }
    m_table.SetSlot(slots + j, k, c, index, worker, stays);
  }
}

}  // namespace

KeyFillResult FillKeys(PassContext& pass, CDataFile& other, CKeyTable& table, CRecordIndex& index,
                       IProgressPort& progress) {
  KeyFillResult result;
  CKeyFill fill(pass, other, table, index, progress);
  // With the records in memory, the index of key hashes is tried first: it holds
  // no keys, so it takes a fraction of the table's memory. The first repeated key
  // ends the try, and the table is built after all.
  result.useIndex = fill.InPlace() && index.Reset(other.KeptCount());  // every record read is a kept one
  Fill filled = fill.Run(result.useIndex);
  const bool keysRepeat = filled == Fill::Repeated;
  if (keysRepeat) {
    result.useIndex = false;
    index.Release();  // its memory goes to the table instead
    filled = fill.Run(false);
  }
  other.EndRead();
  if (filled == Fill::Cancelled || other.ReadFailed()) {
    table.Clear();
    index.Release();
    result.useIndex = false;
    result.end = filled == Fill::Cancelled ? KeyFillResult::End::Cancelled : KeyFillResult::End::ReadFailed;
    return result;
  }

  progress.SetMessageText(msg::Run().sorting);
  if (result.useIndex) return result;
  table.Compact();
  // Keys the index found repeated need no second try at a hash.
  if (keysRepeat)
    table.Sort();
  else
    table.Arrange();
  result.shared = table.CountSharedKeys();
  return result;
}

}  // namespace tabulon

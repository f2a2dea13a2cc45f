#include "core/match_engine.h"

#include <cstring>
#include <atomic>
#include <new>

#include "core/codec.h"
#include "core/normalise.h"
#include "core/sjis_text.h"
#include "core/str_format.h"
#include "core/two_cores.h"

namespace tabulon {
namespace {

struct Texts {
  std::string noFiles = Sjis("ファイル名を全て入力して下さい。");
  std::string discard = Sjis("現在の編集を破棄しますか？");
  std::string building = Sjis("比較データを作成しています。");
  std::string sorting = Sjis("データをソートしています。");
  std::string checking = Sjis("ファイルをチェックしています。");
  std::string limit = Sjis("最大出力行数を超えたのでマッチングを中止します。\n結果をファイル出力にすれば全件出力出来ます。");
  std::string noMemory = Sjis("メモリが足りないためマッチングを中止しました。");
};

const Texts& T() {
  static const Texts texts;
  return texts;
}

std::int32_t ProgressStep(std::int32_t records) { return records > 100 ? records / 100 : 1; }

}  // namespace

CMatchEngine::CMatchEngine(EngineContext& ctx) : m_ctx(ctx) {}

void CMatchEngine::PrepareExceptions() {
  const std::string& expent = m_ctx.options.EXPENT;
  m_exceptions.clear();
  if (expent.empty()) return;
  std::int64_t p = 0;
  for (;;) {
    const std::int64_t d = FindCharMb(expent, ',', p);
    const std::string_view entry = std::string_view(expent).substr(
        static_cast<std::size_t>(p), d < 0 ? std::string_view::npos : static_cast<std::size_t>(d - p));
    const bool wildcard = FindCharMb(entry, '?') >= 0 || FindCharMb(entry, '*') >= 0;
    m_exceptions.push_back({std::string(entry), wildcard});
    if (d < 0) break;
    p = d + 1;
  }
}

bool CMatchEngine::Excepted(std::string_view value) const {
  for (const Exception& e : m_exceptions) {
    if (e.wildcard ? WildcardMatch(e.text, value) : CompareMb(e.text, value) == 0) return true;
  }
  return false;
}

bool CMatchEngine::IsComment(std::string_view record) const {
  const CAppOptions& o = m_ctx.options;
  return o.COMENT != 0 && !o.CHAR.empty() && !record.empty() && record[0] == o.CHAR[0];
}

CRunScope::CRunScope(EngineContext& ctx) : m_ctx(ctx), m_writer(ctx.options, ctx.view, ctx.chooser, ctx.messages) {}

CRunScope::~CRunScope() {
  if (!m_begun) return;
  if (m_screenOff) m_ctx.screenSaver->Restore();
  m_ctx.progress.Destroy();
}

bool CRunScope::Begin() {
  m_writer.GuardInputs({m_ctx.fileA.path, m_ctx.fileB.path});
  if (!m_writer.Open()) return false;
  if (!m_writer.ToFile() && m_ctx.view.EndsInsideLine()) m_ctx.view.Append("\n");
  m_begun = true;
  m_ctx.progress.Create();
  m_screenOff = m_ctx.options.SCROFF != 0 && m_ctx.screenSaver;
  if (m_screenOff) m_ctx.screenSaver->SwitchOff();
  return true;
}

bool CRunScope::CloseReport(bool error) {
  if (!error) return m_writer.Close();
  m_writer.Abandon();
  return false;
}

RunOutcome CMatchEngine::RunCommand(int mode) {
  CAppOptions& o = m_ctx.options;
  RunOutcome outcome;
  if (m_ctx.fileA.path.empty() || m_ctx.fileB.path.empty()) {
    m_ctx.messages.Error(T().noFiles);
    return outcome;
  }
  if (!CheckColumnLists(o, m_ctx.fileA, m_ctx.fileB, m_ctx.messages)) return outcome;
  if (!m_ctx.view.IsModified() || m_ctx.messages.AskYesNo(T().discard)) m_ctx.view.Clear();

  CRunScope scope(m_ctx);
  if (!scope.Begin()) return outcome;
  outcome.ran = true;
  ReseedKeyHash();
  // Only three directions exist; any other stored value runs as A->B.
  const std::int32_t direction = (o.EXECMODE >= 0 && o.EXECMODE <= 2) ? o.EXECMODE : 0;
  bool stopped = false;
  m_shared[0] = {};
  m_shared[1] = {};
  // Both ways, each file is once the other file of a pass, whose shared keys its
  // table counts exactly (an index means there are none); one way, the base
  // file's keys are counted as they are looked up.
  m_countBaseKeys = direction != 2;
  m_mirror.note = direction == 2 && o.EXPENT.empty();
  m_mirror.usable = false;
  if (direction == 0 || direction == 2)
    outcome.output += RunPass(mode, m_ctx.progress, m_ctx.fileA, m_ctx.fileB, true, stopped, scope.Writer());
  if (direction == 1 || (direction == 2 && !stopped))
    outcome.output += RunPass(mode, m_ctx.progress, m_ctx.fileB, m_ctx.fileA, true, stopped, scope.Writer());
  outcome.stopped = stopped;
  outcome.error = m_error;
  for (const CDataFile* file : {&m_ctx.fileA, &m_ctx.fileB})
    for (const SharedOf& s : m_shared)
      if (s.file == file && s.keys.records > 0) outcome.sharedKeys.push_back({file, s.keys});

  m_table.Release();
  m_index.Release();
  m_mirror.note = m_mirror.usable = false;
  m_mirror.counterpart.release();
  m_countBaseKeys = false;
  if (!scope.CloseReport(m_error)) outcome.failed = true;
  return outcome;
}

int CMatchEngine::RunPass(int mode, IProgressPort& progress, CDataFile& base, CDataFile& other, bool showSummary,
                          bool& stopped, CReportWriter& writer) {
  m_error = false;
  try {
    return Pass(mode, progress, base, other, showSummary, stopped, writer);
  } catch (const std::bad_alloc&) {
    // The key table or a record's key could not grow: no report from this pass
    // can be trusted, and the program itself goes on.
    base.EndRead();
    other.EndRead();
    m_table.Release();
    m_index.Release();
    m_ctx.messages.Error(T().noMemory);
    m_error = true;
    stopped = true;
    return 0;
  }
}

int CMatchEngine::Pass(int mode, IProgressPort& progress, CDataFile& base, CDataFile& other, bool showSummary,
                       bool& stopped, CReportWriter& writer) {
  const CAppOptions& o = m_ctx.options;
  std::int32_t output = 0, hidden = 0;
  stopped = false;
  const std::string separator = JoinSeparator(o.CHKDELIM);
  const std::string start = CReportWriter::TimeStamp();

  if (o.INF != 0) {
    writer.Write(CReportWriter::HeaderLine(mode, base.path, base.recordCount, other.path, other.recordCount, start));
    if (o.DETAILINF != 0) writer.Write(CReportWriter::OptionEchoLine(o));
  }
  progress.SetFileTexts(PathForDisplay(base.path), PathForDisplay(other.path));
  progress.SetMessageText(T().building);
  progress.SetProgressPos(0);
  progress.SetProgressRange(base.recordCount);
  progress.SetLineCount(base.recordCount);

  const bool allColumns = o.KEYCOL == AllColumnsText();
  std::vector<std::int32_t> keyColumns, compareColumns;
  if (!allColumns) {
    ParseNumberList(o.KEYCOL, keyColumns);
    ParseNumberList(o.DATACOL, compareColumns);
  }
  const bool simple = o.SIMPLE != 0;
  const bool onMemory = o.ONMEMORY != 0;
  PrepareExceptions();  // once per pass: the test runs for every record
  // One key builder for each of the two threads that share the work.
  CKeyBuilder builders[2] = {CKeyBuilder(o, m_ctx.dates), CKeyBuilder(o, m_ctx.dates)};
  const std::size_t chunk = m_chunk;
  std::vector<std::string_view> records(chunk);
  std::vector<std::string> copies;

  // The second pass of a run both ways, where the first one's notes answer it.
  const bool fromMirror = m_mirror.usable && m_mirror.base == &other && m_mirror.other == &base;
  m_mirror.usable = false;
  // (A base record's number must leave the notes' kUnequal bit free.)
  const bool noteMirror = m_mirror.note && !fromMirror && base.recordCount <= Mirror::kUnequal;
  m_mirror.note = false;
  bool otherUnique = false;
  // Compare values may be told apart by the stretches of record they came from
  // (CKeyBuilder::CompareRegion): both files in memory, split alike, no column
  // orders, and no exception values, which need the values themselves.
  const bool regions = !simple && !allColumns && !compareColumns.empty() && m_exceptions.empty() &&
                       base.delimiter == other.delimiter && base.columnOrder.empty() && other.columnOrder.empty();

  // Records equal byte for byte have equal keys and compare values where the
  // files are split alike (as for regions) and both have every column used.
  std::int32_t reached = 0;
  for (const std::vector<std::int32_t>* list : {&keyColumns, &compareColumns})
    for (const std::int32_t n : *list) reached = std::max(reached, n);
  const bool equalBytesAgree = regions && reached <= std::min(base.columnCount, other.columnCount);

  // Phase 1: the key table of the other file, a chunk of records at a time, each
  // chunk shared by two threads; the progress window is served between chunks.
  if (!other.BeginRead(onMemory, m_ctx.messages)) {
    m_error = stopped = true;
    return 0;
  }
  bool useIndex = false;
  if (!fromMirror) {
    const std::int32_t otherStep = ProgressStep(other.recordCount);
    // Records in memory stay put for the whole pass, so the table may point at them.
    const bool inPlace = other.ReadsFromMemory();
    // With the records in memory, the index of key hashes is tried first: it holds
    // no keys, so it takes a fraction of the table's memory. The first repeated
    // key ends the try, and the table is built after all.
    useIndex = inPlace && m_index.Reset(other.KeptCount());  // every record read is a kept one
    enum class Fill { Done, Repeated, Cancelled };
    const auto fill = [&](bool intoIndex) {
      // Whether to look for the key in the record: given up after a chunk where
      // most were not there, since the looking then costs more than it saves.
      bool lookInRecord = inPlace;
      std::size_t foundInRecord[2] = {0, 0};
      std::atomic<bool> repeated{false};
      m_table.Clear();
      if (!intoIndex) m_table.Reserve(static_cast<std::size_t>(other.recordCount));
      for (std::int64_t first = 0;; first += static_cast<std::int64_t>(chunk)) {
        const std::size_t count = ReadChunk(other, first, chunk, records, copies);
        for (std::size_t j = 0; j < count; ++j) {
          const std::int64_t i = first + static_cast<std::int64_t>(j);
          if (i % otherStep != 0) continue;
          progress.PumpMessages();
          if (progress.CancelRequested()) return Fill::Cancelled;
          progress.SetProgressPos(static_cast<std::int32_t>(i + 1));
        }
        // Into the index: keys a batch at a time, then the batch's slots fetched
        // together, then claimed.
        const auto index = [&](std::size_t from, std::size_t to, int worker) {
          std::string built[CKeyTable::kMaxBatch], earlier;
          std::string_view keys[CKeyTable::kMaxBatch];
          std::uint32_t hashes[CKeyTable::kMaxBatch];
          // Past its probe budget the index gives up as on a repeated key: the
          // table's sort cannot be made quadratic.
          std::size_t probes = 0;
          const std::size_t budget = ProbeBudget(to - from);
          for (std::size_t b = from; b < to; b += CKeyTable::kMaxBatch) {
            if (repeated.load(std::memory_order_relaxed)) return;
            const std::size_t n = std::min(CKeyTable::kMaxBatch, to - b);
            for (std::size_t q = 0; q < n; ++q) {
              const std::string_view r = records[b + q];
              keys[q] = r;
              if (IsComment(r)) continue;
              if (!simple) {
                builders[worker].BuildKeyOnly(r, other, allColumns, keyColumns, separator, built[q]);
                keys[q] = built[q];
              }
              hashes[q] = CKeyTable::LookupHash(keys[q]);
            }
            // The slots fetched in a loop of their own, as for the lookups below.
            for (std::size_t q = 0; q < n; ++q) m_index.Prefetch(hashes[q], true);
            for (std::size_t q = 0; q < n; ++q) {
              if (IsComment(records[b + q])) continue;
              const std::int32_t at = static_cast<std::int32_t>(first + static_cast<std::int64_t>(b + q));
              const bool added = m_index.Add(hashes[q], at, [&](std::int32_t i) {
                std::string_view k = other.Kept(static_cast<std::size_t>(i));
                if (!simple) {
                  builders[worker].BuildKeyOnly(k, other, allColumns, keyColumns, separator, earlier);
                  k = earlier;
                }
                return EqualKeys(k, keys[q]);
              }, probes);
              if (!added || probes > budget) {
                repeated.store(true, std::memory_order_relaxed);
                return;
              }
            }
          }
        };
        const std::size_t slots = intoIndex ? 0 : m_table.Extend(count);
        const auto add = [&](std::size_t from, std::size_t to, int worker) {
          std::string key, compare;
          for (std::size_t j = from; j < to; ++j) {
            const std::string_view r = records[j];
            const std::int32_t index = static_cast<std::int32_t>(first + static_cast<std::int64_t>(j));
            if (IsComment(r)) {
              m_table.SkipSlot(slots + j);
            } else if (simple) {
              m_table.SetSlot(slots + j, r, {}, index, worker, inPlace ? CKeyTable::kKeyStays : 0u);
            } else {
              // The table needs the compare value only where there is no stretch to keep.
              std::string_view region;
              builders[worker].BuildKey(r, other, allColumns, keyColumns, compareColumns, separator, key, compare,
                                        regions && inPlace ? &region : nullptr, true);
              std::string_view k = key, c = allColumns ? std::string_view() : std::string_view(compare);
              // The table points at the record instead of holding copies where it
              // can: a key that stands in the record as it is, and the stretch the
              // compare columns came from.
              unsigned stays = 0;
              if (lookInRecord) {
                const std::size_t kAt = k.empty() ? 0 : r.find(k);
                if (kAt != std::string_view::npos) {
                  k = r.substr(kAt, k.size());
                  stays |= CKeyTable::kKeyStays;
                  ++foundInRecord[worker];
                }
              }
              if (region.data()) {
                c = region;
                stays |= CKeyTable::kCompareIsRegion;
              }
              m_table.SetSlot(slots + j, k, c, index, worker, stays);
            }
          }
        };
        const auto work = [&](std::size_t from, std::size_t to, int worker) {
          if (intoIndex)
            index(from, to, worker);
          else
            add(from, to, worker);
        };
        // Both halves may run on one thread; the result does not depend on which.
        const std::size_t half = count / 2;
        if (count < m_twoThreadMinimum || !RunAside([&] { work(half, count, 1); }, [&] { work(0, half, 0); }))
          work(0, count, 0);
        if (repeated.load()) return Fill::Repeated;
        if (lookInRecord && (foundInRecord[0] + foundInRecord[1]) * 2 < count) lookInRecord = false;
        foundInRecord[0] = foundInRecord[1] = 0;
        if (count < chunk) break;
      }
      return Fill::Done;
    };
    Fill filled = fill(useIndex);
    const bool keysRepeat = filled == Fill::Repeated;
    if (keysRepeat) {
      useIndex = false;
      m_index.Release();  // its memory goes to the table instead
      filled = fill(false);
    }
    if (filled == Fill::Cancelled) {
      stopped = true;
      other.EndRead();
      m_table.Clear();
      writer.Write(CReportWriter::StopLine());
      return output;
    }
    other.EndRead();
    if (other.ReadFailed()) {
      m_table.Clear();
      m_error = stopped = true;
      return 0;
    }

    // Phase 2: the table readied for lookups (sorted only where keys repeat).
    progress.SetMessageText(T().sorting);
    if (useIndex) {
      otherUnique = true;
      NoteShared(other, SharedKeys(), true);
    } else {
      m_table.Compact();
      // Keys the index found repeated need no second try at a hash.
      if (keysRepeat)
        m_table.Sort();
      else
        m_table.Arrange();
      SharedKeys otherShared = m_table.CountSharedKeys();
      otherUnique = otherShared.records == 0;
      NoteShared(other, std::move(otherShared), true);
    }
  }

  // Phase 3: every record of the base file looked up in the table. Each chunk's
  // verdicts are worked out by two threads; then, record by record and in order,
  // the progress window is served, cancel is honoured and the lines are written,
  // exactly as if each record were handled alone.
  progress.SetMessageText(T().checking);
  if (!base.BeginRead(onMemory, m_ctx.messages)) {
    if (fromMirror) other.EndRead();
    m_table.Clear();
    m_error = stopped = true;
    return 0;
  }
  const std::int32_t baseStep = ProgressStep(base.recordCount);
  const bool toView = !writer.ToFile();
  std::vector<Verdict> verdicts(chunk);
  std::vector<std::string> lines(chunk);
  // Each record's key hash, for the count of base records that share a key; 0:
  // a comment, which has no key.
  std::vector<std::uint64_t> hashes(chunk);
  const bool countBase = m_countBaseKeys;
  // A first pass that notes counts only the base records that found nothing: the
  // notes are used only where no two others share a key.
  const bool countUnfound = noteMirror && !countBase;
  if (countBase) m_counter.Reset(static_cast<std::size_t>(std::max(base.recordCount, 0)));
  if (countUnfound) m_counter.Reset(static_cast<std::size_t>(std::max(base.recordCount, 0)) / 64);
  // The other file's record each base record found (-1: none), and whether their
  // compare values are equal, for the notes.
  std::vector<std::int32_t> foundAt(noteMirror ? chunk : 0);
  std::vector<std::uint8_t> sameCompare(noteMirror ? chunk : 0);
  std::atomic<bool> clash{false};  // two base records found the same record
  // Each thread notes its own records; a record found twice is a clash whichever
  // thread comes first.
  const auto noteFound = [&](std::int64_t first, std::size_t from, std::size_t to) {
    for (std::size_t j = from; j < to; ++j) {
      if (foundAt[j] < 0) continue;
      const std::size_t at = static_cast<std::size_t>(foundAt[j]);
      std::int32_t none = -1;
      const std::int32_t note = static_cast<std::int32_t>(first + static_cast<std::int64_t>(j)) |
                                (sameCompare[j] ? 0 : Mirror::kUnequal);
      if (!std::atomic_ref<std::int32_t>(m_mirror.counterpart[at])
               .compare_exchange_strong(none, note, std::memory_order_relaxed))
        clash.store(true, std::memory_order_relaxed);
    }
  };
  if (noteMirror) {
    const std::size_t n = static_cast<std::size_t>(std::max(other.recordCount, 0));
    m_mirror.base = &base;
    m_mirror.other = &other;
    m_mirror.counterpart.clear();
    m_mirror.counterpart.extend_uninitialized(n);
    if (n) std::memset(m_mirror.counterpart.data(), 0xFF, n * sizeof(std::int32_t));
  }
  // What a record's lookup decides once its counterpart (or none) and, for
  // compare columns, the equality of the values are known.
  const auto decide = [&](bool found, bool equal) {
    if (!found) return o.NONDISP == 0 ? Verdict::Hidden : mode == kExtractAgreements ? Verdict::Skip : Verdict::Line;
    if (allColumns) return mode == kExtractDifferences ? Verdict::Skip : Verdict::Line;
    if (!equal && o.DIFDISP == 0) return Verdict::Hidden;
    return equal == (mode == kExtractDifferences) ? Verdict::Skip : Verdict::Line;
  };
  // The result line of record k with counterpart index found (-1: none).
  const auto resultLine = [&](std::int64_t k, std::string_view r, std::int32_t found, std::string_view key,
                              std::string_view compare, std::string_view foundCompare) {
    if (found < 0) return CReportWriter::ResultLine(o, mode, k + 1, -1, CReportWriter::InfoPart(o, r, key, {}, {}, false));
    if (allColumns)
      return CReportWriter::ResultLine(o, mode, k + 1, found + 1, CReportWriter::InfoPart(o, r, key, {}, {}, true));
    return CReportWriter::ResultLine(o, mode, k + 1, found + 1,
                                     CReportWriter::InfoPart(o, r, key, compare, foundCompare, true));
  };
  const auto judge = [&](std::int64_t first, std::size_t from, std::size_t to, int worker) {
    // Records are keyed and looked up a batch at a time, so that the lookups'
    // memory accesses overlap.
    struct Pending {
      std::string key, compare;
    };
    Pending batch[CKeyTable::kMaxBatch];
    std::string_view keys[CKeyTable::kMaxBatch];
    std::string_view baseRegions[CKeyTable::kMaxBatch];
    std::string otherKey, otherCompare;  // an entry's compare value where it holds only its region
    std::string againKey, againCompare;  // a base record's compare value built after all
    // Looking for differences, most records agree and need no compare value once
    // their stretches match; those that do get it built again.
    const bool lazy = regions && mode == kExtractDifferences;
    // Most of those find a record with their very bytes through the index and
    // need nothing but their key; the rest are built in full once looked up.
    const bool keyFirst = lazy && useIndex && equalBytesAgree;
    const KeyEntry* found[CKeyTable::kMaxBatch];
    std::int32_t likely[CKeyTable::kMaxBatch];
    std::uint64_t keyHashes[CKeyTable::kMaxBatch];
    std::uint32_t lookupHashes[CKeyTable::kMaxBatch];
    bool comment[CKeyTable::kMaxBatch];
    std::string_view otherRegion;
    for (std::size_t b = from; b < to; b += CKeyTable::kMaxBatch) {
      const std::size_t count = std::min(CKeyTable::kMaxBatch, to - b);
      for (std::size_t q = 0; q < count; ++q) {
        const std::string_view r = records[b + q];
        keys[q] = {};
        baseRegions[q] = {};
        comment[q] = IsComment(r);
        if (comment[q]) {
          lookupHashes[q] = CKeyTable::LookupHash({});  // looked up, never used
          continue;
        }
        if (simple) {
          batch[q].compare.clear();
          keys[q] = r;
        } else if (keyFirst) {
          builders[worker].BuildKeyOnly(r, base, allColumns, keyColumns, separator, batch[q].key);
          batch[q].compare.clear();
          keys[q] = batch[q].key;
        } else {
          builders[worker].BuildKey(r, base, allColumns, keyColumns, compareColumns, separator, batch[q].key,
                                    batch[q].compare, regions ? &baseRegions[q] : nullptr, lazy);
          keys[q] = batch[q].key;
        }
        keyHashes[q] = KeyHash(keys[q]);
        lookupHashes[q] = CKeyTable::LookupHashOf(keyHashes[q]);
      }
      // The index's fetches, each stage for the whole batch in a loop of its own
      // (the slots, the spans they name, those records' bytes): a fetch waits for
      // its page walk where the memory is not in the translation cache, and one
      // among the keying of each record would hold the keying up every time.
      if (useIndex) {
        for (std::size_t q = 0; q < count; ++q) m_index.Prefetch(lookupHashes[q]);
        for (std::size_t q = 0; q < count; ++q) {
          likely[q] = comment[q] ? -1 : m_index.Likely(lookupHashes[q]);
          if (likely[q] < 0) continue;
          other.PrefetchKept(static_cast<std::size_t>(likely[q]));
          if (noteMirror) {
            __builtin_prefetch(&m_mirror.counterpart[static_cast<std::size_t>(likely[q])], 1);
          }
        }
        for (std::size_t q = 0; q < count; ++q) {
          if (likely[q] < 0) continue;
          const std::string_view o = other.Kept(static_cast<std::size_t>(likely[q]));
          __builtin_prefetch(o.data());
          if (!o.empty()) __builtin_prefetch(o.data() + o.size() - 1);
        }
      } else {
        m_table.SearchMany(keys, lookupHashes, count, found);
      }
      for (std::size_t q = 0; q < count; ++q) {
        const std::size_t j = b + q;
        const std::int64_t k = first + static_cast<std::int64_t>(j);
        const std::string_view r = records[j];
        verdicts[j] = Verdict::Skip;
        hashes[j] = 0;
        // The counterpart: its record, and its compare value or the stretch of
        // record that value came from.
        struct {
          std::int32_t index = -1;
          std::string_view compare;
          bool region = false;
        } e;
        bool sameBytes = false;  // found through the index with the base record's bytes
        if (comment[q]) {
          // no key, so no counterpart
        } else if (useIndex) {
          // A record whose hash matches has its key built again and compared.
          bool asBase = false;  // the record found is the base record's bytes
          e.index = m_index.Find(lookupHashes[q], [&](std::int32_t i) {
            const std::string_view o = other.Kept(static_cast<std::size_t>(i));
            if (simple) return EqualKeys(o, keys[q]);
            if (equalBytesAgree && o == r) return asBase = true;
            builders[worker].BuildKey(o, other, allColumns, keyColumns, compareColumns, separator, otherKey,
                                      otherCompare, regions ? &otherRegion : nullptr, true);
            return EqualKeys(otherKey, keys[q]);
          });
          asBase = asBase && e.index >= 0;
          if (keyFirst && !asBase) {
            builders[worker].BuildKey(r, base, allColumns, keyColumns, compareColumns, separator, batch[q].key,
                                      batch[q].compare, &baseRegions[q], lazy);
            keys[q] = batch[q].key;
          }
          sameBytes = asBase;
          if (keyFirst && asBase) {
            e.region = true;  // equal as the bytes are; the base's own value is built if a line needs it
          } else if (e.index >= 0 && !simple && !allColumns) {
            if (asBase) {
              // The base record's stretch, at the same place in the other record,
              // or its compare value, which is the other record's too.
              e.region = baseRegions[q].data() != nullptr;
              e.compare = e.region ? other.Kept(static_cast<std::size_t>(e.index))
                                         .substr(static_cast<std::size_t>(baseRegions[q].data() - r.data()),
                                                 baseRegions[q].size())
                                   : std::string_view(batch[q].compare);
            } else {
              e.region = otherRegion.data() != nullptr;
              e.compare = e.region ? otherRegion : std::string_view(otherCompare);
            }
          }
        } else if (found[q]) {
          e = {found[q]->index, found[q]->Compare(), found[q]->region};
        }
        const bool isFound = e.index >= 0;
        if (noteMirror) {
          foundAt[j] = e.index;
          sameCompare[j] = 1;
        }
        if (comment[q]) continue;
        const std::string_view baseKey = keys[q];
        if (countBase || (countUnfound && !isFound)) hashes[j] = keyHashes[q] | 1;
        std::string_view baseCompare = batch[q].compare;
        bool compareBuilt = !(lazy && (baseRegions[q].data() || (keyFirst && sameBytes)));
        const auto needBaseCompare = [&] {
          if (compareBuilt) return;
          builders[worker].BuildKey(r, base, allColumns, keyColumns, compareColumns, separator, againKey,
                                    againCompare);
          baseCompare = againCompare;
          compareBuilt = true;
        };
        if (Excepted(simple ? r : baseCompare)) {
          verdicts[j] = Verdict::Hidden;
          continue;
        }
        const bool compared = isFound && !allColumns;
        if (compared && Excepted(e.compare)) {
          verdicts[j] = Verdict::Hidden;
          continue;
        }
        std::string_view foundCompare;
        bool sameStretch = false, equal = false;
        if (compared) {
          foundCompare = e.compare;
          // Equal stretches are equal compare values; otherwise the values
          // themselves, the counterpart's built again from its record (in memory).
          sameStretch = (keyFirst && sameBytes) || (e.region && baseRegions[q].data() && baseRegions[q] == e.compare);
          if (!sameStretch) {
            needBaseCompare();
            if (e.region) {
              builders[worker].BuildKey(other.Kept(static_cast<std::size_t>(e.index)), other, allColumns, keyColumns,
                                        compareColumns, separator, otherKey, otherCompare);
              foundCompare = otherCompare;
            }
          }
          // Equal bytes are equal texts; only texts that differ need the character walk.
          equal = sameStretch || baseCompare == foundCompare || CompareMb(baseCompare, foundCompare) == 0;
          if (noteMirror) sameCompare[j] = equal ? 1 : 0;
        }
        verdicts[j] = decide(isFound, equal);
        if (verdicts[j] != Verdict::Line) continue;
        if (compared) {
          needBaseCompare();
          if (sameStretch) foundCompare = baseCompare;
        }
        lines[j] = resultLine(k, r, e.index, baseKey, baseCompare, foundCompare);
      }
      // Noted while the notes fetched for this batch are at hand.
      if (noteMirror) noteFound(first, b, b + count);
    }
  };
  // The second pass from the notes: a line's keys and compare values are built
  // only for the records that get a line.
  const auto judgeFromMirror = [&](std::int64_t first, std::size_t from, std::size_t to, int worker) {
    std::string key, compare, otherKey, otherCompare;
    for (std::size_t j = from; j < to; ++j) {
      const std::int64_t k = first + static_cast<std::int64_t>(j);
      const std::string_view r = records[j];
      verdicts[j] = Verdict::Skip;
      hashes[j] = 0;
      if (IsComment(r)) continue;
      const std::int32_t note = m_mirror.counterpart[static_cast<std::size_t>(k)];
      const std::int32_t i = note < 0 ? -1 : note & ~Mirror::kUnequal;
      verdicts[j] = decide(i >= 0, i >= 0 && (note & Mirror::kUnequal) == 0);
      if (verdicts[j] != Verdict::Line) continue;
      std::string_view baseKey = r, baseCompare, foundCompare;
      if (!simple) {
        builders[worker].BuildKey(r, base, allColumns, keyColumns, compareColumns, separator, key, compare);
        baseKey = key;
        baseCompare = compare;
        if (i >= 0 && !allColumns) {
          builders[worker].BuildKey(other.Kept(static_cast<std::size_t>(i)), other, allColumns, keyColumns,
                                    compareColumns, separator, otherKey, otherCompare);
          foundCompare = otherCompare;
        }
      }
      lines[j] = resultLine(k, r, i, baseKey, baseCompare, foundCompare);
    }
  };
  for (std::int64_t first = 0; !stopped; first += static_cast<std::int64_t>(chunk)) {
    const std::size_t count = ReadChunk(base, first, chunk, records, copies);
    const std::size_t half = count / 2;
    const auto work = [&](std::size_t from, std::size_t to, int worker) {
      if (fromMirror) {
        judgeFromMirror(first, from, to, worker);
      } else {
        judge(first, from, to, worker);
      }
    };
    if (count < m_twoThreadMinimum || !RunAside([&] { work(half, count, 1); }, [&] { work(0, half, 0); }))
      work(0, count, 0);
    for (std::size_t j = 0; j < count; ++j) {
      const std::int64_t k = first + static_cast<std::int64_t>(j);
      if (j + 16 < count && hashes[j + 16]) m_counter.Prefetch(hashes[j + 16]);
      if (hashes[j] && m_counter.Add(hashes[j]) && m_counter.Result().examples.size() < 3) {
        // The second record with this key: the key is an example (built again,
        // which happens for three keys at most).
        std::string key(records[j]), compare;
        if (!simple)
          builders[0].BuildKey(records[j], base, allColumns, keyColumns, compareColumns, separator, key, compare);
        m_counter.Result().examples.push_back(std::move(key));
      }
      if (k % baseStep == 0) {
        progress.PumpMessages();
        if (progress.CancelRequested()) {
          writer.Write(CReportWriter::StopLine());
          stopped = true;
          break;
        }
        progress.SetProgressPos(static_cast<std::int32_t>(k + 1));
      }
      if (verdicts[j] == Verdict::Skip) continue;
      if (verdicts[j] == Verdict::Hidden) {
        ++hidden;
        continue;
      }
      ++output;
      if (!writer.Write(lines[j])) {
        stopped = true;
        break;
      }
      if (toView && writer.ScreenLineCount() > o.MAXOUTNUM) {
        // The window's count stands at its final value while the message is read.
        progress.SetExtractCount(output);
        progress.ShowCounts();
        m_ctx.messages.Error(T().limit);
        writer.Write(CReportWriter::StopLine());
        stopped = true;
        break;
      }
      progress.SetExtractCount(output);
    }
    if (count < chunk) break;
  }
  base.EndRead();
  if (fromMirror) other.EndRead();
  m_table.Clear();
  if (base.ReadFailed()) {
    m_error = stopped = true;
    return output;
  }
  // A pass that stopped early has not seen every key.
  if (!stopped && (countBase || countUnfound)) NoteShared(base, m_counter.Result(), false);
  // The notes need both files' records at hand in the second pass.
  m_mirror.usable = noteMirror && !stopped && !clash.load() && otherUnique && base.ReadsFromMemory() &&
                    other.ReadsFromMemory();
  const std::string end = CReportWriter::TimeStamp();

  if (o.INF != 0) writer.Write(CReportWriter::FooterLine(output, hidden, end));
  // A report that did not reach its file in full is no success to announce.
  if (!writer.Flush()) {
    stopped = true;
    return output;
  }
  if (showSummary) m_ctx.messages.Information(CReportWriter::SummaryText(output, start, end));
  return output;
}

void CMatchEngine::NoteShared(const CDataFile& file, SharedKeys keys, bool exact) {
  for (SharedOf& s : m_shared) {
    if (s.file == &file) {
      if (exact || !s.exact) s = {&file, std::move(keys), exact};
      return;
    }
  }
  for (SharedOf& s : m_shared) {
    if (!s.file) {
      s = {&file, std::move(keys), exact};
      return;
    }
  }
}

std::string SharedKeysText(const CDataFile& file, const SharedKeys& keys) {
  std::string examples;
  for (const std::string& key : keys.examples) {
    if (!examples.empty()) examples += ' ';
    examples += '[' + key + ']';
  }
  return StrFormatS(Sjis("ファイル(%s)の %lld 件のレコードは、キーがほかのレコードと重複しています（例: %s）。"),
                    NameForDisplay(file.path).c_str(),
                    static_cast<long long>(keys.records), examples.c_str());
}

std::size_t CMatchEngine::ReadChunk(CDataFile& file, std::int64_t first, std::size_t count,
                                    std::vector<std::string_view>& records, std::vector<std::string>& copies) {
  // Records in memory are read in place; lines of a file are copied, since the
  // reader's view lasts only until its next line.
  const bool inPlace = file.ReadsFromMemory();
  if (!inPlace && copies.size() < count) copies.resize(count);
  std::size_t n = 0;
  std::string_view r;
  for (; n < count && file.ReadRecord(first + static_cast<std::int64_t>(n), r); ++n) {
    if (!inPlace) {
      copies[n].assign(r);
      r = copies[n];
    }
    records[n] = r;
  }
  return n;
}

}  // namespace tabulon

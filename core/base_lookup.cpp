/*
 * Turns a chunk of base records into verdicts, result lines and key hashes, held in arrays indexed
 * by the record's place in the chunk. Judge sends batches through keying, lookup and judging; with
 * the index, prefetch stages run in between and FromIndex finds the counterpart. JudgeFromNotes
 * takes counterpart and equality from the notes instead. Both routes use Decide and finish with
 * Mark, which sums up the range for the pass. Each worker number has its own key builder and
 * scratch texts, so two threads must use different numbers and ranges.
 */
#include "core/base_lookup.h"

#include <algorithm>

#include "core/report_writer.h"
#include "core/sjis_text.h"

namespace tabulon {

// For a found record whose values differ, DIFDISP 0 is tested before the mode, so it is hidden
// even when agreements are extracted. With allColumns the equal argument is not read: being found
// is agreement enough. In the last line, equal values while extracting differences give true ==
// true, a Skip, and unequal ones give a Line; for agreements the two swap.
Verdict Decide(const CAppOptions& o, Extract mode, bool allColumns, bool found, bool equal) {
  if (!found) return o.NONDISP == 0 ? Verdict::Hidden : mode == Extract::Agreements ? Verdict::Skip : Verdict::Line;
  if (allColumns) return mode == Extract::Differences ? Verdict::Skip : Verdict::Line;
  if (!equal && o.DIFDISP == 0) return Verdict::Hidden;
  return equal == (mode == Extract::Differences) ? Verdict::Skip : Verdict::Line;
}

// m_keyFirst is computed from m_lazy, so m_lazy must stay declared before it in the class. The
// mark words are rounded up: a chunk of 100 records needs two. The two note arrays are empty
// unless plan.note is set, so code that uses them has to test it first.
CBaseLookup::CBaseLookup(PassContext& pass, const CDataFile& base, const CDataFile& other, const CKeyTable& table,
                         const CRecordIndex& index, CPassNotes& notes, Plan plan)
    : m_pass(pass),
      m_base(base),
      m_other(other),
      m_table(table),
      m_index(index),
      m_notes(notes),
      m_plan(plan),
      m_lazy(pass.regions && pass.mode == Extract::Differences),
      m_keyFirst(m_lazy && plan.useIndex && pass.equalBytesAgree),
      m_verdicts(pass.chunk),
      m_marks((pass.chunk + 63) / 64),
      m_lines(pass.chunk),
      m_hashes(pass.chunk),
      m_foundAt(plan.note ? pass.chunk : 0),
      m_sameCompare(plan.note ? pass.chunk : 0) {}

std::string CBaseLookup::ResultLine(std::int64_t k, std::string_view r, std::int32_t found, std::string_view key,
                                    std::string_view compare, std::string_view foundCompare) const {
  const CAppOptions& o = m_pass.options;
  const Extract mode = m_pass.mode;
  const msg::ReportTexts& t = *m_pass.texts;
  if (found < 0)
    return CReportWriter::ResultLine(o, mode, k + 1, -1, CReportWriter::InfoPart(o, r, key, {}, {}, false, t), t);
  if (m_pass.layout.allColumns)
    return CReportWriter::ResultLine(o, mode, k + 1, found + 1, CReportWriter::InfoPart(o, r, key, {}, {}, true, t), t);
  return CReportWriter::ResultLine(o, mode, k + 1, found + 1,
                                   CReportWriter::InfoPart(o, r, key, compare, foundCompare, true, t), t);
}

[[gnu::always_inline]] inline void CBaseLookup::KeyBatch(Batch& batch, int worker) {
  CKeyBuilder& builder = m_pass.builders[worker];
  for (std::size_t q = 0; q < batch.count; ++q) {
    const std::string_view r = m_pass.records[batch.from + q];
    // These views are reset because batches are reused, and a skipped record still takes part in
    // the table search with its empty key.
    batch.keys[q] = {};
    batch.regions[q] = {};
    batch.comment[q] = m_pass.IsSkipped(r);
    if (batch.comment[q]) {
      batch.lookupHashes[q] = CKeyTable::LookupHash({});  // looked up, never used
      continue;
    }
    if (m_pass.simple) {
      batch.compare[q].clear();
      batch.keys[q] = r;
    } else if (m_keyFirst) {
      // Only the key is made here. FromIndex builds the rest when it finds no record with the same
      // bytes; compare is emptied because the batch's strings are reused.
      batch.keys[q] = builder.KeyView(r, m_base, m_pass.layout, batch.key[q]);
      batch.compare[q].clear();
    } else {
      builder.BuildKey(r, m_base, m_pass.layout, batch.key[q], batch.compare[q],
                       m_pass.regions ? &batch.regions[q] : nullptr, m_lazy);
      batch.keys[q] = batch.key[q];
    }
    batch.keyHashes[q] = KeyHash(batch.keys[q]);
    batch.lookupHashes[q] = CKeyTable::LookupHashOf(batch.keyHashes[q]);
  }
  if (!m_plan.useIndex) m_table.SearchMany(batch.keys, batch.lookupHashes, batch.count, batch.found);
}

[[gnu::always_inline]] inline void CBaseLookup::FetchSlots(const Batch& batch) const {
  for (std::size_t q = 0; q < batch.count; ++q) m_index.Prefetch(batch.lookupHashes[q]);
}

[[gnu::always_inline]] inline void CBaseLookup::FetchSpans(Batch& batch, int worker) const {
  for (std::size_t q = 0; q < batch.count; ++q) {
    // Likely gives a guess used for prefetching alone; Find decides the match later. FetchRecords
    // reads the guess, so this stage has to run first.
    batch.likely[q] = batch.comment[q] ? -1 : m_index.Likely(batch.lookupHashes[q]);
    if (batch.likely[q] < 0) continue;
    m_other.PrefetchKept(static_cast<std::size_t>(batch.likely[q]));
    if (m_plan.note) m_notes.Prefetch(batch.likely[q], worker);
  }
}

[[gnu::always_inline]] inline void CBaseLookup::FetchRecords(const Batch& batch) const {
  for (std::size_t q = 0; q < batch.count; ++q) {
    if (batch.likely[q] >= 0) m_other.PrefetchKeptBytes(static_cast<std::size_t>(batch.likely[q]));
  }
}

[[gnu::always_inline]] inline CBaseLookup::Counterpart CBaseLookup::FromIndex(Batch& batch, std::size_t q,
                                                                              std::string_view r, int worker) {
  const PassContext& pass = m_pass;
  CKeyBuilder& builder = m_pass.builders[worker];
  Worker& w = m_workers[worker];
  Counterpart e;
  // A record whose hash matches has its key built again and compared.
  bool asBase = false;  // the record found is the base record's bytes
  e.index = m_index.Find(batch.lookupHashes[q], [&](std::int32_t i) {
    const std::string_view o = m_other.Kept(static_cast<std::size_t>(i));
    if (pass.simple) return EqualKeys(o, batch.keys[q]);
    // Where the pass lets equal bytes agree, nothing is built for such a candidate; the assignment
    // also records that the match came this way.
    if (pass.equalBytesAgree && o == r) return asBase = true;
    // The scratch strings are overwritten for each candidate built, and the code after Find reads
    // them as those of the accepted one.
    builder.BuildKey(o, m_other, pass.layout, w.otherKey, w.otherCompare, pass.regions ? &w.otherRegion : nullptr,
                     true);
    return EqualKeys(w.otherKey, batch.keys[q]);
  });
  asBase = asBase && e.index >= 0;
  // The shortcut did not apply, so the region or compare value is needed after all. BuildKey
  // rewrites batch.key[q], which the earlier view may point into, so keys[q] is taken anew.
  if (m_keyFirst && !asBase) {
    builder.BuildKey(r, m_base, pass.layout, batch.key[q], batch.compare[q], &batch.regions[q], m_lazy);
    batch.keys[q] = batch.key[q];
  }
  e.sameBytes = asBase;
  if (m_keyFirst && asBase) {
    e.region = true;  // equal as the bytes are; the base's own value is built if a line needs it
  } else if (e.index >= 0 && !pass.simple && !pass.layout.allColumns) {
    if (asBase) {
      // The base record's stretch, at the same place in the other record, or its
      // compare value, which is the other record's too.
      e.region = batch.regions[q].data() != nullptr;
      // The offset is measured in the base record: a stretch starting 10 bytes in and 5 long
      // becomes bytes 10 to 14 of the counterpart.
      e.compare =
          e.region ? m_other.Kept(static_cast<std::size_t>(e.index))
                         .substr(static_cast<std::size_t>(batch.regions[q].data() - r.data()), batch.regions[q].size())
                   : std::string_view(batch.compare[q]);
    } else {
      e.region = w.otherRegion.data() != nullptr;
      e.compare = e.region ? w.otherRegion : std::string_view(w.otherCompare);
    }
  }
  return e;
}

[[gnu::always_inline]] inline void CBaseLookup::JudgeRecord(Batch& batch, std::size_t q, std::size_t j, std::int64_t k,
                                                            const Counterpart& e, int worker) {
  const PassContext& pass = m_pass;
  Worker& w = m_workers[worker];
  const std::string_view r = pass.records[j];
  const bool isFound = e.index >= 0;
  const std::string_view baseKey = batch.keys[q];
  // Setting the lowest bit keeps a counted hash from being 0: a hash of 6 is kept as 7. It is
  // stored before the exception tests, so records they hide are counted too.
  if (m_plan.countAll || (m_plan.countUnfound && !isFound)) m_hashes[j] = batch.keyHashes[q] | 1;
  std::string_view baseCompare = batch.compare[q];
  // False while only a stretch, or nothing but the key, is known. needBaseCompare then builds the
  // value at most once, into strings the batch's own views do not use.
  bool compareBuilt = !(m_lazy && (batch.regions[q].data() || (m_keyFirst && e.sameBytes)));
  const auto needBaseCompare = [&] {
    if (compareBuilt) return;
    m_pass.builders[worker].BuildKey(r, m_base, pass.layout, w.againKey, w.againCompare);
    baseCompare = w.againCompare;
    compareBuilt = true;
  };
  if (pass.exceptions.Excepted(pass.simple ? r : baseCompare)) {
    m_verdicts[j] = Verdict::Hidden;
    return;
  }
  const bool compared = isFound && !pass.layout.allColumns;
  if (compared && pass.exceptions.Excepted(e.compare)) {
    m_verdicts[j] = Verdict::Hidden;
    return;
  }
  std::string_view foundCompare;
  bool sameStretch = false, equal = false;
  if (compared) {
    foundCompare = e.compare;
    // Equal stretches are equal compare values; otherwise the values themselves,
    // the counterpart's built again from its record (in memory).
    sameStretch = (m_keyFirst && e.sameBytes) || (e.region && batch.regions[q].data() && batch.regions[q] == e.compare);
    // With e.region set, e.compare is raw record text and not a compare value, so it cannot be
    // compared with baseCompare directly.
    if (!sameStretch) {
      needBaseCompare();
      if (e.region) {
        m_pass.builders[worker].BuildKey(m_other.Kept(static_cast<std::size_t>(e.index)), m_other, pass.layout,
                                         w.otherKey, w.otherCompare);
        foundCompare = w.otherCompare;
      }
    }
    // Equal bytes are equal texts; only texts that differ need the character walk.
    equal = sameStretch || baseCompare == foundCompare || CompareMb(baseCompare, foundCompare) == 0;
    if (m_plan.note) m_sameCompare[j] = equal ? 1 : 0;
  }
  m_verdicts[j] = Decide(pass.options, pass.mode, pass.layout.allColumns, isFound, equal);
  // m_lines[j] is left as it was for other verdicts, so LineOf is meaningful only when VerdictOf
  // gives Line.
  if (m_verdicts[j] != Verdict::Line) return;
  if (compared) {
    needBaseCompare();
    if (sameStretch) foundCompare = baseCompare;
  }
  m_lines[j] = ResultLine(k, r, e.index, baseKey, baseCompare, foundCompare);
}

void CBaseLookup::JudgeBatch(Batch& batch, std::int64_t first, int worker) {
  for (std::size_t q = 0; q < batch.count; ++q) {
    const std::size_t j = batch.from + q;
    // The arrays may still hold an earlier chunk's results; a skipped record keeps these defaults.
    m_verdicts[j] = Verdict::Skip;
    m_hashes[j] = 0;
    Counterpart e;
    if (batch.comment[q]) {
      // no key, so no counterpart
    } else if (m_plan.useIndex) {
      e = FromIndex(batch, q, m_pass.records[j], worker);
    } else if (batch.found[q]) {
      e = {batch.found[q]->index, batch.found[q]->Compare(), batch.found[q]->region, false};
    }
    // Set for skipped records as well, because Note is given the batch's whole range. JudgeRecord
    // may lower m_sameCompare to 0 afterwards, so this must come before it.
    if (m_plan.note) {
      m_foundAt[j] = e.index;
      m_sameCompare[j] = 1;
    }
    if (!batch.comment[q]) JudgeRecord(batch, q, j, first + static_cast<std::int64_t>(j), e, worker);
  }
  // Noted while the notes fetched for this batch are at hand.
  if (m_plan.note)
    m_notes.Note(first, m_foundAt.data(), m_sameCompare.data(), batch.from, batch.from + batch.count, worker);
}

// Each word is replaced, not merged, so a word shared by two ranges would lose the marks of one.
// From 128 to 200 fills word 2 from 64 records and word 3 from 8, in bits 0 to 7.
void CBaseLookup::Mark(std::size_t from, std::size_t to) {
  for (std::size_t w = from / 64; w * 64 < to; ++w) {
    std::uint64_t marks = 0;
    const std::size_t end = std::min(to, w * 64 + 64);
    for (std::size_t j = std::max(from, w * 64); j < end; ++j)
      if (m_verdicts[j] != Verdict::Skip || m_hashes[j] != 0) marks |= std::uint64_t{1} << (j % 64);
    m_marks[w] = marks;
  }
}

void CBaseLookup::Judge(std::int64_t first, std::size_t from, std::size_t to, int worker) {
  Worker& w = m_workers[worker];
  const std::size_t batches = (to - from + kBatch - 1) / kBatch;
  // Four slots are reused in turn. Starting batch i + 3 overwrites the slot of batch i - 1, which
  // the previous turn of the loop has already judged.
  const auto at = [&](std::size_t i) -> Batch& { return w.batches[i % kInFlight]; };
  const auto begin = [&](std::size_t i) {
    if (i >= batches) return;
    Batch& batch = at(i);
    batch.from = from + i * kBatch;
    batch.count = std::min(kBatch, to - batch.from);
    KeyBatch(batch, worker);
    if (m_plan.useIndex) FetchSlots(batch);
    // The next batch's records are keyed next.
    m_pass.PrefetchRecords(batch.from + batch.count, std::min(to, batch.from + batch.count + kBatch));
  };
  const auto spans = [&](std::size_t i) {
    if (i < batches && m_plan.useIndex) FetchSpans(at(i), worker);
  };
  const auto records = [&](std::size_t i) {
    if (i < batches && m_plan.useIndex) FetchRecords(at(i));
  };
  // Batch i is judged while the records of i + 1, the spans of i + 2 and the
  // slots of i + 3 are on their way.
  begin(0);
  begin(1);
  spans(0);
  begin(2);
  spans(1);
  records(0);
  for (std::size_t i = 0; i < batches; ++i) {
    // Past the last batch these three calls do nothing, so the loop also drains the batches in
    // flight.
    begin(i + 3);
    spans(i + 2);
    records(i + 1);
    JudgeBatch(at(i), first, worker);
  }
  Mark(from, to);
}

void CBaseLookup::JudgeFromNotes(std::int64_t first, std::size_t from, std::size_t to, int worker) {
  const PassContext& pass = m_pass;
  CKeyBuilder& builder = m_pass.builders[worker];
  Worker& w = m_workers[worker];
  // The verdicts first, from the notes alone. The counterparts of the few records
  // that get a line lie anywhere in the other file: where each lies is fetched
  // meanwhile, then its bytes, a few lines ahead of building them.
  w.lined.clear();
  for (std::size_t j = from; j < to; ++j) {
    const std::int64_t k = first + static_cast<std::int64_t>(j);
    const std::string_view r = pass.records[j];
    m_verdicts[j] = Verdict::Skip;
    // No hashes are kept on this route, so Mark goes by the verdicts alone.
    m_hashes[j] = 0;
    if (pass.IsSkipped(r)) continue;
    const std::int32_t note = m_notes.NoteOf(k);
    // Found with equal compare values, by a record not kept: a verdict that needs
    // no line (CPassNotes::Begin).
    const bool agreed = note == CPassNotes::kAgreed;
    // The flag is stripped to leave the index: record 5 noted with kUnequal gives i = 5 and
    // unequal. A negative note gives -1, which means no counterpart unless agreed is set.
    const std::int32_t i = note < 0 ? -1 : note & ~CPassNotes::kUnequal;
    m_verdicts[j] = Decide(pass.options, pass.mode, pass.layout.allColumns, agreed || i >= 0,
                           agreed || (i >= 0 && (note & CPassNotes::kUnequal) == 0));
    if (m_verdicts[j] != Verdict::Line) continue;
    w.lined.push_back({static_cast<std::uint32_t>(j), i});
    if (i >= 0) m_other.PrefetchKept(static_cast<std::size_t>(i));
  }
  constexpr std::size_t kAhead = 8;
  const auto fetch = [&](std::size_t t) {
    if (t < w.lined.size() && w.lined[t].found >= 0)
      m_other.PrefetchKeptBytes(static_cast<std::size_t>(w.lined[t].found));
  };
  // The first eight entries are fetched up front; building entry t then fetches t + 8, and fetch
  // ignores positions past the end.
  for (std::size_t t = 0; t < kAhead; ++t) fetch(t);
  for (std::size_t t = 0; t < w.lined.size(); ++t) {
    fetch(t + kAhead);
    const std::size_t j = w.lined[t].j;
    const std::int32_t i = w.lined[t].found;
    const std::int64_t k = first + static_cast<std::int64_t>(j);
    const std::string_view r = pass.records[j];
    std::string_view baseKey = r, baseCompare, foundCompare;
    // A simple run uses the whole record as its key and leaves both compare values empty.
    if (!pass.simple) {
      builder.BuildKey(r, m_base, pass.layout, w.againKey, w.againCompare);
      baseKey = w.againKey;
      baseCompare = w.againCompare;
      if (i >= 0 && !pass.layout.allColumns) {
        builder.BuildKey(m_other.Kept(static_cast<std::size_t>(i)), m_other, pass.layout, w.otherKey, w.otherCompare);
        foundCompare = w.otherCompare;
      }
    }
    m_lines[j] = ResultLine(k, r, i, baseKey, baseCompare, foundCompare);
  }
  Mark(from, to);
}

}  // namespace tabulon

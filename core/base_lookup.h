#pragma once
// The lookup phase of a pass, one chunk of base records at a time: each record
// keyed, its counterpart found in the index or the key table (or read from the
// first pass's notes), judged by the options, and given its result line. Two
// threads share a chunk, each on a range of its own; the pass then writes the
// lines in order, as if each record were handled alone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file.h"
#include "core/key_table.h"
#include "core/pass_context.h"
#include "core/pass_notes.h"
#include "core/record_index.h"

namespace tabulon {

// What the lookup of one base record decided: no line, a line the options hide
// (counted in the footer), or a result line.
enum class Verdict : std::uint8_t { Skip, Hidden, Line };

// The verdict for a record with a counterpart or none (found) whose compare
// values are equal or not, by NONDISP, DIFDISP and what the run extracts.
Verdict Decide(const CAppOptions& options, Extract mode, bool allColumns, bool found, bool equal);

class CBaseLookup {
 public:
  struct Plan {
    bool useIndex = false;      // the other file's keys are in the index, not the table
    bool note = false;          // this pass notes for the second (CPassNotes)
    bool countAll = false;      // every base record's key hash is kept for the shared-key count
    bool countUnfound = false;  // only those of records that found nothing
  };
  CBaseLookup(PassContext& pass, const CDataFile& base, const CDataFile& other, const CKeyTable& table,
              const CRecordIndex& index, CPassNotes& notes, Plan plan);

  // The records in hand from first on, those in [from, to), by worker's builder.
  void Judge(std::int64_t first, std::size_t from, std::size_t to, int worker);
  // The same from the notes of the first pass: keys and compare values are built
  // only for the records that get a line.
  void JudgeFromNotes(std::int64_t first, std::size_t from, std::size_t to, int worker);

  // Of record j of the chunk judged last:
  // The words of the report this pass writes.
  const msg::ReportTexts& Texts() const { return *m_pass.texts; }
  Verdict VerdictOf(std::size_t j) const { return m_verdicts[j]; }
  const std::string& LineOf(std::size_t j) const { return m_lines[j]; }
  // Its key hash (odd) for the count of records that share a key; 0: not counted.
  std::uint64_t HashOf(std::size_t j) const { return m_hashes[j]; }
  // Bit b of word w: record 64 * w + b has a verdict other than Skip or a hash to
  // count. The pass visits only those (and its progress turns), instead of every
  // record's verdict and hash, which the other thread wrote for half of them.
  std::uint64_t MarksOf(std::size_t w) const { return m_marks[w]; }

 private:
  static constexpr std::size_t kBatch = CKeyTable::kMaxBatch;
  // Records are keyed and looked up a batch at a time, so that the lookups'
  // memory accesses overlap; through the index, four batches are in flight, each
  // a stage ahead of the next (its slots, the spans they name, those records'
  // bytes), so that each fetch has a batch's work to arrive in.
  static constexpr std::size_t kInFlight = 4;
  struct Batch {
    std::size_t from = 0, count = 0;  // its records in the chunk
    std::string key[kBatch], compare[kBatch];
    std::string_view keys[kBatch];
    std::string_view regions[kBatch];
    const KeyEntry* found[kBatch];
    std::int32_t likely[kBatch];
    std::uint64_t keyHashes[kBatch];
    std::uint32_t lookupHashes[kBatch];
    bool comment[kBatch];
  };
  // One thread's batches and the texts it builds while judging. A cache line of
  // its own, as each thread has one.
  struct alignas(64) Worker {
    Batch batches[kInFlight];
    std::string otherKey, otherCompare;  // an entry's compare value where it holds only its region
    std::string againKey, againCompare;  // a base record's compare value built after all
    std::string_view otherRegion;
    // Judging from the notes: the records of the range that get a line, and the
    // other file's record each found (-1: none).
    struct Lined {
      std::uint32_t j;
      std::int32_t found;
    };
    std::vector<Lined> lined;
  };
  // The counterpart: its record, and its compare value or the stretch of record
  // that value came from.
  struct Counterpart {
    std::int32_t index = -1;
    std::string_view compare;
    bool region = false;
    bool sameBytes = false;  // found through the index with the base record's bytes
  };
  // The stages of a batch: keyed (and, through the table, looked up); its index
  // slots fetched; the spans they name; those records' bytes; judged.
  void KeyBatch(Batch& batch, int worker);
  void FetchSlots(const Batch& batch) const;
  void FetchSpans(Batch& batch, int worker) const;
  void FetchRecords(const Batch& batch) const;
  void JudgeBatch(Batch& batch, std::int64_t first, int worker);
  Counterpart FromIndex(Batch& batch, std::size_t q, std::string_view r, int worker);
  void JudgeRecord(Batch& batch, std::size_t q, std::size_t j, std::int64_t k, const Counterpart& e, int worker);
  // The result line of record k with counterpart index found (-1: none).
  std::string ResultLine(std::int64_t k, std::string_view r, std::int32_t found, std::string_view key,
                         std::string_view compare, std::string_view foundCompare) const;

  PassContext& m_pass;
  const CDataFile& m_base;
  const CDataFile& m_other;
  const CKeyTable& m_table;
  const CRecordIndex& m_index;
  CPassNotes& m_notes;
  const Plan m_plan;
  // Looking for differences, most records agree and need no compare value once
  // their stretches match; those that do get it built again.
  const bool m_lazy;
  // Most of those find a record with their very bytes through the index and need
  // nothing but their key; the rest are built in full once looked up.
  const bool m_keyFirst;
  // The marks of [from, to), ranges Share hands out (a word's records in one).
  void Mark(std::size_t from, std::size_t to);

  std::vector<Verdict> m_verdicts;
  std::vector<std::uint64_t> m_marks;
  std::vector<std::string> m_lines;
  std::vector<std::uint64_t> m_hashes;
  // For the notes: the other file's record each base record found (-1: none), and
  // whether their compare values are equal.
  std::vector<std::int32_t> m_foundAt;
  std::vector<std::uint8_t> m_sameCompare;
  Worker m_workers[2];
};

}  // namespace tabulon

#pragma once
// Both ways, the first pass notes which base record found each record of the
// other file (or only that one did, where the second pass gives it no line).
// Where each was found by one record at most, keys in the other file
// all differ and no exception values are set, that is all the second pass needs:
// the record the classic search would find for it is that one, and equality of
// compare values does not depend on which side asks. The second pass then builds
// no table and looks nothing up.

#include <atomic>
#include <cstdint>

#include "core/cpu_features.h"
#include "core/data_file.h"
#include "core/pod_vector.h"

namespace tabulon {

class CPassNotes {
 public:
  // Added to a note where the compare values differ; base records number fewer.
  static constexpr std::int32_t kUnequal = 1 << 30;
  // The note of a record found with equal compare values where which record found
  // it was not kept (Begin).
  static constexpr std::int32_t kAgreed = -2;

  // Before a run: whether its first pass is to note.
  void Expect(bool note) {
    m_note = note;
    m_usable = false;
  }
  // At the start of a pass of base against other: whether the notes answer it
  // (they answer one pass), and whether this pass is to note.
  struct Use {
    bool answer = false;
    bool note = false;
  };
  Use Start(const CDataFile& base, const CDataFile& other);
  // Readies one note per record of other, none yet, for a noting pass. Unless
  // keepAgreed, a record found with equal compare values is noted as found
  // alone (kAgreed): the second pass needs no more where such a record gets no
  // line, and the lookups then write to the large array only for the others.
  void Begin(const CDataFile& base, const CDataFile& other, bool keepAgreed);
  // Notes that record first + j of base found record foundAt[j] of other (-1:
  // none) with equal compare values or not, for j in [from, to), on thread
  // worker (0 or 1; each has its own marks). Two threads may note at once; a
  // record found twice makes the notes unusable (Finish).
  void Note(std::int64_t first, const std::int32_t* foundAt, const std::uint8_t* sameCompare, std::size_t from,
            std::size_t to, int worker);
  void Prefetch(std::int32_t otherRecord, int worker) const {
    const std::size_t i = static_cast<std::size_t>(otherRecord);
    PrefetchForWrite(&m_found[worker][i / 64]);
    if (m_keepAgreed) PrefetchForWrite(&m_counterpart[i]);
  }
  // After a noting pass: the notes answer the next pass if it ran to its end, no
  // record was found twice, the other file's keys all differ, and both files'
  // records stay at hand.
  void Finish(bool completed, bool otherUnique);
  // The note of record k of the base file in the pass the notes answer.
  std::int32_t NoteOf(std::int64_t k) const {
    const std::size_t i = static_cast<std::size_t>(k);
    if ((m_found[0][i / 64] >> (i % 64) & 1) == 0) return -1;
    return m_counterpart[i] == 0 ? kAgreed : m_counterpart[i] - 1;
  }
  void Release();

 private:
  bool m_note = false;    // the coming pass is a first one that notes
  bool m_usable = false;  // the notes answer the pass of other against base
  const CDataFile* m_base = nullptr;
  const CDataFile* m_other = nullptr;
  bool m_keepAgreed = true;
  // Per record of other: the base record that found it, with kUnequal added where
  // their compare values differ; -1: none, or not kept.
  PodVector<std::int32_t> m_counterpart;
  // Per record of other, a bit: it was found. One set for each thread, joined
  // into the first by Finish: a few megabytes at most, so marking a record costs
  // far less than its note in the large array.
  PodVector<std::uint64_t> m_found[2];
  std::atomic<std::size_t> m_noted{0};  // notes made, one per base record that found one
};

}  // namespace tabulon

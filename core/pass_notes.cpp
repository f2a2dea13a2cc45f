#include "core/pass_notes.h"

#include <algorithm>
#include <cstring>

namespace tabulon {

CPassNotes::Use CPassNotes::Start(const CDataFile& base, const CDataFile& other) {
  Use use;
  use.answer = m_usable && m_base == &other && m_other == &base;
  m_usable = false;
  // A base record's number must leave the kUnequal bit free.
  use.note = m_note && !use.answer && base.recordCount <= kUnequal;
  m_note = false;
  return use;
}

void CPassNotes::Begin(const CDataFile& base, const CDataFile& other) {
  const std::size_t n = static_cast<std::size_t>(std::max(other.recordCount, 0));
  m_base = &base;
  m_other = &other;
  m_noted = 0;
  m_counterpart.clear();
  m_counterpart.extend_uninitialized(n);
  if (n) std::memset(m_counterpart.data(), 0xFF, n * sizeof(std::int32_t));
}

void CPassNotes::Note(std::int64_t first, const std::int32_t* foundAt, const std::uint8_t* sameCompare,
                      std::size_t from, std::size_t to) {
  // Plain stores, not a compare-and-swap each: a record found twice shows at the
  // end as fewer notes than were noted (Finish), however the threads met.
  std::size_t noted = 0;
  for (std::size_t j = from; j < to; ++j) {
    if (foundAt[j] < 0) continue;
    const std::size_t at = static_cast<std::size_t>(foundAt[j]);
    const std::int32_t note =
        static_cast<std::int32_t>(first + static_cast<std::int64_t>(j)) | (sameCompare[j] ? 0 : kUnequal);
    std::atomic_ref<std::int32_t>(m_counterpart[at]).store(note, std::memory_order_relaxed);
    ++noted;
  }
  m_noted.fetch_add(noted, std::memory_order_relaxed);
}

void CPassNotes::Finish(bool completed, bool otherUnique) {
  m_usable = completed && otherUnique && m_base->ReadsFromMemory() && m_other->ReadsFromMemory();
  // Every note is a record number, never -1: as many records hold one as were
  // noted unless two base records found the same record.
  if (m_usable) {
    const std::int32_t* notes = m_counterpart.data();
    const std::size_t held = static_cast<std::size_t>(
        std::count_if(notes, notes + m_counterpart.size(), [](std::int32_t n) { return n != -1; }));
    m_usable = held == m_noted.load();
  }
}

void CPassNotes::Release() {
  m_note = m_usable = false;
  m_counterpart.release();
}

}  // namespace tabulon

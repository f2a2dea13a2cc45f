#include "core/pass_notes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tabulon {

CPassNotes::Use CPassNotes::Start(const CDataFile& base, const CDataFile& other) {
  Use use;
  use.answer = m_usable && m_base == &other && m_other == &base;
  m_usable = false;
  // A base record's number must leave the kUnequal bit free, and a note plus one
  // must fit.
  use.note = m_note && !use.answer && base.recordCount < kUnequal;
  m_note = false;
  return use;
}

void CPassNotes::Begin(const CDataFile& base, const CDataFile& other, bool keepAgreed) {
  const std::size_t n = static_cast<std::size_t>(std::max(other.recordCount, 0));
  m_base = &base;
  m_other = &other;
  m_keepAgreed = keepAgreed;
  m_noted = 0;
  m_counterpart.clear();
  const bool fresh = m_counterpart.capacity() < n;  // fresh pages come zeroed
  m_counterpart.extend_uninitialized(n);
  if (n && !fresh) std::memset(m_counterpart.data(), 0, n * sizeof(std::int32_t));
  for (PodVector<std::uint64_t>& found : m_found) {
    found.clear();
    found.extend_uninitialized((n + 63) / 64);
    if (!found.empty()) std::memset(found.data(), 0, found.size() * sizeof(std::uint64_t));
  }
}

void CPassNotes::Note(std::int64_t first, const std::int32_t* foundAt, const std::uint8_t* sameCompare,
                      std::size_t from, std::size_t to, int worker) {
  // Plain stores, not a compare-and-swap each: a record found twice shows at the
  // end as fewer marked than were noted (Finish), however the threads met.
  std::uint64_t* found = m_found[worker].data();
  std::size_t noted = 0;
  for (std::size_t j = from; j < to; ++j) {
    if (foundAt[j] < 0) continue;
    const std::size_t at = static_cast<std::size_t>(foundAt[j]);
    found[at / 64] |= std::uint64_t{1} << (at % 64);
    ++noted;
    if (sameCompare[j] && !m_keepAgreed) continue;
    const std::int32_t note =
        static_cast<std::int32_t>(first + static_cast<std::int64_t>(j)) | (sameCompare[j] ? 0 : kUnequal);
    std::atomic_ref<std::int32_t>(m_counterpart[at]).store(note + 1, std::memory_order_relaxed);
  }
  m_noted.fetch_add(noted, std::memory_order_relaxed);
}

void CPassNotes::Finish(bool completed, bool otherUnique) {
  m_usable = completed && otherUnique && m_base->ReadsFromMemory() && m_other->ReadsFromMemory();
  // As many records are marked as were noted unless two base records found the
  // same record (on one thread or on both).
  if (m_usable) {
    std::uint64_t* found = m_found[0].data();
    const std::uint64_t* second = m_found[1].data();
    std::size_t held = 0;
    for (std::size_t w = 0; w < m_found[0].size(); ++w) {
      found[w] |= second[w];
      held += static_cast<std::size_t>(std::popcount(found[w]));
    }
    m_usable = held == m_noted.load();
  }
  m_found[1].release();
}

void CPassNotes::Release() {
  m_note = m_usable = false;
  m_counterpart.release();
  for (PodVector<std::uint64_t>& found : m_found) found.release();
}

}  // namespace tabulon

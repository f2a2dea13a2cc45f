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
  m_clash = false;
  m_counterpart.clear();
  m_counterpart.extend_uninitialized(n);
  if (n) std::memset(m_counterpart.data(), 0xFF, n * sizeof(std::int32_t));
}

void CPassNotes::Note(std::int64_t first, const std::int32_t* foundAt, const std::uint8_t* sameCompare,
                      std::size_t from, std::size_t to) {
  for (std::size_t j = from; j < to; ++j) {
    if (foundAt[j] < 0) continue;
    const std::size_t at = static_cast<std::size_t>(foundAt[j]);
    std::int32_t none = -1;
    const std::int32_t note =
        static_cast<std::int32_t>(first + static_cast<std::int64_t>(j)) | (sameCompare[j] ? 0 : kUnequal);
    if (!std::atomic_ref<std::int32_t>(m_counterpart[at])
             .compare_exchange_strong(none, note, std::memory_order_relaxed))
      m_clash.store(true, std::memory_order_relaxed);
  }
}

void CPassNotes::Finish(bool completed, bool otherUnique) {
  m_usable = completed && !m_clash.load() && otherUnique && m_base->ReadsFromMemory() && m_other->ReadsFromMemory();
}

void CPassNotes::Release() {
  m_note = m_usable = false;
  m_counterpart.release();
}

}  // namespace tabulon

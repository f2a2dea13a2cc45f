#include "core/record_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tabulon {

bool CRecordIndex::Reset(std::size_t count, int recordBits) {
  // Three quarters full at most, which keeps probes short, and a third more
  // slots than records instead of the next power of two.
  const std::size_t size = count + count / 3 + 16;
  m_slots.clear();
  m_size = 0;
  // Fresh pages come zeroed; only memory kept from an earlier fill needs clearing.
  const bool fresh = m_slots.capacity() < size;
  if (!m_slots.reserve(size)) return false;
  m_slots.extend_uninitialized(size);
  if (!fresh) std::memset(m_slots.data(), 0, size * sizeof(std::uint32_t));
  m_size = size;
  // Room for every number + 1 (0 is an empty slot); the hash has the rest, at
  // least one bit as record numbers are 31-bit.
  m_recordBits = std::min(31, std::max(recordBits, static_cast<int>(std::bit_width(count))));
  m_recordMask = (1u << m_recordBits) - 1;
  return true;
}

void CRecordIndex::Release() {
  m_slots.release();
  m_size = 0;
}

}  // namespace tabulon

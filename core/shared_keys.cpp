#include "core/shared_keys.h"

#include "core/sjis_text.h"

namespace tabulon {

std::uint64_t KeyHash(std::string_view key) {
  // The end as CompareMb has it: the bytes up to the last character that is
  // neither NUL nor a lead byte standing alone at the end.
  std::size_t end = 0;
  for (std::size_t i = 0; i < key.size();) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    if (IsLeadByte(c)) {
      if (i + 1 >= key.size()) break;
      i += 2;
      end = i;
    } else {
      ++i;
      if (c != 0) end = i;
    }
  }
  // FNV-1a over the bytes, then mixed so that nearby keys spread over the table.
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < end; ++i) {
    h ^= static_cast<unsigned char>(key[i]);
    h *= 0x100000001b3ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

void CSharedKeyCounter::Reset(std::size_t expected) {
  std::size_t size = 1024;
  while (size < expected * 2) size *= 2;
  m_slots.assign(size, 0);
  m_seen.assign(size, 0);
  m_mask = size - 1;
  m_used = 0;
  m_result = {};
}

void CSharedKeyCounter::Prefetch(std::uint64_t hash) const {
  if (!m_slots.empty()) __builtin_prefetch(&m_slots[hash & m_mask]);
}

bool CSharedKeyCounter::Add(std::uint64_t hash) {
  if (m_used * 2 >= m_slots.size()) {
    // More records than expected: a table twice as large, the same counts.
    std::vector<std::uint64_t> slots;
    std::vector<std::uint8_t> seen;
    slots.swap(m_slots);
    seen.swap(m_seen);
    const SharedKeys result = m_result;
    Reset(slots.size());
    m_result = result;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i]) continue;
      std::size_t at = slots[i] & m_mask;
      while (m_slots[at]) at = (at + 1) & m_mask;
      m_slots[at] = slots[i];
      m_seen[at] = seen[i];
      ++m_used;
    }
  }
  const std::uint64_t stored = hash | 1;
  for (std::size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
    if (m_slots[at] == 0) {
      m_slots[at] = stored;
      m_seen[at] = 1;
      ++m_used;
      return false;
    }
    if (m_slots[at] == stored) {
      if (m_seen[at] == 1) {
        m_seen[at] = 2;
        m_result.records += 2;  // this record and the first one
        return true;
      }
      ++m_result.records;
      return false;
    }
  }
}

}  // namespace tabulon

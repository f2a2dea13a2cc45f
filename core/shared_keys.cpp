#include "core/shared_keys.h"

#include "core/sjis_text.h"

#include <cstring>
#include <new>
#include <vector>

namespace tabulon {

std::uint64_t KeyHash(std::string_view key) {
  // The end as CompareMb has it: the bytes up to the last character that is
  // neither NUL nor a lead byte standing alone at the end. A last byte that is
  // neither NUL nor in the lead-byte range ends a whole character (one byte, or
  // the trail of two), so only other keys need the walk.
  std::size_t end = key.size();
  const unsigned char last = end ? static_cast<unsigned char>(key[end - 1]) : 1;
  if (last == 0 || IsLeadByte(last)) {
    end = 0;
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
  }
  // Eight bytes at a time, the length folded in, then mixed so that nearby keys
  // spread over the table.
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ end;
  std::size_t i = 0;
  for (; i + 8 <= end; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, key.data() + i, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  if (i < end) {
    std::uint64_t w = 0;
    std::memcpy(&w, key.data() + i, end - i);
    h = (h ^ w) * 0xff51afd7ed558ccdull;
  }
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

void CSharedKeyCounter::Reset(std::size_t expected) {
  std::size_t size = 1024;
  while (size < expected * 2) size *= 2;
  const std::size_t bytes = size * (sizeof(std::uint64_t) + 1);
  // Memory of an earlier pass is used again; fresh memory comes zeroed.
  if (m_memory.capacity() >= bytes) {
    std::memset(m_memory.data(), 0, bytes);
  } else {
    m_memory.Reset();
    if (!m_memory.Reserve(bytes)) throw std::bad_alloc();
  }
  m_slots = reinterpret_cast<std::uint64_t*>(m_memory.data());
  m_seen = reinterpret_cast<std::uint8_t*>(m_memory.data() + size * sizeof(std::uint64_t));
  m_size = size;
  m_mask = size - 1;
  m_used = 0;
  m_result = {};
}

void CSharedKeyCounter::Prefetch(std::uint64_t hash) const {
  if (m_slots) __builtin_prefetch(&m_slots[hash & m_mask]);
}

bool CSharedKeyCounter::Add(std::uint64_t hash) {
  if (!m_slots) Reset(0);
  if (m_used * 2 >= m_size) {
    // More records than expected: a table twice as large, the same counts.
    std::vector<std::uint64_t> slots(m_slots, m_slots + m_size);
    std::vector<std::uint8_t> seen(m_seen, m_seen + m_size);
    const SharedKeys result = m_result;
    PageBuffer old;
    swap(old, m_memory);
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

#include "core/shared_keys.h"

#include "core/cpu_features.h"
#include "core/sjis_text.h"

#include <atomic>
#include <cstring>
#include <random>
#include <new>
#include <vector>

namespace tabulon {
namespace {

std::uint64_t RandomWord() {
  std::random_device device;
  return static_cast<std::uint64_t>(device()) << 32 | device();
}

// Read by both threads of a run, written only between runs.
std::atomic<std::uint64_t> g_start{RandomWord()}, g_end{RandomWord()};

// Bytes [i, end) of p, 1 to 7 of them, as copying them into a zeroed word gives
// them (little-endian, as the whole words above are read), without the call such
// a copy of a length known only now costs: most keys are short, and every record
// of both files is hashed.
inline std::uint64_t TailWord(const char* p, std::size_t i, std::size_t end) {
  const std::size_t left = end - i;
  if (end >= 8) {
    // The last eight bytes of the key, shifted so that only the tail's remain.
    std::uint64_t w;
    std::memcpy(&w, p + end - 8, 8);
    return w >> (8 * (8 - left));
  }
  // A short key: two overlapping loads from its two ends.
  p += i;
  if (left >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + left - 4, 4);
    return a | static_cast<std::uint64_t>(b) << (8 * (left - 4));
  }
  if (left >= 2) {
    std::uint16_t a, b;
    std::memcpy(&a, p, 2);
    std::memcpy(&b, p + left - 2, 2);
    return a | static_cast<std::uint64_t>(b) << (8 * (left - 2));
  }
  return static_cast<unsigned char>(p[0]);
}

}  // namespace

void ReseedKeyHash() {
  g_start.store(RandomWord(), std::memory_order_relaxed);
  g_end.store(RandomWord(), std::memory_order_relaxed);
}

void SetKeyHashSecret(std::uint64_t start, std::uint64_t end) {
  g_start.store(start, std::memory_order_relaxed);
  g_end.store(end, std::memory_order_relaxed);
}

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
  std::uint64_t h = g_start.load(std::memory_order_relaxed) ^ end;
  std::size_t i = 0;
  for (; i + 8 <= end; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, key.data() + i, 8);
    h = (h ^ w) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  if (i < end) h = (h ^ TailWord(key.data(), i, end)) * 0xff51afd7ed558ccdull;
  h += g_end.load(std::memory_order_relaxed);
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}

void CSharedKeyCounter::Reset(std::size_t expected) {
  std::size_t size = expected + expected / 3 + 16;
  if (size < 1024) size = 1024;
  const std::size_t bytes = size * sizeof(std::uint64_t);
  // Memory of an earlier pass is used again; fresh memory comes zeroed.
  if (m_memory.capacity() >= bytes) {
    std::memset(m_memory.data(), 0, bytes);
  } else {
    m_memory.Reset();
    if (!m_memory.Reserve(bytes)) throw std::bad_alloc();
  }
  m_slots = reinterpret_cast<std::uint64_t*>(m_memory.data());
  m_size = size;
  m_used = 0;
  m_result = {};
}

void CSharedKeyCounter::Prefetch(std::uint64_t hash) const {
  if (m_slots) PrefetchForWrite(&m_slots[Start(hash)]);  // Add writes the slot
}

bool CSharedKeyCounter::Add(std::uint64_t hash) {
  if (!m_slots) Reset(0);
  constexpr std::uint64_t kShared = 2;
  if (m_used * 4 >= m_size * 3) {
    // More records than expected: a table twice as large, the same counts.
    std::vector<std::uint64_t> slots(m_slots, m_slots + m_size);
    const SharedKeys result = m_result;
    PageBuffer old;
    swap(old, m_memory);
    Reset(slots.size() * 2);
    m_result = result;
    for (const std::uint64_t s : slots) {
      if (!s) continue;
      std::size_t at = Start(s);
      while (m_slots[at]) at = at + 1 == m_size ? 0 : at + 1;
      m_slots[at] = s;
      ++m_used;
    }
  }
  const std::uint64_t stored = (hash | 1) & ~kShared;
  for (std::size_t at = Start(hash);; at = at + 1 == m_size ? 0 : at + 1) {
    const std::uint64_t s = m_slots[at];
    if (s == 0) {
      m_slots[at] = stored;
      ++m_used;
      return false;
    }
    if ((s & ~kShared) == stored) {
      if (!(s & kShared)) {
        m_slots[at] = s | kShared;
        m_result.records += 2;  // this record and the first one
        return true;
      }
      ++m_result.records;
      return false;
    }
  }
}

}  // namespace tabulon

#include "core/page_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace tabulon {

namespace {
constexpr std::size_t kHugePage = 2u << 20;
}

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_capacity(std::exchange(other.m_capacity, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
  if (this != &other) {
    Reset();
    m_data = std::exchange(other.m_data, nullptr);
    m_capacity = std::exchange(other.m_capacity, 0);
  }
  return *this;
}

PageBuffer::~PageBuffer() { Reset(); }

void PageBuffer::Reset() {
  if (m_data) ::munmap(m_data, m_capacity);
  m_data = nullptr;
  m_capacity = 0;
}

bool PageBuffer::Reserve(std::size_t size, std::size_t keep) {
  if (size <= m_capacity) return true;
  const std::size_t rounded = (size + 4095) / 4096 * 4096;
  char* p = nullptr;
  if (size >= kHugePage) {
    // Mapped a huge page longer, then trimmed to start on a huge-page boundary:
    // every whole huge page of it can be one, and the tail past the last boundary
    // stays in small pages, so that no more than size is resident once written.
    void* raw = ::mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return false;
    char* start = static_cast<char*>(raw);
    const std::size_t head = (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
    if (head) ::munmap(start, head);
    p = start + head;
    ::munmap(p + rounded, kHugePage - head);
    ::madvise(p, rounded, MADV_HUGEPAGE);  // a hint; refusal is harmless
  } else {
    void* raw = ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return false;
    p = static_cast<char*>(raw);
  }
  if (m_data && keep) std::memcpy(p, m_data, keep < m_capacity ? keep : m_capacity);
  Reset();
  m_data = p;
  m_capacity = rounded;
  return true;
}

}  // namespace tabulon

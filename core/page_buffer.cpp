#include "core/page_buffer.h"

#include <sys/mman.h>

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
  const bool huge = size >= kHugePage;
  const std::size_t unit = huge ? kHugePage : 4096;
  const std::size_t rounded = (size + unit - 1) / unit * unit;
  void* p = ::mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  if (huge) ::madvise(p, rounded, MADV_HUGEPAGE);  // a hint; refusal is harmless
  if (m_data && keep) std::memcpy(p, m_data, keep < m_capacity ? keep : m_capacity);
  Reset();
  m_data = static_cast<char*>(p);
  m_capacity = rounded;
  return true;
}

}  // namespace tabulon

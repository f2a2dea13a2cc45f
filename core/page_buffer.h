#pragma once
// A large byte buffer taken straight from the kernel, in huge pages where it can:
// loading a file of many megabytes then costs a few page faults instead of one per
// 4 KiB, and nothing is zero-filled by the library first.

#include <cstddef>
#include <utility>

namespace tabulon {

class PageBuffer {
 public:
  PageBuffer() = default;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;
  friend void swap(PageBuffer& a, PageBuffer& b) noexcept {
    std::swap(a.m_data, b.m_data);
    std::swap(a.m_capacity, b.m_capacity);
  }
  ~PageBuffer();

  // Room for at least size bytes, keeping the first keep bytes; false when out of memory.
  bool Reserve(std::size_t size, std::size_t keep = 0);
  void Reset();
  char* data() const { return m_data; }
  std::size_t capacity() const { return m_capacity; }

 private:
  char* m_data = nullptr;
  std::size_t m_capacity = 0;
};

}  // namespace tabulon

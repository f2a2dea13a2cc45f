#pragma once
// A growable array of plain structs in a PageBuffer: for the millions of entries of a
// key table, allocated in huge pages and never zero-filled first.

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/page_buffer.h"

namespace tabulon {

template <typename T>
class PodVector {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  // False when out of memory.
  bool reserve(std::size_t n) {
    if (n <= capacity()) return true;
    return m_buffer.Reserve(n * sizeof(T), m_size * sizeof(T));
  }
  // Throws std::bad_alloc when the array cannot grow, as a standard container does.
  void push_back(const T& v) {
    if (m_size == capacity() && !reserve(m_size < 1024 ? 1024 : m_size * 2)) throw std::bad_alloc();
    std::memcpy(data() + m_size, &v, sizeof(T));
    ++m_size;
  }
  // Makes room for n more elements at the end, left as they are (to be written
  // in place); throws std::bad_alloc when the array cannot grow.
  void extend_uninitialized(std::size_t n) {
    if (m_size + n > capacity()) {
      const std::size_t grown = m_size * 2 > m_size + n ? m_size * 2 : m_size + n;
      if (!reserve(grown < 1024 ? 1024 : grown)) throw std::bad_alloc();
    }
    m_size += n;
  }
  // Drops the elements from n on.
  void truncate(std::size_t n) {
    if (n < m_size) m_size = n;
  }
  void clear() { m_size = 0; }  // keeps the memory for the next fill
  void release() {
    m_buffer.Reset();
    m_size = 0;
  }
  void swap(PodVector& other) noexcept {
    std::swap(m_buffer, other.m_buffer);
    std::swap(m_size, other.m_size);
  }
  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  std::size_t capacity() const { return m_buffer.capacity() / sizeof(T); }
  T* data() { return reinterpret_cast<T*>(m_buffer.data()); }
  const T* data() const { return reinterpret_cast<const T*>(m_buffer.data()); }
  T* begin() { return data(); }
  T* end() { return data() + m_size; }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }

 private:
  PageBuffer m_buffer;
  std::size_t m_size = 0;
};

}  // namespace tabulon

#include "core/page_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace tabulon {
namespace {

constexpr std::size_t kMiB = 1u << 20;

TEST(PageBuffer, HoldsWhatWasAskedForAndLittleMore) {
  // Growing one buffer through sizes on both sides of a huge page: the capacity
  // is the size to the next 4 KiB, every byte of it can be written, large
  // buffers start on a huge-page boundary, and growth keeps what was asked to be kept.
  PageBuffer buffer;
  std::size_t written = 0;
  for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, std::size_t{4097}, 2 * kMiB - 1, 2 * kMiB,
                                 2 * kMiB + 1, 5 * kMiB + 123, 9 * kMiB}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(buffer.Reserve(size, written));
    EXPECT_GE(buffer.capacity(), size);
    EXPECT_LT(buffer.capacity(), size + 4096);
    if (size >= 2 * kMiB) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % (2 * kMiB), 0u);
    }
    for (std::size_t i = 0; i < written; ++i) ASSERT_EQ(buffer.data()[i], static_cast<char>(i * 7)) << "byte " << i;
    for (std::size_t i = written; i < buffer.capacity(); ++i) buffer.data()[i] = static_cast<char>(i * 7);
    written = buffer.capacity();
  }
  // A smaller size keeps the buffer as it is.
  char* before = buffer.data();
  ASSERT_TRUE(buffer.Reserve(1));
  EXPECT_EQ(buffer.data(), before);
  buffer.Reset();
  EXPECT_EQ(buffer.data(), nullptr);
  EXPECT_EQ(buffer.capacity(), 0u);
}

}  // namespace
}  // namespace tabulon

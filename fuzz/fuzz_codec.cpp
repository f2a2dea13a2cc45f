// Every byte string converts to Unicode and back to the same bytes through the
// lossless forms; the forms people read encode back to bytes that read the same.
#include <cstdint>
#include <string>

#include "core/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto viaUtf8 = tabulon::Utf8ToSjis(tabulon::SjisToUtf8Lossless(bytes));
  const auto viaUtf16 = tabulon::Utf16ToSjis(tabulon::SjisToUtf16Lossless(bytes));
  if (!viaUtf8 || *viaUtf8 != bytes || !viaUtf16 || *viaUtf16 != bytes) __builtin_trap();
  const std::string shown = tabulon::SjisToUtf8(bytes);
  const auto back = tabulon::Utf8ToSjis(shown);
  if (!back || tabulon::SjisToUtf8(*back) != shown) __builtin_trap();
  if (tabulon::SjisToUtf16(bytes) != tabulon::SjisToUtf16(*back)) __builtin_trap();
  // And any text, valid UTF-8 or not, is handled without harm.
  (void)tabulon::Utf8ToSjis(bytes);
  return 0;
}

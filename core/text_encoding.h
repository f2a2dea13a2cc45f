#pragma once
// Which encoding a data file's bytes are in: a UTF-8 byte-order mark, or valid
// UTF-8 with at least one multi-byte sequence that Shift-JIS could not also
// read, means UTF-8; anything else (plain ASCII included) is read as Shift-JIS,
// as every file was before.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tabulon {

// The encodings a data file can be read in.
enum class TextEncoding : std::uint8_t { ShiftJis, Utf8 };

// 3 when bytes begin with the UTF-8 byte-order mark, else 0.
std::size_t Utf8BomLength(std::string_view bytes);

// Whether bytes are valid UTF-8 (RFC 3629: no overlong forms, no surrogates,
// nothing past U+10FFFF). whole = false: bytes are the start of a file, and a
// sequence cut off at their end is not held against them. multiByte (if given)
// tells whether a sequence of two or more bytes was seen.
bool IsValidUtf8(std::string_view bytes, bool whole, bool* multiByte = nullptr);

// The encoding of a file whose bytes (all of it: whole, or its first part) are
// these. Valid UTF-8 whose only longer sequences are two bytes of 0xA1-0xDF
// reads as Shift-JIS: such bytes are pairs of half-width kana there.
TextEncoding DetectTextEncoding(std::string_view bytes, bool whole);

}  // namespace tabulon

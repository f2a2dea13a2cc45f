#pragma once
// The one place where Shift-JIS (code page 932) meets Unicode. Bytes that do not
// decode travel as private-use code points U+F0000 + byte or U+F0000 + two-byte
// code, and encode back to themselves. Every valid code shows as its character,
// the codes of a character that has two (the NEC-selected and IBM codes of 纊, 髙,
// 﨑, ≒ ...) included; those encode back to the standard code. Where text must come
// back as the very bytes it was (a stored setting), the lossless forms carry the
// second codes as private-use code points too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

inline constexpr char32_t kSjisPrivateBase = 0xF0000;

std::string SjisToUtf8(std::string_view sjis);
// The same written at out, which has room for four bytes per byte of sjis (no
// character takes more); returns how many bytes it wrote.
std::size_t SjisToUtf8At(std::string_view sjis, char* out);
std::u16string SjisToUtf16(std::string_view sjis);
// Decodings that encode back to the same bytes whatever they are.
std::string SjisToUtf8Lossless(std::string_view sjis);
std::u16string SjisToUtf16Lossless(std::string_view sjis);

// Empty when the text holds a character Shift-JIS cannot carry or is not valid UTF-8/16.
std::optional<std::string> Utf8ToSjis(std::string_view utf8);
std::optional<std::string> Utf16ToSjis(std::u16string_view utf16);

// The code points of UTF-8 text; a byte that starts no valid sequence stands for
// itself (as a code point of that value), so nothing is dropped.
std::u32string Utf8CodePoints(std::string_view utf8);

// For the program's own Japanese literals, written in UTF-8 in the source. A literal
// that cannot be carried is a programming error; it comes out with "?" in its place.
std::string Sjis(std::string_view utf8Literal);

// Two-byte upper-case table: entry [lead*256+trail] is the code of the character's
// simple upper-case mapping when that is another two-byte code of code page 932,
// else 0. Built once from ICU.
const std::uint16_t* SjisUpperTable();

// Shift-JIS text: a-z to A-Z, and every two-byte character through the Unicode
// simple upper-case mapping restricted to characters code page 932 holds.
void UpperMb(std::string& text);

}  // namespace tabulon

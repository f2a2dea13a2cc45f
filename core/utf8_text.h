#pragma once
// The text rules for data read in UTF-8, each the twin of its Shift-JIS rule in
// sjis_text and codec: a character is one UTF-8 sequence, and a byte that begins
// no valid sequence is a character of its own.

#include <cstddef>
#include <string>
#include <string_view>

namespace tabulon {

// The position after the character at pos.
std::size_t NextCharUtf8(std::string_view text, std::size_t pos);

// The key order: code-point order (byte order, for valid UTF-8); a text sorts
// before every longer text that begins with it.
int CompareUtf8(std::string_view a, std::string_view b);

// a-z to A-Z, and every other character through Unicode's simple upper-case
// mapping; invalid bytes stay.
void UpperUtf8(std::string& text);

// Full-width a-z (U+FF41-U+FF5A) to full-width A-Z, nothing else.
void ZenkakuUpperUtf8(std::string& text);

// Whole-text match with "?" (one character) and "*" (any run).
bool WildcardMatchUtf8(std::string_view pattern, std::string_view text);

}  // namespace tabulon

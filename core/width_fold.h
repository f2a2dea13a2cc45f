#pragma once
// Width-blind text: half-width katakana and punctuation become their full-width
// forms (a following voiced or semi-voiced mark joined into one character where
// code page 932 has it), the full-width space and the full-width forms of "!" to
// "~" become their one-byte forms. The mapping is made once from ICU's width
// transforms, restricted to code page 932.

#include <string>
#include <string_view>

namespace tabulon {

// True when FoldWidth would change text.
bool NeedsWidthFold(std::string_view text);
// text with every foldable character folded (Shift-JIS in and out).
std::string FoldWidth(std::string_view text);

// The same for UTF-8 text: a character code page 932 holds folds exactly as its
// Shift-JIS code does; the other half- and full-width forms (U+FF00-U+FFEF) fold
// by ICU's width transforms. A byte that begins no valid sequence stays.
bool NeedsWidthFoldUtf8(std::string_view text);
std::string FoldWidthUtf8(std::string_view text);

}  // namespace tabulon

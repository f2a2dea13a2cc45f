#pragma once
// Setting one option from a user's text, validated once for every front end.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/option_table.h"

namespace tabulon {

// Whether a user may choose value for def (its choices, or 0/1 for a flag).
bool IsAllowedValue(const OptionDef& def, std::int32_t value);

// The values def lists as its choices, in order ("100,1000,-1"); empty for an
// option with a range or no choices.
std::vector<std::int32_t> ListedChoices(const OptionDef& def);

// Sets def from text: an integer for integer options, a column list for lists, the
// text itself for strings (Shift-JIS, or a native path for path options). Returns
// false with a reason (Shift-JIS) when the text is not a value the option takes.
bool SetOptionFromText(const OptionDef& def, OptionRefs& refs, std::string_view text, std::string& error);

// A column list as a user writes it for KEYCOL / DATACOL: "全項目" (or "all") or
// numbers separated by commas. Empty when it is neither.
bool NormaliseColumnListText(std::string_view text, std::string& out);

// The half-width comment character of each COMENT choice: "", "#", "@", "!", "*".
std::string CommentCharFor(std::int32_t coment);

}  // namespace tabulon

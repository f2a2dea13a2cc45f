/*
 * Turns a user's text into an option value, checks it against the option's table row and stores it
 * through that row's accessor. SetOptionFromText picks the parser by type and writes only after
 * every check has passed, so a refused text leaves the option as it was. The choices string of a
 * row is read either as a range or as a list, and the helpers here must agree on which it is.
 */
#include "core/option_value.h"

#include <algorithm>
#include <charconv>

#include "core/messages.h"
#include "core/codec.h"
#include "core/sjis_text.h"
#include "core/str_format.h"

namespace tabulon {
namespace {

// The whole text must be the number: "12a" fails because parsing stops early, and a value too
// large for 32 bits fails through ec. A leading plus is removed first, since from_chars does not
// accept one.
bool ParseInt(std::string_view text, std::int32_t& value) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A comma needs a digit before it and the text must end in a digit, so "1,,2", ",1" and "1," are
// refused, as are spaces and signs.
bool IsNumberList(std::string_view text) {
  if (text.empty()) return false;
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c == ',' && digit)
      digit = false;
    else
      return false;
  }
  return digit;
}

}  // namespace

bool IsAllowedValue(const OptionDef& def, std::int32_t value) {
  if (def.type == OptType::Flag) return value == 0 || value == 1;
  if (!def.choices) return true;
  const std::string_view choices = def.choices;
  // The search starts at 1 so that a leading minus is not taken for a range. "0-3" gives 0 to 3,
  // both included; "100,1000,-1" also has a dash, but its comma makes it a list.
  const std::size_t dash = choices.find('-', 1);
  if (dash != std::string_view::npos && choices.find(',') == std::string_view::npos) {
    std::int32_t lo = 0, hi = 0;
    ParseInt(choices.substr(0, dash), lo);
    ParseInt(choices.substr(dash + 1), hi);
    return value >= lo && value <= hi;
  }
  std::vector<std::int32_t> list;
  ParseNumberList(choices, list);
  for (std::int32_t v : list)
    if (v == value) return true;
  return false;
}

std::vector<std::int32_t> ListedChoices(const OptionDef& def) {
  std::vector<std::int32_t> list;
  if (!def.choices) return list;
  const std::string_view choices = def.choices;
  // A range ("0-4") lists nothing; a list may hold negative values ("-1").
  if (choices.find(',') == std::string_view::npos) return list;
  for (std::size_t p = 0; p <= choices.size();) {
    // After the last comma find returns npos, which min cuts to the length; p then passes the end
    // and the loop stops.
    const std::size_t end = std::min(choices.find(',', p), choices.size());
    std::int32_t v = 0;
    if (ParseInt(choices.substr(p, end - p), v)) list.push_back(v);
    p = end + 1;
  }
  return list;
}

bool SetOptionFromText(const OptionDef& def, OptionRefs& refs, std::string_view text, std::string& error) {
  error.clear();
  switch (def.type) {
    case OptType::Int:
    case OptType::Flag:
    case OptType::Binary: {
      std::int32_t v = 0;
      if (!ParseInt(text, v)) {
        error = StrFormatS(msg::Options().notInteger, def.name, std::string(text).c_str());
        return false;
      }
      if (!IsAllowedValue(def, v)) {
        const char* allowed = def.type == OptType::Flag ? "0, 1" : def.choices;
        error = StrFormatS(msg::Options().notAllowed, def.name, allowed, v);
        return false;
      }
      *def.intField(refs) = v;
      return true;
    }
    case OptType::List: {
      std::vector<std::int32_t> list;
      if (!text.empty()) {
        if (!IsNumberList(text)) {
          error = StrFormatS(msg::Options().notList, def.name, std::string(text).c_str());
          return false;
        }
        ParseNumberList(text, list);
      }
      *def.listField(refs) = std::move(list);
      return true;
    }
    case OptType::String: {
      std::string value(text);
      if (std::string_view(def.name) == "KEYCOL" || std::string_view(def.name) == "DATACOL") {
        // Empty text is refused by the helper but let through here, so it clears the option; "all"
        // is stored as the shared text.
        if (!NormaliseColumnListText(text, value) && !text.empty()) {
          error = StrFormatS(msg::Options().notColumnList, def.name, std::string(text).c_str());
          return false;
        }
      }
      *def.stringField(refs) = std::move(value);
      return true;
    }
  }
  return false;
}

// When it returns false, out is left untouched.
bool NormaliseColumnListText(std::string_view text, std::string& out) {
  if (text == "all" || text == AllColumnsText()) {
    out = AllColumnsText();
    return true;
  }
  if (!IsNumberList(text)) return false;
  out = std::string(text);
  return true;
}

std::string CommentCharFor(std::int32_t coment) {
  static const char* const kChars[] = {"", "#", "@", "!", "*"};
  // A number outside 0 to 4 gives an empty string, the same as 0.
  return coment >= 0 && coment <= 4 ? kChars[coment] : "";
}

}  // namespace tabulon

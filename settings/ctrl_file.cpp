/*
 * Turns condition text into option values and option values back into condition text, both driven
 * by the entries of ConditionOrder. On the way in, ReadText collects the whole file, ApplyText
 * cuts it into prepared lines, and ParseLine finds the keyword and stores the value through the
 * entry's field accessor. On the way out, WriteConditions builds the complete text in memory
 * before it touches the file. Non-path strings stay in the file's own bytes, while paths are
 * converted in each direction.
 */
#include "settings/ctrl_file.h"

#include <ctime>
#include <new>

#include "core/messages.h"
#include "core/codec.h"
#include "core/data_file.h"
#include "core/file_io.h"
#include "core/line_reader.h"
#include "core/sjis_text.h"
#include "core/str_format.h"

namespace tabulon {
namespace {

// The blank and the control characters from tab to CR. No byte of a double-byte Shift-JIS
// character falls in this range, so trimming byte by byte cannot cut one in half.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The keyword a prepared line sets: the first of the table that starts the line,
// else the first that occurs anywhere in it. Sets at to where it stands.
const OptionDef* FindKeyword(std::string_view line, std::size_t& at) {
  // The table's order decides between keywords that begin alike: a longer one must stand before
  // its own prefix, or the prefix takes its lines.
  for (const OptionDef* def : ConditionOrder()) {
    if (line.substr(0, std::string_view(def->keyword).size()) == def->keyword) {
      at = 0;
      return def;
    }
  }
  // A separate second pass, so that a keyword at the start of the line beats an earlier table
  // entry that merely occurs in its value.
  for (const OptionDef* def : ConditionOrder()) {
    const std::size_t p = FindMb(line, def->keyword);
    if (p != std::string_view::npos) {
      at = p;
      return def;
    }
  }
  return nullptr;
}

// A line as a message quotes it: a long one is cut, so a damaged file cannot fill
// the screen.
std::string Quoted(std::string_view line) { return CutForMessage(line); }

// Applies one setting line; false for a bad boolean (after its message).
bool ParseLine(std::string_view line, int number, bool reportUnknown, OptionRefs& refs, IMessagePort& messages) {
  std::size_t at = 0;
  const OptionDef* def = FindKeyword(line, at);
  if (!def) {
    // An unknown line is never a failure: reported or not, the lines after it are still applied.
    if (reportUnknown) messages.Error(StrFormatS(msg::Conditions().unknown, number, Quoted(line).c_str()));
    return true;
  }
  // Whatever stands before the keyword is dropped. Only the end of the value is trimmed, so a
  // blank between keyword and value stays in it, and " TRUE" is refused as a boolean.
  std::string_view value = line.substr(at + std::string_view(def->keyword).size());
  while (!value.empty() && IsWhite(value.back())) value.remove_suffix(1);
  switch (def->form) {
    case CifForm::Bool:
      if (value == "TRUE" || value == "FALSE") {
        *def->intField(refs) = value == "TRUE" ? 1 : 0;
        return true;
      }
      messages.Error(StrFormatS(Sjis(def->boolError), number, Quoted(line).c_str()));
      return false;
    case CifForm::Int:
      *def->intField(refs) = ParseDecimal(value);
      return true;
    case CifForm::List: {
      std::vector<std::int32_t>& list = *def->listField(refs);
      // Emptied first, so that a keyword without a value leaves an empty list and not the previous
      // numbers.
      list.clear();
      if (!value.empty()) ParseNumberList(value, list);
      return true;
    }
    case CifForm::String:
      // Paths are held in the system's own encoding; the file holds Shift-JIS.
      *def->stringField(refs) = def->isPath ? SjisToUtf8(value) : std::string(value);
      return true;
    // The keyword is known, so nothing is reported, but there is no value to store.
    case CifForm::None:
      break;
  }
  return true;
}

// Only writing asks this; ParseLine applies a keyword whatever its group. None keeps a setting out
// of written files, and Always ignores the flags.
bool GroupOn(CifGroup group, const WriteGroups& g) {
  switch (group) {
    case CifGroup::Files:
      return g.files == 1;
    case CifGroup::Mode:
      return g.mode == 1;
    case CifGroup::Options:
      return g.options == 1;
    case CifGroup::Detail:
      return g.detail == 1;
    case CifGroup::Directory:
      return g.directory == 1;
    case CifGroup::Always:
      return true;
    case CifGroup::None:
      return false;
  }
  return false;
}

}  // namespace

bool CCtrlFile::ReadConditions(const std::string& path, bool reportUnknown, OptionRefs& refs,
                               IMessagePort& messages) const {
  // The text is complete before the first setting is applied, so a file that cannot be read
  // changes no option.
  const std::optional<std::string> text = ReadText(path, messages);
  return text && ApplyText(*text, reportUnknown, refs, messages);
}

std::optional<std::string> CCtrlFile::ReadText(const std::string& path, IMessagePort& messages) {
  // Far beyond any real setting line (paths, column lists, a long list of
  // exception values) or file of them.
  constexpr std::size_t kLineLimit = 16u << 20;
  constexpr std::size_t kTextLimit = 64u << 20;
  LineReader reader;
  if (!reader.Open(path)) {
    messages.Error(StrFormatS(msg::Conditions().cannotOpen, PathForMessage(path).c_str()));
    return std::nullopt;
  }
  reader.LimitLine(kLineLimit);
  std::string text;
  std::string_view line;
  int number = 0;
  try {
    // The size is checked before a line is added, so the text can pass the limit by one line; the
    // check after the loop then refuses it.
    for (; reader.Next(line) && text.size() <= kTextLimit; ++number) {
      text.append(line);
      text.push_back('\n');
    }
  } catch (const std::bad_alloc&) {
    messages.Error(StrFormatS(msg::Conditions().noMemory, PathForMessage(path).c_str()));
    return std::nullopt;
  }
  if (reader.TooLong()) {
    // number counts the lines already taken, so the offending one is the next: after 4 good lines
    // the message says 5.
    messages.Error(StrFormatS(msg::Conditions().damaged, PathForMessage(path).c_str(), number + 1));
    return std::nullopt;
  }
  if (text.size() > kTextLimit) {
    messages.Error(StrFormatS(msg::Conditions().tooLarge, PathForMessage(path).c_str()));
    return std::nullopt;
  }
  // Settings read up to a read error are not the file's: nothing is run on them.
  if (reader.Failed()) {
    messages.Error(StrFormatS(msg::Conditions().readError, PathForMessage(path).c_str()));
    return std::nullopt;
  }
  return text;
}

bool CCtrlFile::ApplyText(std::string_view text, bool reportUnknown, OptionRefs& refs, IMessagePort& messages) const {
  std::string line;
  int number = 0;
  for (std::size_t pos = 0; pos < text.size(); ++number) {
    std::size_t lf = text.find('\n', pos);
    // A last line without LF ends with the text. For "A\nB" the second line runs from 2 to 3, pos
    // becomes 4 and the loop ends.
    if (lf == std::string_view::npos) lf = text.size();
    line.assign(text.substr(pos, lf - pos));
    pos = lf + 1;
    // Works on the copy in line, since text is only a view. Tabs inside a value become blanks too.
    for (char& c : line)
      if (c == '\t') c = ' ';
    std::size_t start = 0;
    while (start < line.size() && IsWhite(line[start])) ++start;
    const std::string_view prepared = std::string_view(line).substr(start);
    // Indentation is already gone, so an indented '*' also marks a comment. Skipped lines still
    // advance number, which starts at 0.
    if (prepared.empty() || prepared[0] == '*') continue;
    if (!ParseLine(prepared, number, reportUnknown, refs, messages)) return false;
  }
  return true;
}

std::string CCtrlFile::FormatLine(const OptionDef& def, OptionRefs& refs) {
  std::string line = def.keyword;
  switch (def.form) {
    case CifForm::Bool:
      // Only 1 is written as TRUE; any other value, 2 for instance, becomes FALSE.
      line += *def.intField(refs) == 1 ? "TRUE" : "FALSE";
      break;
    case CifForm::Int:
      line += std::to_string(*def.intField(refs));
      break;
    case CifForm::List: {
      std::string text;
      FormatNumberList(*def.listField(refs), text);
      line += text;
      break;
    }
    case CifForm::String:
      // The string goes out as it is held, without conversion, which is why WriteConditions
      // handles path settings itself.
      line += *def.stringField(refs);
      break;
    case CifForm::None:
      break;
  }
  return line;
}

bool CCtrlFile::WriteConditions(const std::string& path, const WriteGroups& groups, OptionRefs& refs,
                                IMessagePort& messages) const {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::string text = msg::Conditions().header;
  // tm counts years from 1900 and months from 0, so 126 and 0 stand for January 2026.
  text += StrFormatS(msg::Conditions().updated, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
  for (const OptionDef* def : ConditionOrder()) {
    if (!GroupOn(def->group, groups)) continue;
    // Such a setting gets no line at all while it is 0, rather than one saying so.
    if (def->onlyWhenOn && *def->intField(refs) == 0) continue;
    if (def->isPath) {
      // A path goes into the file in Shift-JIS, or not at all: never altered.
      const std::optional<std::string> sjis = Utf8ToSjis(*def->stringField(refs));
      if (!sjis) {
        messages.Error(StrFormatS(msg::Conditions().notSjis, PathForMessage(*def->stringField(refs)).c_str()));
        // Nothing has been written at this point, so a file already at path stays as it was.
        return false;
      }
      text += def->keyword;
      text += *sjis;
    } else {
      text += FormatLine(*def, refs);
    }
    text += "\r\n";
  }
  switch (WriteFileWhole(path, text)) {
    case WriteError::None:
      return true;
    case WriteError::Create:
      messages.Error(StrFormatS(msg::Conditions().cannotOpen, PathForMessage(path).c_str()));
      return false;
    case WriteError::Write:
      messages.Error(StrFormatS(msg::Conditions().cannotWrite, PathForMessage(path).c_str()));
      return false;
  }
  return false;
}

}  // namespace tabulon

#pragma once
// Matching-condition files (".cif"): reading them into the options and data files,
// and writing the chosen groups of settings. Both follow the option table.

#include <optional>
#include <string>
#include <string_view>

#include "core/option_table.h"
#include "core/ports.h"

namespace tabulon {

// Which groups of settings a condition file gets; a group is written when its
// flag is exactly 1.
struct WriteGroups {
  int files = 1;      // file names, formats, column orders, key and compare columns
  int mode = 1;       // the run-time mode
  int options = 1;    // the options dialog's settings
  int detail = 1;     // the difference detail windows' settings
  int directory = 1;  // the directory comparison's settings
};

class CCtrlFile {
 public:
  // Reads path and applies each setting line in file order. reportUnknown: lines
  // with no keyword are reported. False when the file cannot be opened or a
  // boolean value is bad (settings before that line stay applied).
  bool ReadConditions(const std::string& path, bool reportUnknown, OptionRefs& refs, IMessagePort& messages) const;

  // The file's text, read once (a pipe cannot be read twice), its lines ending in
  // LF; none, after a message, when it cannot be read or is no condition file (a
  // line longer than any setting can be, or more text than one can hold).
  static std::optional<std::string> ReadText(const std::string& path, IMessagePort& messages);
  // Applies the settings of text (from ReadText; path names it in messages), as
  // ReadConditions does.
  bool ApplyText(std::string_view text, bool reportUnknown, OptionRefs& refs, IMessagePort& messages) const;

  // Writes the groups of settings as path (CR LF). False, after a message, when the
  // file cannot be written or a path in it cannot be written in Shift-JIS.
  bool WriteConditions(const std::string& path, const WriteGroups& groups, OptionRefs& refs,
                       IMessagePort& messages) const;

  // The one line a setting is written as (without its line end).
  static std::string FormatLine(const OptionDef& def, OptionRefs& refs);
};

}  // namespace tabulon

#pragma once
// The table that describes every option once: where it lives, its type, its settings
// store value and rule, its condition-file keyword, value form and write group. The
// settings store, the condition files and the command line are all driven by it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_options.h"

namespace tabulon {

class CDataFile;

enum class OptType { Int, Flag, String, List, Binary };
// When the settings store loads and saves a value.
enum class RegRule { Always, FileSave, SaveMode, Never };
// How a condition file writes and reads the value.
enum class CifForm { None, String, Int, Bool, List };
// The write-option check box a condition-file line belongs to.
enum class CifGroup : int {
  None = 0,
  Files = 1140,
  Mode = 1128,
  Options = 1129,
  Detail = 1130,
  Directory = 1131,
  Always = -1,
};

// The objects options live in: most in CAppOptions, path, kind and column order in
// the two data files, the directory settings in CDirOptions.
struct OptionRefs {
  CAppOptions& options;
  CDataFile& fileA;
  CDataFile& fileB;
  CDirOptions& dir;
};

struct OptionDef {
  const char* name;
  OptType type;
  const char* regName;  // nullptr: not in the settings store
  RegRule regRule;
  int regSeq;           // position in the store's load and save order, 0 for none
  const char* keyword;  // nullptr: not in condition files
  CifForm form;
  CifGroup group;
  int cifSeq;             // position in the condition-file keyword order, 0 for none
  const char* boolError;  // UTF-8 message for a bad boolean value, with %d and %s
  bool isPath;            // a native path: converted, not copied, where Shift-JIS text is
  const char* choices;    // integers a user may choose: "0-3" or "100,1000,-1"; nullptr: any
                          // (flags: 0 or 1)
  std::int32_t* (*intField)(OptionRefs&);
  std::string* (*stringField)(OptionRefs&);
  std::vector<std::int32_t>* (*listField)(OptionRefs&);
  // Written to the settings store and to condition files only when on (a store
  // that already holds the value gets it either way), so that files made with the
  // option off hold nothing a program without it does not know.
  bool onlyWhenOn = false;
};

// Every option in the order of the option set's description.
std::span<const OptionDef> OptionTable();
// The options with a settings-store value, in load and save order.
const std::vector<const OptionDef*>& RegistryOrder();
// The options with a condition-file keyword, in the order they are tested and written.
const std::vector<const OptionDef*>& ConditionOrder();
// The option of that name (as in OptionDef::name), or nullptr.
const OptionDef* FindOption(std::string_view name);

}  // namespace tabulon

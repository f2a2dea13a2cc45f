#pragma once
// The command line: parsed into its raw form, then validated once into the
// settings a run applies.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/terminal.h"
#include "core/run_kinds.h"
#include "core/option_table.h"
#include "core/text_encoding.h"

namespace tabulon::cli {

// What the user typed, before any checking.
struct RawRequest {
  std::vector<std::string> paths;
  bool dir = false;
  std::string cif;
  bool agree = false;
  std::optional<int> direction, kindA, kindB;
  std::optional<std::string> encodingA, encodingB, reportEncoding;
  std::optional<std::string> key, compare;
  std::vector<std::string> sets;
  std::optional<std::string> output;
  bool yes = false;
  bool progress = false;
  bool header = false;
};

// One option and its value, ready to assign (Shift-JIS text, or a native path).
struct Assignment {
  const OptionDef* def;
  std::string value;
};

// A checked request.
struct Request {
  bool directories = false;  // --dir: the paths are directories
  std::string cif;           // a condition file to apply first
  std::string fileA, fileB;  // native paths; empty when the condition file names them
  Extract mode = Extract::Differences;
  std::vector<Assignment> assignments;
  std::optional<std::string> output;  // native path; none: standard output
  // --report-encoding; none: the report's own, or the terminal's on a terminal.
  std::optional<TextEncoding> reportEncoding;
  bool yes = false;
  bool progress = false;
  // --key / --compare lists that name columns by their header names (Shift-JIS):
  // resolved once the files are loaded.
  std::optional<std::string> keyNames, compareNames;
};

// Parses argv. Returns an exit status when the program should end now (help shown:
// 0; bad arguments: 2, after a message on standard error).
std::optional<int> ParseCommandLine(int argc, char** argv, RawRequest& raw);

// Checks the raw request; false after a message through messages.
bool Validate(const RawRequest& raw, const TerminalCodec& codec, IMessagePort& messages, Request& request);

// Assigns every option of the request.
void ApplyAssignments(const Request& request, OptionRefs& refs);

}  // namespace tabulon::cli

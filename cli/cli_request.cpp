/*
 * Turns argv into a checked list of option assignments and applies that list to a run's settings.
 * ParseCommandLine fills a RawRequest with what was typed, Validate converts and checks it into a
 * Request, and ApplyAssignments writes the result through OptionRefs. The assignments are kept in
 * order, so a later entry for the same option overrides an earlier one, and the order of the steps
 * in Validate decides which flag wins. Column names are the one thing left open here, since they
 * need the loaded headers.
 */
#include "cli/cli_request.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <filesystem>

#include "core/messages.h"
#include "core/codec.h"
#include "core/data_file.h"
#include "core/option_table.h"
#include "core/option_value.h"
#include "core/str_format.h"

namespace tabulon::cli {

std::optional<int> ParseCommandLine(int argc, char** argv, RawRequest& raw) {
  CLI::App app{
      "Matches two record files (Shift-JIS) and reports the records that differ or agree.\n"
      "Exit status: 0 nothing reported, 1 records reported, 2 error."};
  app.name("tabulon-cli");
  app.add_option("paths", raw.paths, "FILE_A FILE_B, or DIR_A DIR_B with --dir");
  app.add_flag("--dir", raw.dir, "compare two directories");
  app.add_option("--cif", raw.cif, "apply a condition file first");
  app.add_flag("--agree", raw.agree, "extract agreements (default: differences)");
  app.add_option("--direction", raw.direction, "0 A->B, 1 B->A, 2 both (EXECMODE)");
  app.add_option("--kind-a", raw.kindA, "kind of file A: 0 auto, 1 CSV, 2 TAB, 3 text");
  app.add_option("--kind-b", raw.kindB, "kind of file B: 0 auto, 1 CSV, 2 TAB, 3 text");
  app.add_option("--encoding-a", raw.encodingA, "encoding of file A: auto (0), sjis (1) or utf8 (2)");
  app.add_option("--encoding-b", raw.encodingB, "encoding of file B: auto (0), sjis (1) or utf8 (2)");
  app.add_option("--key", raw.key, "KEYCOL: a column list such as 1,3, or all; with --header, names too");
  app.add_option("--compare", raw.compare, "DATACOL: a column list; with --header, names too");
  app.add_flag("--header", raw.header, "the first record of each file names its columns (HEADER=1)");
  // One value per --set keeps a following word out of the option: in "--set A=1 B=2", B=2 lands in
  // paths. TakeAll keeps every repeated --set, in the order given.
  app.add_option("--set", raw.sets, "any option by its name, one NAME=VALUE a --set (repeatable)")
      ->type_name("NAME=VALUE")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--report-encoding", raw.reportEncoding, "write the report in sjis or utf8")
      ->check(CLI::IsMember({"sjis", "utf8"}));
  app.add_option("-o,--output", raw.output, "write the report to this file (default: standard output)");
  app.add_flag("--yes", raw.yes, "answer yes to questions");
  app.add_flag("--progress", raw.progress, "progress on standard error");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    // CLI11 reports help as a ParseError with status 0. Its other codes are folded into 2, because
    // 1 already means that records were reported.
    return status == 0 ? 0 : 2;
  }
  return std::nullopt;
}

namespace {

// Adds the assignment of def from text (already Shift-JIS or native), after checking it.
bool Add(const OptionDef* def, const std::string& value, IMessagePort& messages, Request& request) {
  // The value is tried on throwaway settings, so a refused one leaves nothing behind and the
  // caller's request is unchanged. def is dereferenced without a test, so callers must pass an
  // option that exists.
  CAppOptions options;
  CDataFile a, b;
  CDirOptions dir;
  OptionRefs scratch{options, a, b, dir};
  std::string error;
  if (!SetOptionFromText(*def, scratch, value, error)) {
    messages.Error(error);
    return false;
  }
  request.assignments.push_back({def, value});
  return true;
}

}  // namespace

// Appends to request.assignments and stops at the first problem, so start from a fresh Request and
// don't use it after false.
bool Validate(const RawRequest& raw, const TerminalCodec& codec, IMessagePort& messages, Request& request) {
  request.directories = raw.dir;
  request.cif = raw.cif;
  // Without a condition file both paths are needed; with one they may come from it.
  if (raw.paths.size() != 2 && !(raw.paths.empty() && !raw.cif.empty())) {
    std::string text = raw.dir ? msg::Cli().needDirectories : msg::Cli().needFiles;
    // "--set A=1 B=2" takes only A=1: say what became of B=2.
    for (const std::string& path : raw.paths) {
      // Only a stray word whose part before "=" is a known option gets the hint; a file name such
      // as x=y.csv is passed over unless x is an option.
      const std::size_t equals = path.find('=');
      if (equals == std::string::npos || !FindOption(path.substr(0, equals))) continue;
      const std::string shown = codec.FromTerminal(path).value_or(path);
      text += "\n" + StrFormatS(msg::Cli().setEach, shown.c_str(), shown.c_str());
      break;
    }
    messages.Error(text);
    return false;
  }
  if (raw.paths.size() == 2) {
    std::error_code ec;
    // Paths are made absolute and tidied by text alone: in /data, "./a/../b.csv" becomes
    // /data/b.csv. If the absolute path can't be formed, the path stays as typed.
    for (const auto& [in, out] : {std::pair{&raw.paths[0], &request.fileA}, std::pair{&raw.paths[1], &request.fileB}}) {
      *out = std::filesystem::absolute(*in, ec).lexically_normal().string();
      if (ec) *out = *in;
    }
    if (raw.dir) {
      request.assignments.push_back({FindOption("DIRSEARCH1"), request.fileA});
      request.assignments.push_back({FindOption("DIRSEARCH2"), request.fileB});
    }
  }
  request.mode = raw.agree ? Extract::Agreements : Extract::Differences;
  // An empty name (an unset variable in a script) is no request for standard output.
  if (raw.output && raw.output->empty()) {
    messages.Error(msg::Cli().emptyOutput);
    return false;
  }
  request.output = raw.output;
  // The parser admits only sjis and utf8, so anything but utf8 is sjis here.
  if (raw.reportEncoding)
    request.reportEncoding = *raw.reportEncoding == "utf8" ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
  request.yes = raw.yes;
  request.progress = raw.progress;

  // Placed ahead of the --set values, so "--header --set HEADER=0" ends with HEADER at 0.
  if (raw.header) request.assignments.push_back({FindOption("HEADER"), "1"});
  bool charGiven = false;
  for (const std::string& set : raw.sets) {
    // Splits at the first "=", so the value itself may contain more of them. A missing "=" and an
    // unknown name get the same message.
    const std::size_t eq = set.find('=');
    const OptionDef* def = eq == std::string::npos ? nullptr : FindOption(set.substr(0, eq));
    if (!def) {
      messages.Error(StrFormatS(msg::Cli().setName, set.c_str()));
      return false;
    }
    std::string value = set.substr(eq + 1);
    // RunRequest sets TOFILE to 1 itself, so any other value is refused here rather than silently
    // overridden.
    if (std::string_view(def->name) == "TOFILE" && value != "1") {
      messages.Error(msg::Cli().setToFile);
      return false;
    }
    // Paths keep the bytes the terminal gave, as the file system needs them; other texts are
    // stored as Shift-JIS.
    if (def->type == OptType::String && !def->isPath) {
      const std::optional<std::string> sjis = codec.FromTerminal(value);
      if (!sjis) {
        messages.Error(StrFormatS(msg::Cli().setNotSjis, def->name));
        return false;
      }
      value = *sjis;
    }
    if (!Add(def, value, messages, request)) return false;
    if (std::string_view(def->name) == "CHAR") charGiven = true;
  }
  // A comment choice brings its character with it, as the options dialog does.
  if (!charGiven) {
    // Searches from the end because the last COMENT wins. An explicit CHAR in any --set, before or
    // after COMENT, prevents this.
    for (std::size_t i = request.assignments.size(); i-- > 0;) {
      if (std::string_view(request.assignments[i].def->name) == "COMENT") {
        request.assignments.push_back({FindOption("CHAR"), CommentCharFor(std::stoi(request.assignments[i].value))});
        break;
      }
    }
  }

  // Added after the --set values, so --direction overrides "--set EXECMODE=...".
  if (raw.direction && !Add(FindOption("EXECMODE"), std::to_string(*raw.direction), messages, request)) return false;
  // A directory comparison has one format for every file.
  if (raw.kindA && !Add(FindOption(raw.dir ? "DIRKIND" : "KIND1"), std::to_string(*raw.kindA), messages, request))
    return false;
  if (raw.kindB && !Add(FindOption("KIND2"), std::to_string(*raw.kindB), messages, request)) return false;
  for (const auto& [given, option] : {std::pair{&raw.encodingA, "CODE1"}, std::pair{&raw.encodingB, "CODE2"}}) {
    if (!*given) continue;
    // Names as people write them: "UTF-8", "utf8", "Shift_JIS", "sjis".
    std::string g;
    for (const char c : **given)
      if (c != '-' && c != '_') g += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "Shift_JIS" is reduced to "shiftjis" and becomes "1". Anything unrecognised goes on as
    // typed, which lets the plain digits through and leaves the refusal to Add.
    const std::string code = g == "auto" ? "0" : g == "sjis" || g == "shiftjis" ? "1" : g == "utf8" ? "2" : **given;
    if (!Add(FindOption(option), code, messages, request)) return false;
  }

  // Names can stand for columns only where a header may be read: checked once loaded.
  bool mayHaveHeader = !raw.cif.empty();
  // No early exit: the last HEADER entry decides, even over the assumption made for a condition
  // file.
  for (const Assignment& a : request.assignments)
    if (std::string_view(a.def->name) == "HEADER") mayHaveHeader = a.value != "0";
  std::string key, compare;
  for (const auto& [text, name, out] :
       {std::tuple{&raw.key, "--key", &key}, std::tuple{&raw.compare, "--compare", &compare}}) {
    if (!*text) continue;
    const std::optional<std::string> sjis = codec.FromTerminal(**text);
    // No key column would compare nothing and report nothing: refused as the window does.
    if (sjis && sjis->empty() && out == &key) {
      messages.Error(msg::Columns().noKey);
      return false;
    }
    // An empty compare list is a choice too: no compare columns.
    if (sjis && sjis->empty()) continue;
    // Numbers are tried first, so "1,3" means positions even with a header. Only a list that fails
    // as numbers is kept as names, for RunRequest to resolve.
    if (sjis && mayHaveHeader && !NormaliseColumnListText(*sjis, *out)) {
      (out == &key ? request.keyNames : request.compareNames) = *sjis;
      continue;
    }
    if (!sjis || !NormaliseColumnListText(*sjis, *out)) {
      messages.Error(StrFormatS(msg::Cli().columnList, name));
      return false;
    }
  }
  if (raw.key) {
    // With names, KEYCOL gets no assignment here; RunRequest writes it after the load.
    if (!request.keyNames) request.assignments.push_back({FindOption("KEYCOL"), key});
    // Choosing only key columns means no compare columns, as in the main window.
    if (!raw.compare) request.assignments.push_back({FindOption("DATACOL"), key == AllColumnsText() ? key : ""});
  }
  // An empty --compare left compare empty above, so this clears DATACOL.
  if (raw.compare && !request.compareNames) request.assignments.push_back({FindOption("DATACOL"), compare});
  return true;
}

void ApplyAssignments(const Request& request, OptionRefs& refs) {
  for (const Assignment& a : request.assignments) {
    std::string ignored;
    // The error text is dropped because Validate has already checked or built these values.
    // RunRequest repeats this pass around its loads, so applying the list again must give the same
    // settings.
    SetOptionFromText(*a.def, refs, a.value, ignored);
  }
}

}  // namespace tabulon::cli

#pragma once
// The directory comparison: every file of one directory that matches a name pattern
// is matched, whole lines against whole lines, with the file of the same name in the
// other directory, into one report.

#include <cstdint>
#include <string>
#include <vector>

#include "core/app_options.h"
#include "core/data_file.h"
#include "core/date_converter.h"
#include "core/match_engine.h"
#include "core/ports.h"

namespace tabulon {

// The option copies the directory comparison dialog shows and hands to a run.
struct DirRunValues {
  std::int32_t TOFILE = 0, INF = 1, DIFDISP = 1, NONDISP = 1, LINE = 0;
  std::string EXPENT;
  std::int32_t EXECMODE = 0, ONMEMORY = 1;

  static DirRunValues From(const CAppOptions& options);
};

// What a run needs besides what every match needs: the directory settings, the main
// window's fields, and the memory figure for the loads.
struct DirRunContext {
  EngineContext engine;
  CDirOptions& dir;
  IMainWindowPort* window = nullptr;
  std::uint64_t (*availableMemory)() = nullptr;  // nullptr: the system's figure
};

struct DirRunOutcome {
  bool ran = false;         // the input was accepted and the report opened
  int files = 0;            // files done
  std::int64_t lines = 0;   // lines checked
  std::int64_t output = 0;  // records output
  int openErrors = 0;       // files that could not be opened, missing counterparts included
  int readFailures = 0;     // files found but not read in full (no memory, a read error)
  bool stopped = false;     // cancelled, or a pass stopped
  bool error = false;       // a pass stopped on an error; the report was dropped
  bool failed = false;      // the result file was not written in full
};

DirRunOutcome RunDirectoryComparison(Extract mode, const DirRunValues& values, DirRunContext& ctx);

// The files (not directories) of directory whose names match pattern ("*" and "?",
// ASCII letters in either case), as absolute paths in byte order of their names;
// files that are one of leaveOut (by any name) are not listed.
std::vector<std::string> ListMatchingFiles(const std::string& directory, const std::string& pattern,
                                           const std::vector<std::string>& leaveOut = {});

// Whether a file name (UTF-8) matches a pattern (UTF-8): "?" is one character,
// "*" any run of them, ASCII letters compared without regard to case.
bool FileNameMatches(const std::string& pattern, const std::string& name);

}  // namespace tabulon

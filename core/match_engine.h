#pragma once
// Matches two loaded data files: builds a key table from the other file, sorts it,
// walks the base file and reports differences or agreements through the report writer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_options.h"
#include "core/data_file.h"
#include "core/date_converter.h"
#include "core/key_table.h"
#include "core/ports.h"
#include "core/report_writer.h"

namespace tabulon {

// Modes of a run.
inline constexpr int kExtractAgreements = 0;
inline constexpr int kExtractDifferences = 1;

// What a run needs from the program around it.
struct EngineContext {
  CAppOptions& options;
  CDataFile& fileA;
  CDataFile& fileB;
  const CDateConverter& dates;
  IMessagePort& messages;
  IProgressPort& progress;
  IResultText& view;
  IResultFileChooser* chooser = nullptr;
  IScreenSaver* screenSaver = nullptr;
};

struct RunOutcome {
  bool ran = false;        // the passes started (the command was not refused or cancelled)
  std::int64_t output = 0; // result lines of all passes
  bool stopped = false;    // a pass was cancelled, hit the screen limit or could not read a file
  bool failed = false;     // the result file could not be written in full
};

class CMatchEngine {
 public:
  explicit CMatchEngine(EngineContext& ctx);

  // Commands 1040 (kExtractDifferences) and 1042 (kExtractAgreements): checks, result
  // destination, progress, and one or two passes by EXECMODE (outside 0-2: as 0).
  RunOutcome RunCommand(int mode);

  // One pass with base searched in other. Returns the output count; stopped tells
  // whether it was cancelled, stopped by the screen line limit, could not read a
  // file, or could not write the result file.
  int RunPass(int mode, IProgressPort& progress, CDataFile& base, CDataFile& other, bool showSummary, bool& stopped,
              CReportWriter& writer);

  // Whether value is one of the EXPENT exception values.
  bool IsException(std::string_view value);

 private:
  struct Exception {
    std::string text;
    bool wildcard;
  };
  bool IsComment(std::string_view record) const;
  // The EXPENT entries, cut once; Excepted tests a value against them.
  void PrepareExceptions();
  bool Excepted(std::string_view value) const;

  EngineContext& m_ctx;
  CKeyTable m_table;
  std::vector<Exception> m_exceptions;
};

}  // namespace tabulon

#pragma once
// Applying a condition file to the running program, and the automatic run a file
// may ask for.

#include <cstdint>
#include <optional>
#include <string>

#include "core/option_table.h"
#include "core/ports.h"
#include "core/run_kinds.h"

namespace tabulon {

// The main window's commands an automatic run gives.
inline constexpr int kCommandExtractDifferences = 1040;
inline constexpr int kCommandExtractAgreements = 1042;
inline constexpr int kCommandDirectoryComparison = 32827;

// Carries out one main-window command, completely, before returning.
class IAutoRunPort {
 public:
  virtual ~IAutoRunPort() = default;
  virtual void RunCommand(int command) = 0;
};

struct ConditionContext {
  OptionRefs& refs;
  IMessagePort& messages;
  IMainWindowPort* window = nullptr;
  IAutoRunPort* autoRun = nullptr;
  std::uint64_t (*availableMemory)() = nullptr;  // for the loads; nullptr: the system's figure
  bool askBeforeAutomaticRun = true;             // false: a requested run is given without the question
};

struct ApplyResult {
  bool read = false;                        // the first reading succeeded
  std::optional<LoadOutcome> loadA, loadB;  // the loads' outcomes, when they were made
  std::string text;                         // the file's text as it was read, for ApplyConditionsAgain
};

// Reads the file (reporting unknown keywords), loads the files it names, reads it
// again over the loaded files, refreshes the main window, then offers the
// automatic run.
ApplyResult ApplyConditionFile(const std::string& path, ConditionContext& ctx);

// Applies the file's settings once more from the text ApplyConditionFile read,
// without reporting unknown keywords (after files were loaded again outside it).
// The file is not read again: a pipe would read as empty the second time.
void ApplyConditionsAgain(const std::string& text, ConditionContext& ctx);

// The question after a condition file with AUTOEXEC exactly 1; Yes gives the main
// window its command. AUTOEXEC is 0 afterwards, whatever the answer.
void OfferAutomaticRun(CAppOptions& options, IMessagePort& messages, IAutoRunPort* runner, bool ask = true);

// The directory comparison's automatic start when it is shown: the button it clicks
// (1040 or 1042) while AUTOEXEC is non-zero, which it then sets to 0.
std::optional<int> TakeAutomaticStart(CAppOptions& options);

}  // namespace tabulon

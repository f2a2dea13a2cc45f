// tabulon-cli: the matching of the desktop program for scripts and batch jobs.
#include <unistd.h>

#include "cli/cli_request.h"
#include "cli/terminal.h"
#include "core/codec.h"
#include "core/data_file.h"
#include "core/match_engine.h"
#include "core/str_format.h"

using namespace tabulon;
using namespace tabulon::cli;

int main(int argc, char** argv) {
  RawRequest raw;
  if (const std::optional<int> status = ParseCommandLine(argc, argv, raw)) return *status;
  const TerminalCodec codec;
  Request request;
  {
    TerminalMessages messages(codec, false);
    if (!Validate(raw, codec, messages, request)) return 2;
  }

  TerminalProgress progress(codec, request.progress || ::isatty(STDERR_FILENO));
  TerminalMessages messages(codec, request.yes, &progress);
  CAppOptions options;
  options.KEYCOL = options.DATACOL = AllColumnsText();  // as the main window starts
  CDataFile fileA, fileB;
  CDirOptions dir;
  OptionRefs refs{options, fileA, fileB, dir};
  fileA.path = request.fileA;
  fileB.path = request.fileB;

  // Options count for the loads (kinds, ONMEMORY) and again after them, so that a
  // load that resets the column choice does not undo them.
  ApplyAssignments(request, refs);
  LoadContext load{options, messages};
  for (CDataFile* file : {&fileA, &fileB}) {
    const int result = Load(file == &fileA ? 1 : 2, *file, true, load);
    if (result == -1) {
      messages.Error(StrFormatS(Sjis("%s ファイルが読み込めません。"), PathForDisplay(file->path).c_str()));
      return 2;
    }
    if (result == 0) return 2;
  }
  ApplyAssignments(request, refs);
  options.TOFILE = 1;

  FixedTarget target(request.output ? ResultTarget{*request.output} : ResultTarget{{}, true});
  NoView view;
  const CDateConverter dates;
  EngineContext ctx{options, fileA, fileB, dates, messages, progress, view, &target};
  CMatchEngine engine(ctx);
  const RunOutcome outcome = engine.RunCommand(request.mode);
  if (!outcome.ran || outcome.failed || outcome.stopped) return 2;
  return outcome.output > 0 ? 1 : 0;
}

#include "cli/cli_run.h"

#include "core/column_choice.h"

#include <unistd.h>

#include "core/messages.h"
#include "core/codec.h"
#include "core/data_file.h"
#include "core/file_io.h"
#include "core/load_sequence.h"
#include "core/match_engine.h"
#include "core/report_writer.h"
#include "core/str_format.h"
#include "settings/condition_apply.h"
#include "core/dir_compare.h"

namespace tabulon::cli {
namespace {

// Remembers the command a condition file's automatic run asks for; the command
// line then runs it once its own options are in place.
struct RequestedRun : IAutoRunPort {
  std::optional<int> command;
  void RunCommand(int c) override { command = c; }
};

// Whether the command line sets an option that changes how files are loaded.
bool TouchesLoading(const Request& request) {
  for (const Assignment& a : request.assignments) {
    const std::string_view name = a.def->name;
    if (name == "KIND1" || name == "KIND2" || name == "ONMEMORY" || name == "CSVQUOTE" || name == "HEADER") return true;
  }
  return false;
}

// A terminal shows the report in its own encoding; a pipe or file gets the
// report's bytes, unless --report-encoding says otherwise.
void ShowReportIn(EngineContext& ctx, const Request& request, const TerminalCodec& codec) {
  std::optional<TextEncoding> shownIn = request.reportEncoding;
  if (!shownIn && !request.output && ::isatty(STDOUT_FILENO)) shownIn = codec.ReportEncoding();
  if (shownIn == TextEncoding::Utf8) ctx.recodeSjis = ReportRecode::SjisToUtf8;
  if (shownIn == TextEncoding::ShiftJis) ctx.recodeUtf8 = ReportRecode::Utf8ToSjis;
}

}  // namespace

int RunRequest(const Request& request, const TerminalCodec& codec) {
  TerminalProgress progress(codec, request.progress || ::isatty(STDERR_FILENO));
  TerminalMessages messages(codec, request.yes, &progress);
  // The condition file is an input too: a report over it would lose the conditions.
  if (request.output && !request.cif.empty() && SameFile(*request.output, request.cif)) {
    messages.Error(CReportWriter::InputTargetText(*request.output));
    return 2;
  }
  CAppOptions options;
  ResetColumnChoice(options);  // as the main window starts
  CDataFile fileA, fileB;
  CDirOptions dir;
  OptionRefs refs{options, fileA, fileB, dir};
  const bool pathsGiven = !request.fileA.empty();
  if (pathsGiven && !request.directories) {
    fileA.path = request.fileA;
    fileB.path = request.fileB;
  }

  // Options count for the loads (kinds, ONMEMORY) and again after them, so that a
  // load that resets the column choice does not undo them.
  ApplyAssignments(request, refs);
  std::optional<LoadOutcome> loadA, loadB;
  std::string conditionText;
  RequestedRun requested;
  if (!request.cif.empty()) {
    ConditionContext ctx{refs, messages, nullptr, &requested};
    ctx.askBeforeAutomaticRun = false;
    const ApplyResult applied = ApplyConditionFile(request.cif, ctx);
    if (!applied.read) return 2;
    loadA = applied.loadA;
    loadB = applied.loadB;
    conditionText = applied.text;
    // The command line has the last word over the file.
    if (pathsGiven && !request.directories) {
      fileA.path = request.fileA;
      fileB.path = request.fileB;
    }
    ApplyAssignments(request, refs);
  }
  const bool directoryRun =
      request.directories || (requested.command && *requested.command == kCommandDirectoryComparison);
  // --agree is the command line's word and has the last one; otherwise an
  // automatic run does what the file asks for.
  const bool fileAsksAgreements =
      requested.command && (requested.command == kCommandExtractAgreements || (directoryRun && options.AMATCH != 0));
  const Extract mode = fileAsksAgreements ? Extract::Agreements : request.mode;
  options.TOFILE = 1;
  FixedTarget target(request.output ? ResultTarget{*request.output} : ResultTarget{{}, true});
  NoView view;
  const CDateConverter dates;

  if (directoryRun) {
    // Each pair of a directory has its own header: names are not taken there.
    for (const auto& [names, flag] :
         {std::pair{&request.keyNames, "--key"}, std::pair{&request.compareNames, "--compare"}}) {
      if (*names) {
        messages.Error(StrFormatS(msg::Cli().columnList, flag));
        return 2;
      }
    }
    DirRunContext ctx{{options, fileA, fileB, dates, messages, progress, view, &target}, dir};
    ShowReportIn(ctx.engine, request, codec);
    const DirRunOutcome outcome = RunDirectoryComparison(mode, DirRunValues::From(options), ctx);
    if (!outcome.ran || outcome.failed || outcome.readFailures > 0) return 2;
    // A file that cannot be opened, a missing counterpart included, counts as reported.
    return outcome.output > 0 || outcome.openErrors > 0 || outcome.stopped ? 1 : 0;
  }

  if (fileA.path.empty() || fileB.path.empty()) {
    messages.Error(msg::Run().noFiles);
    return 2;
  }
  LoadContext load{options, messages};
  const bool reload = request.cif.empty() || pathsGiven || TouchesLoading(request);
  PairLoad loads;
  bool reloaded = false;
  if (reload || (loadA != LoadOutcome::Loaded && loadB != LoadOutcome::Loaded)) {
    loads = LoadPair(fileA, fileB, load);
    reloaded = true;
  } else {
    // The condition file loaded one of them; the other is loaded again.
    loads = {loadA.value_or(LoadOutcome::Failed), loadB.value_or(LoadOutcome::Failed)};
    for (const Side side : {Side::A, Side::B}) {
      if (loads.Of(side) == LoadOutcome::Loaded) continue;
      (side == Side::A ? loads.a : loads.b) = LoadSide(side, side == Side::A ? fileA : fileB, true, load);
      reloaded = true;
    }
  }
  for (const Side side : {Side::A, Side::B}) {
    if (loads.Of(side) == LoadOutcome::Failed) {
      messages.Error(LoadFailureText(side == Side::A ? fileA : fileB, msg::Load().cannotRead));
      return 2;
    }
    if (loads.Of(side) == LoadOutcome::Declined) return 2;
  }
  // A load under LOADCLEAR resets the column choice: the condition file's own
  // values count again, then the command line's, on the files just loaded.
  if (reloaded && !request.cif.empty()) {
    const std::string pathA = fileA.path, pathB = fileB.path;
    ConditionContext ctx{refs, messages, nullptr, nullptr};
    ApplyConditionsAgain(conditionText, ctx);
    fileA.path = pathA;
    fileB.path = pathB;
  }
  ApplyAssignments(request, refs);
  options.TOFILE = 1;
  for (const auto& [names, flag, list] : {std::tuple{&request.keyNames, "--key", &options.KEYCOL},
                                          std::tuple{&request.compareNames, "--compare", &options.DATACOL}}) {
    if (!*names) continue;
    if (!fileA.header || !fileB.header) {
      messages.Error(StrFormatS(msg::Cli().columnList, flag));
      return 2;
    }
    if (const std::optional<std::string> refusal = ResolveColumnNames(**names, fileA, fileB, *list)) {
      messages.Error(*refusal);
      return 2;
    }
  }

  EngineContext ctx{options, fileA, fileB, dates, messages, progress, view, &target};
  ShowReportIn(ctx, request, codec);
  CMatchEngine engine(ctx);
  const RunOutcome outcome = engine.RunCommand(mode);
  // Shared keys go to standard error, one line a file; the report is as it is.
  for (const RunOutcome::FileSharedKeys& shared : outcome.sharedKeys)
    messages.Information(SharedKeysText(*shared.file, shared.keys));
  if (!outcome.ran || outcome.failed || outcome.Stopped()) return 2;
  return outcome.output > 0 ? 1 : 0;
}

}  // namespace tabulon::cli

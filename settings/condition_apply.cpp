/*
 * Takes a condition file from its path to a program ready to run: the text is read once, its
 * settings are applied, the data files it names are loaded, and the same settings are applied
 * again over them. The options reached through ctx.refs are the state these steps share. Among
 * them AUTOEXEC carries the file's request for a run, either to OfferAutomaticRun or to
 * TakeAutomaticStart.
 */
#include "settings/condition_apply.h"

#include "core/messages.h"
#include "core/codec.h"
#include "core/data_file.h"
#include "core/load_sequence.h"
#include "core/str_format.h"
#include "settings/ctrl_file.h"

namespace tabulon {

ApplyResult ApplyConditionFile(const std::string& path, ConditionContext& ctx) {
  ApplyResult result;
  const CCtrlFile file;
  CAppOptions& options = ctx.refs.options;
  std::optional<std::string> text = CCtrlFile::ReadText(path, ctx.messages);
  result.read = text && file.ApplyText(*text, true, ctx.refs, ctx.messages);
  if (result.read) {
    result.text = std::move(*text);
    LoadContext load{options, ctx.messages, ctx.window, ctx.availableMemory};
    if (!ctx.refs.fileA.path.empty()) result.loadA = LoadSide(Side::A, ctx.refs.fileA, true, load);
    if (!ctx.refs.fileB.path.empty()) result.loadB = LoadSide(Side::B, ctx.refs.fileB, true, load);
    // The loads may have reset the column choice; the file's own values count.
    file.ApplyText(result.text, false, ctx.refs, ctx.messages);
    if (ctx.window) {
      ctx.window->ShowColumnTexts(options.KEYCOL, options.DATACOL);
      ctx.window->ShowOptionBoxes();
    }
  }
  OfferAutomaticRun(options, ctx.messages, ctx.autoRun, ctx.askBeforeAutomaticRun);
  return result;
}

void ApplyConditionsAgain(const std::string& text, ConditionContext& ctx) {
  CCtrlFile().ApplyText(text, false, ctx.refs, ctx.messages);
}

void OfferAutomaticRun(CAppOptions& options, IMessagePort& messages, IAutoRunPort* runner, bool ask) {
  if (options.AUTOEXEC != 1) return;
  const msg::ConditionTexts& t = msg::Conditions();
  const std::string &question = t.autoRunQuestion, &directory = t.directoryRun, &files = t.fileRun;
  const std::string &agreements = t.agreementsRun, &differences = t.differencesRun;
  const std::string text = StrFormatS(question, (options.ADIREXEC != 0 ? directory : files).c_str(),
                                      (options.AMATCH != 0 ? agreements : differences).c_str());
  // With ask false the question is not put; without a runner it is put, but Yes starts nothing.
  // ADIREXEC goes before AMATCH: 0 and 1 give 1042, 1 and 1 give 32827.
  if ((!ask || messages.AskYesNo(text)) && runner) {
    runner->RunCommand(options.ADIREXEC != 0 ? kCommandDirectoryComparison
                       : options.AMATCH != 0 ? kCommandExtractAgreements
                                             : kCommandExtractDifferences);
  }
  // Cleared only once RunCommand has returned, so a directory comparison shown by that command
  // still finds AUTOEXEC set in TakeAutomaticStart.
  options.AUTOEXEC = 0;
}

std::optional<int> TakeAutomaticStart(CAppOptions& options) {
  // Any non-zero value counts here, while OfferAutomaticRun acts on exactly 1: a 2 passes it
  // unchanged and is taken here.
  if (options.AUTOEXEC == 0) return std::nullopt;
  options.AUTOEXEC = 0;
  return options.AMATCH != 0 ? kCommandExtractAgreements : kCommandExtractDifferences;
}

}  // namespace tabulon

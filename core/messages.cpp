/*
 * Hands out the program's message texts by area, each group a function-local static built at the
 * first call and returned by const reference, so callers share one copy and initialisation is
 * thread-safe. The Shift-JIS conversion happens in the structs' member initialisers; only the
 * UTF-8 report texts need further work here.
 */
#include "core/messages.h"

namespace tabulon::msg {

const RunTexts& Run() {
  static const RunTexts texts;
  return texts;
}

const DirTexts& Dir() {
  static const DirTexts texts;
  return texts;
}

const LoadTexts& Load() {
  static const LoadTexts texts;
  return texts;
}

const ColumnTexts& Columns() {
  static const ColumnTexts texts;
  return texts;
}

const OptionTexts& Options() {
  static const OptionTexts texts;
  return texts;
}

const ReportTexts& Report() {
  static const ReportTexts texts;
  return texts;
}

const ReportTexts& ReportUtf8() {
  // Starts from a fresh ReportTexts and converts it back, leaving the texts Report() shares
  // untouched. A member without a line here keeps its Shift-JIS bytes, so a new text meant for
  // UTF-8 reports must be added.
  static const ReportTexts texts = [] {
    ReportTexts t;
    t.diffHeader = SjisToUtf8(t.diffHeader);
    t.agreeHeader = SjisToUtf8(t.agreeHeader);
    t.onMemory = SjisToUtf8(t.onMemory);
    t.simple = SjisToUtf8(t.simple);
    t.difDisp = SjisToUtf8(t.difDisp);
    t.nonDisp = SjisToUtf8(t.nonDisp);
    t.lineOut = SjisToUtf8(t.lineOut);
    t.itemOut = SjisToUtf8(t.itemOut);
    t.keyCols = SjisToUtf8(t.keyCols);
    t.compareCols = SjisToUtf8(t.compareCols);
    t.none = SjisToUtf8(t.none);
    t.diff = SjisToUtf8(t.diff);
    t.agree = SjisToUtf8(t.agree);
    t.stop = SjisToUtf8(t.stop);
    t.footer = SjisToUtf8(t.footer);
    t.summary = SjisToUtf8(t.summary);
    t.cannotOpen = SjisToUtf8(t.cannotOpen);
    t.writeFailed = SjisToUtf8(t.writeFailed);
    t.standardOutput = SjisToUtf8(t.standardOutput);
    t.isInput = SjisToUtf8(t.isInput);
    return t;
  }();
  return texts;
}

// Skips Sjis(), as the result must stay UTF-8: (true, false) gives "UTF-8 -> Shift-JIS" inside the
// brackets.
std::string EncodingLine(bool baseUtf8, bool otherUtf8) {
  const auto name = [](bool utf8) { return utf8 ? "UTF-8" : "Shift-JIS"; };
  // Written only in a UTF-8 report: a file that is not Shift-JIS makes one.
  return std::string("# (文字コード ") + name(baseUtf8) + " -> " + name(otherUtf8) + ")\n";
}

const ConditionTexts& Conditions() {
  static const ConditionTexts texts;
  return texts;
}

const CliTexts& Cli() {
  static const CliTexts texts;
  return texts;
}

}  // namespace tabulon::msg

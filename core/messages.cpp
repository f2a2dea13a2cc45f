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

const ConditionTexts& Conditions() {
  static const ConditionTexts texts;
  return texts;
}

const CliTexts& Cli() {
  static const CliTexts texts;
  return texts;
}

}  // namespace tabulon::msg

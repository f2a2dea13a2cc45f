#include "core/column_choice.h"

#include <algorithm>

#include "core/messages.h"
#include "core/codec.h"
#include "core/option_value.h"
#include "core/sjis_text.h"
#include "core/str_format.h"

namespace tabulon {

std::vector<ColumnEntry> SampleColumns(const CDataFile& file, std::int32_t record) {
  std::vector<ColumnEntry> out;
  if (record < 1 || static_cast<std::size_t>(record) > file.KeptCount() || file.columnCount <= 0) return out;
  const std::vector<std::string> fields =
      SplitFields(file.Kept(static_cast<std::size_t>(record - 1)), file.columnCount, file.delimiter);
  const std::size_t count = static_cast<std::size_t>(file.columnCount);
  std::vector<std::int32_t> sources;
  if (file.columnOrder.empty()) {
    for (std::size_t i = 0; i < count; ++i) sources.push_back(static_cast<std::int32_t>(i + 1));
  } else {
    for (std::size_t i = 0; i < count && i < file.columnOrder.size(); ++i) sources.push_back(file.columnOrder[i]);
    for (std::int32_t c = 1; sources.size() < count && c <= file.columnCount; ++c)
      if (std::find(file.columnOrder.begin(), file.columnOrder.end(), c) == file.columnOrder.end())
        sources.push_back(c);
    // An order of repeated columns may still leave positions: they show their own number.
    for (std::size_t i = sources.size(); i < count; ++i) sources.push_back(static_cast<std::int32_t>(i + 1));
  }
  for (const std::int32_t source : sources) {
    const bool exists = source >= 1 && static_cast<std::size_t>(source) <= fields.size();
    out.push_back({source, exists ? fields[static_cast<std::size_t>(source - 1)] : std::string()});
  }
  return out;
}

std::string ColumnEntryText(const ColumnEntry& entry) {
  return StrFormatS(msg::Columns().choiceEntry, entry.source, entry.value.c_str());
}

std::int32_t ColumnEntrySource(std::string_view text) { return ParseDecimal(text); }

std::vector<int> SelectedEntries(const std::string& text, int count, bool allSelectsEvery) {
  std::vector<int> out;
  if (allSelectsEvery && text == AllColumnsText()) {
    for (int i = 0; i < count; ++i) out.push_back(i);
    return out;
  }
  if (text.empty()) return out;
  std::vector<std::int32_t> numbers;
  ParseNumberList(text, numbers);
  for (const std::int32_t n : numbers)
    if (n >= 1 && n <= count && std::find(out.begin(), out.end(), n - 1) == out.end()) out.push_back(n - 1);
  return out;
}

namespace {

// "1,3" from ascending 0-based entries, after checking each position against both
// files; the message of the first refusal otherwise.
std::optional<std::string> Positions(std::vector<int>& entries, std::int32_t columnsA, std::int32_t columnsB,
                                     const std::string& overA, const std::string& overB, std::string& text) {
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  text.clear();
  for (const int k : entries) {
    const int p = k + 1;
    if (p > columnsA) return overA;
    if (p > columnsB) return overB;
    if (!text.empty()) text += ',';
    text += std::to_string(p);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> BuildColumnTexts(std::vector<int> keys, std::vector<int> compares, int count,
                                            std::int32_t columnsA, std::int32_t columnsB, std::string& key,
                                            std::string& compare) {
  const msg::ColumnTexts& t = msg::Columns();
  const std::string &noKey = t.noKey, &keyOverA = t.keyOverA, &keyOverB = t.keyOverB;
  const std::string &compareOverA = t.compareOverA, &compareOverB = t.compareOverB;
  if (keys.empty()) return noKey;
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  if (static_cast<int>(keys.size()) == count) {
    key = compare = AllColumnsText();
    return std::nullopt;
  }
  std::string keyText, compareText;
  if (auto refusal = Positions(keys, columnsA, columnsB, keyOverA, keyOverB, keyText)) return refusal;
  if (auto refusal = Positions(compares, columnsA, columnsB, compareOverA, compareOverB, compareText)) return refusal;
  key = keyText;
  compare = compareText;
  return std::nullopt;
}

}  // namespace tabulon

/*
 * Turns column selections between what a user picks from and the column texts that are stored. A
 * sample record becomes numbered entries, a stored text becomes selected entry indexes, and a
 * selection is checked against both files and written back as a text. Entry indexes count from 0
 * while column numbers and texts count from 1, so each crossing shifts by one. A list that names
 * columns by header is resolved separately into plain numbers. Where a function can refuse, it
 * returns the message, and an empty optional means success.
 */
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
  // These checks make record - 1 a valid index into the kept lines and keep a negative columnCount
  // from wrapping to a huge size_t below.
  if (record < 1 || static_cast<std::size_t>(record) > file.KeptCount() || file.columnCount <= 0) return out;
  // A header shows its names as names: without their quotes.
  const std::vector<std::string> fields =
      file.header && record == 1 ? file.ColumnNames()
                                 : file.SplitRecord(file.Kept(static_cast<std::size_t>(record - 1)), file.columnCount);
  const std::size_t count = static_cast<std::size_t>(file.columnCount);
  std::vector<std::int32_t> sources;
  if (file.columnOrder.empty()) {
    for (std::size_t i = 0; i < count; ++i) sources.push_back(static_cast<std::int32_t>(i + 1));
  } else {
    for (std::size_t i = 0; i < count && i < file.columnOrder.size(); ++i) sources.push_back(file.columnOrder[i]);
    // Columns the order leaves out follow in ascending order: with four columns and the order 3,1
    // the sources become 3,1,2,4.
    for (std::int32_t c = 1; sources.size() < count && c <= file.columnCount; ++c)
      if (std::find(file.columnOrder.begin(), file.columnOrder.end(), c) == file.columnOrder.end())
        sources.push_back(c);
    // An order of repeated columns may still leave positions: they show their own number.
    for (std::size_t i = sources.size(); i < count; ++i) sources.push_back(static_cast<std::int32_t>(i + 1));
  }
  for (const std::int32_t source : sources) {
    // Without the lower bound, source 0 would pass the second test and the index source - 1 would
    // wrap.
    const bool exists = source >= 1 && static_cast<std::size_t>(source) <= fields.size();
    out.push_back({source, exists ? fields[static_cast<std::size_t>(source - 1)] : std::string()});
  }
  return out;
}

std::string ColumnEntryText(const ColumnEntry& entry) {
  // The number has to stay first in choiceEntry, because ColumnEntrySource gets the source back
  // from the text alone.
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
  // Keeps the order of the text and drops repeats: the numbers 3,1,3,9 with count 4 give entries
  // 2,0.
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
  // With 5 columns in A and 3 in B, entries 0 and 3 give position 1, which fits both, then
  // position 4, which exceeds B: overB is returned while text already holds "1".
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
  // Tested before the comparison with count, since an empty selection from an empty list would
  // otherwise pass as all columns.
  if (keys.empty()) return noKey;
  // Repeats must go before the size is compared, or keys 0,0,1 would pass as every entry of a list
  // of three.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  if (static_cast<int>(keys.size()) == count) {
    key = compare = AllColumnsText();
    return std::nullopt;
  }
  // Positions may leave a half-built text on a refusal, so both texts are built in locals and
  // handed over once both have passed.
  std::string keyText, compareText;
  if (auto refusal = Positions(keys, columnsA, columnsB, keyOverA, keyOverB, keyText)) return refusal;
  if (auto refusal = Positions(compares, columnsA, columnsB, compareOverA, compareOverB, compareText)) return refusal;
  key = keyText;
  compare = compareText;
  return std::nullopt;
}

// Numbers is written after the last piece has resolved, so a refusal leaves it as it was.
std::optional<std::string> ResolveColumnNames(std::string_view text, const CDataFile& fileA, const CDataFile& fileB,
                                              std::string& numbers) {
  const std::vector<std::string> namesA = fileA.ColumnNames(), namesB = fileB.ColumnNames();
  // The text asked for is Shift-JIS; a UTF-8 file's names are UTF-8.
  // The column of a name: 0 when the file has none, -1 when it has two or more.
  const auto position = [](const CDataFile& file, const std::vector<std::string>& names, const std::string& name) {
    const std::string wanted = file.encoding == TextEncoding::Utf8 ? SjisToUtf8(name) : name;
    const auto it = std::find(names.begin(), names.end(), wanted);
    if (it == names.end()) return 0;
    if (std::find(it + 1, names.end(), wanted) != names.end()) return -1;
    return static_cast<std::int32_t>(it - names.begin()) + 1;
  };
  const auto listed = [](const CDataFile& file, const std::vector<std::string>& names) {
    std::string all;
    for (const std::string& n : names) all += (all.empty() ? "" : ",") + n;
    return CutForMessage(file.encoding == TextEncoding::Utf8 ? PathForDisplay(all) : all, 400);
  };
  std::vector<std::int32_t> columns;
  // The loop ends after the piece that has no comma behind it. Empty text therefore still yields
  // one piece, and a trailing comma yields an empty last one; an empty piece is looked up as a
  // name.
  for (std::size_t p = 0;;) {
    const std::int64_t d = FindCharMb(text, ',', static_cast<std::int64_t>(p));
    const std::size_t end = d < 0 ? text.size() : static_cast<std::size_t>(d);
    const std::string piece(text.substr(p, end - p));
    // Digits win over names: a header called "2024" cannot be asked for by name, as the piece is
    // taken as column 2024.
    const bool number = !piece.empty() && piece.find_first_not_of("0123456789") == std::string::npos;
    if (number) {
      columns.push_back(ParseDecimal(piece));
    } else {
      const std::int32_t a = position(fileA, namesA, piece), b = position(fileB, namesB, piece);
      if (a < 0 || b < 0)
        return StrFormatS(msg::Columns().repeatedName, CutForMessage(piece).c_str(), a < 0 ? "A" : "B");
      if (a == 0 || b == 0) {
        // True when file A lacks the name, even if B lacks it too; the message then lists the
        // names of A.
        const bool inA = a == 0;
        return StrFormatS(msg::Columns().unknownName, CutForMessage(piece).c_str(), inA ? "A" : "B",
                          listed(inA ? fileA : fileB, inA ? namesA : namesB).c_str());
      }
      // One list numbers the columns of both files.
      if (a != b) return StrFormatS(msg::Columns().namePlaces, CutForMessage(piece).c_str(), a, b);
      columns.push_back(a);
    }
    if (d < 0) break;
    p = end + 1;
  }
  // In the order given, as a list of numbers is taken.
  FormatNumberList(columns, numbers);
  return std::nullopt;
}

}  // namespace tabulon

#pragma once
// What the column order and target column dialogs show and store: the columns of
// a sample record as list entries, and the column texts built from a selection.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_file.h"

namespace tabulon {

// One position of a rearranged sample record: the source column it comes from and
// its value (Shift-JIS, not normalised).
struct ColumnEntry {
  std::int32_t source;
  std::string value;
};

// The file's column count of positions of kept line record (1-based), split at the
// file's delimiter and rearranged by its column order. An order shorter than the
// column count shows its columns first and the columns it does not name after
// them in natural order; an order entry that names no field (0, or beyond the
// record) shows an empty value. Nothing when the file holds fewer lines.
std::vector<ColumnEntry> SampleColumns(const CDataFile& file, std::int32_t record);

// "%-3d:【%s】" with the source number and the value.
std::string ColumnEntryText(const ColumnEntry& entry);

// The source number at the start of an entry text.
std::int32_t ColumnEntrySource(std::string_view text);

// The 0-based entries a column text selects among count entries: every entry for
// "全項目" when allSelectsEvery, else entry n - 1 for each number n of the text
// that lies between 1 and count.
std::vector<int> SelectedEntries(const std::string& text, int count, bool allSelectsEvery);

// The key and compare texts for the selected entries (0-based, any order) of a
// list of count entries: "全項目" for both when every key entry is selected,
// else ascending positions "1,3". Returns the refusal message (Shift-JIS) when
// no key entry is selected or a position exceeds either file's column count;
// key and compare are then unchanged.
std::optional<std::string> BuildColumnTexts(std::vector<int> keys, std::vector<int> compares, int count,
                                            std::int32_t columnsA, std::int32_t columnsB, std::string& key,
                                            std::string& compare);

// A column list that may name columns by their header names ("商品コード,3"),
// as numbers in the order given. A name counts where both files have it at the
// same place, once; otherwise the refusal (Shift-JIS), with the names there
// are. A piece of digits alone is a column number.
std::optional<std::string> ResolveColumnNames(std::string_view text, const CDataFile& fileA, const CDataFile& fileB,
                                              std::string& numbers);

}  // namespace tabulon

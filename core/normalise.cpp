#include "core/normalise.h"

#include "core/codec.h"
#include "core/data_file.h"
#include "core/ports.h"
#include "core/str_format.h"

namespace tabulon {

void NormaliseField(std::string& field, const CAppOptions& o, const CDateConverter& dates) {
  // Runs for every field of both files: each step first looks at the one or two bytes
  // that decide whether it can change anything. The options are read once into
  // locals, since stores into the field's bytes could otherwise alias them.
  const std::int32_t nullMode = o.NULL_;
  const bool delquot = o.DELQUOT != 0, fore = o.FORE != 0, back = o.BACK != 0, zero = o.ZERO != 0,
             date = o.DATE != 0, upp = o.UPP == 0, zenupp = o.ZENUPP == 0;
  if (field.empty()) {
    if (nullMode == 0) return;  // kept empty, and nothing else applies
    if (nullMode == 1) field = " ";
    else if (nullMode == 2) field = "0";
  }
  if (delquot && !field.empty() && field.front() == '"' && field.back() == '"') StripQuotePair(field);
  if (fore && !field.empty() && field.front() == ' ') {
    TrimLeadingChar(field, ' ');
    if (field.empty()) field = " ";
  }
  if (back && !field.empty() && field.back() == ' ') {
    TrimTrailingBlanks(field);
    if (field.empty()) field = " ";
  }
  if (zero && !field.empty() && field.front() == '0') {
    TrimLeadingChar(field, '0');
    if (field.empty()) field = "0";
  }
  if (date && field.size() >= 8 && field.size() < 20) dates.NormaliseDate(field);
  if (upp) UpperMb(field);
  // After UpperMb no full-width small letter is left, so ZenkakuUpper would change nothing.
  else if (zenupp) ZenkakuUpper(field);
}

std::string JoinSeparator(std::int32_t chkdelim) {
  switch (chkdelim) {
    case 1: return "+";
    case 2: return ",";
    case 3: return "\t";
    default: return "";
  }
}

namespace {

// Fills out with the fields rearranged by order.
void Reorder(const std::vector<std::int32_t>& order, const std::vector<std::string>& fields,
             std::vector<std::string>& out) {
  out.resize(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::int32_t n = order[i];
    if (n >= 1 && static_cast<std::size_t>(n) <= fields.size()) out[i] = fields[static_cast<std::size_t>(n - 1)];
    else out[i].clear();
  }
}

void Join(const std::vector<std::string>& columns, const std::vector<std::int32_t>& numbers,
          std::string_view separator, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i && !separator.empty()) out.append(separator);
    const std::int32_t n = numbers[i];
    // Lists are checked before a run; a number that still names no column adds nothing.
    if (n >= 1 && static_cast<std::size_t>(n) <= columns.size()) out.append(columns[static_cast<std::size_t>(n - 1)]);
  }
}

}  // namespace

std::vector<std::string> ApplyColumnOrder(const CDataFile& file, const std::vector<std::string>& fields) {
  if (file.columnOrder.empty()) return fields;
  std::vector<std::string> out;
  Reorder(file.columnOrder, fields, out);
  return out;
}

void CKeyBuilder::BuildKey(std::string_view record, const CDataFile& file, bool allColumns,
                           const std::vector<std::int32_t>& keyColumns,
                           const std::vector<std::int32_t>& compareColumns, std::string_view separator,
                           std::string& key, std::string& compare) {
  SplitFieldsWith(record, file.columnCount, file.delimiter, m_fields,
                  [this](std::string& f) { NormaliseField(f, m_options, m_dates); });
  const std::vector<std::string>* columns = &m_fields;
  if (!file.columnOrder.empty()) {
    Reorder(file.columnOrder, m_fields, m_ordered);
    columns = &m_ordered;
  }
  if (allColumns) {
    key.clear();
    for (std::size_t i = 0; i < columns->size(); ++i) {
      if (i) key.append(separator);
      key.append((*columns)[i]);
    }
    compare = key;
    return;
  }
  Join(*columns, keyColumns, separator, key);
  Join(*columns, compareColumns, separator, compare);
}

std::int32_t ColumnsAfterOrder(const CDataFile& file) {
  return file.columnOrder.empty() ? file.columnCount : static_cast<std::int32_t>(file.columnOrder.size());
}

bool CheckColumnLists(const CAppOptions& options, const CDataFile& fileA, const CDataFile& fileB,
                      IMessagePort& messages) {
  if (options.SIMPLE != 0 || options.KEYCOL == AllColumnsText()) return true;
  static const std::string format =
      Sjis("%sの列番号 %d はファイル%sにありません（列は 1 から %d までです）。\n列を選び直して下さい。");
  static const std::string keyName = Sjis("キー項目"), compareName = Sjis("比較項目");
  const std::pair<const std::string*, const std::string*> lists[] = {{&keyName, &options.KEYCOL},
                                                                      {&compareName, &options.DATACOL}};
  for (const auto& [listName, text] : lists) {
    std::vector<std::int32_t> numbers;
    ParseNumberList(*text, numbers);
    for (const std::int32_t n : numbers) {
      for (const auto& [file, fileName] : {std::pair{&fileA, "A"}, std::pair{&fileB, "B"}}) {
        const std::int32_t columns = ColumnsAfterOrder(*file);
        if (n < 1 || n > columns) {
          messages.Error(StrFormatS(format, listName->c_str(), n, fileName, columns));
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace tabulon

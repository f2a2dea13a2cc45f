#include "core/normalise.h"

#include <cstring>

#include "core/codec.h"
#include "core/data_file.h"
#include "core/ports.h"
#include "core/str_format.h"

namespace tabulon {

NormaliseFlags::NormaliseFlags(const CAppOptions& o)
    : nullMode(o.NULL_), delquot(o.DELQUOT != 0), fore(o.FORE != 0), back(o.BACK != 0), zero(o.ZERO != 0),
      date(o.DATE != 0), upper(o.UPP == 0), zenkakuUpper(o.ZENUPP == 0) {}

namespace {

// The steps themselves, inlined into the key builder's split loop.
__attribute__((always_inline)) inline void Normalise(std::string& field, const NormaliseFlags& f,
                                                      const CDateConverter& dates) {
  // Runs for every field of both files: each step first looks at the one or two bytes
  // that decide whether it can change anything.
  if (field.empty()) {
    if (f.nullMode == 0) return;  // kept empty, and nothing else applies
    if (f.nullMode == 1) field = " ";
    else if (f.nullMode == 2) field = "0";
  }
  if (f.delquot && !field.empty() && field.front() == '"' && field.back() == '"') StripQuotePair(field);
  if (f.fore && !field.empty() && field.front() == ' ') {
    TrimLeadingChar(field, ' ');
    if (field.empty()) field = " ";
  }
  if (f.back && !field.empty() && field.back() == ' ') {
    TrimTrailingBlanks(field);
    if (field.empty()) field = " ";
  }
  if (f.zero && !field.empty() && field.front() == '0') {
    TrimLeadingChar(field, '0');
    if (field.empty()) field = "0";
  }
  if (f.date && field.size() >= 8 && field.size() < 20) dates.NormaliseDate(field);
  if (f.upper) UpperMb(field);
  // After UpperMb no full-width small letter is left, so ZenkakuUpper would change nothing.
  else if (f.zenkakuUpper) ZenkakuUpper(field);
}

}  // namespace

void NormaliseField(std::string& field, const NormaliseFlags& flags, const CDateConverter& dates) {
  Normalise(field, flags, dates);
}

void NormaliseField(std::string& field, const CAppOptions& options, const CDateConverter& dates) {
  NormaliseField(field, NormaliseFlags(options), dates);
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
template <typename Text>
void Reorder(const std::vector<std::int32_t>& order, const std::vector<Text>& fields, std::vector<Text>& out) {
  out.resize(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::int32_t n = order[i];
    if (n >= 1 && static_cast<std::size_t>(n) <= fields.size()) out[i] = fields[static_cast<std::size_t>(n - 1)];
    else out[i] = Text();
  }
}

template <typename Text>
void JoinAll(const std::vector<Text>& columns, std::string_view separator, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i && !separator.empty()) out.append(separator);
    out.append(columns[i]);
  }
}

template <typename Text>
void Join(const std::vector<Text>& columns, const std::vector<std::int32_t>& numbers, std::string_view separator,
          std::string& out) {
  // Lists are checked before a run; a number that still names no column adds nothing.
  const auto column = [&](std::int32_t n) -> std::string_view {
    return n >= 1 && static_cast<std::size_t>(n) <= columns.size() ? std::string_view(columns[static_cast<std::size_t>(n - 1)])
                                                                    : std::string_view();
  };
  // Sized once, then copied piece by piece: this runs twice for every record.
  std::size_t size = numbers.empty() ? 0 : separator.size() * (numbers.size() - 1);
  for (const std::int32_t n : numbers) size += column(n).size();
  out.resize(size);
  char* p = out.data();
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i && !separator.empty()) {
      std::memcpy(p, separator.data(), separator.size());
      p += separator.size();
    }
    const std::string_view c = column(numbers[i]);
    if (!c.empty()) std::memcpy(p, c.data(), c.size());
    p += c.size();
  }
}

}  // namespace

std::vector<std::string> ApplyColumnOrder(const CDataFile& file, const std::vector<std::string>& fields) {
  if (file.columnOrder.empty()) return fields;
  std::vector<std::string> out;
  Reorder(file.columnOrder, fields, out);
  return out;
}

CKeyBuilder::CKeyBuilder(const CAppOptions& options, const CDateConverter& dates)
    : m_flags(options), m_dates(dates), m_inPlace(LeavesFieldsAsTheyAre(options)) {}

bool CKeyBuilder::LeavesFieldsAsTheyAre(const CAppOptions& o) {
  return o.NULL_ == 0 && o.DELQUOT == 0 && o.FORE == 0 && o.BACK == 0 && o.ZERO == 0 && o.DATE == 0 && o.UPP != 0 &&
         o.ZENUPP != 0;
}

void CKeyBuilder::BuildKey(std::string_view record, const CDataFile& file, bool allColumns,
                           const std::vector<std::int32_t>& keyColumns,
                           const std::vector<std::int32_t>& compareColumns, std::string_view separator,
                           std::string& key, std::string& compare) {
  const auto build = [&](const auto& fields, auto& ordered) {
    const auto* columns = &fields;
    if (!file.columnOrder.empty()) {
      Reorder(file.columnOrder, fields, ordered);
      columns = &ordered;
    }
    if (allColumns) {
      JoinAll(*columns, separator, key);
      compare = key;
      return;
    }
    Join(*columns, keyColumns, separator, key);
    Join(*columns, compareColumns, separator, compare);
  };
  if (m_inPlace) {
    // Nothing would change a field, so the fields are views into the record.
    SplitFieldViews(record, file.columnCount, file.delimiter, m_views);
    build(m_views, m_orderedViews);
    return;
  }
  SplitFieldsWith(record, file.columnCount, file.delimiter, m_fields,
                  [this](std::string& f) { Normalise(f, m_flags, m_dates); });
  build(m_fields, m_ordered);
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

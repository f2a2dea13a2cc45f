#include "core/normalise.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "core/messages.h"
#include "core/codec.h"
#include "core/csv_record.h"
#include "core/data_file.h"
#include "core/ports.h"
#include "core/str_format.h"
#include "core/utf8_text.h"
#include "core/width_fold.h"

namespace tabulon {

NormaliseFlags::NormaliseFlags(const CAppOptions& o)
    : nullMode(o.NULL_),
      delquot(o.DELQUOT != 0),
      fore(o.FORE != 0),
      back(o.BACK != 0),
      zero(o.ZERO != 0),
      date(o.DATE != 0),
      width(o.ZENHAN != 0),
      upper(o.UPP == 0),
      zenkakuUpper(o.ZENUPP == 0) {}

namespace {

bool NeedsUpper(std::string_view v) {
  for (char c : v) {
    const unsigned char b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || b >= 0x81) return true;
  }
  return false;
}

// v as a string of its own in scratch, unless it already is scratch.
std::string& Own(std::string_view v, std::string& scratch) {
  if (v.data() != scratch.data() || v.size() != scratch.size()) scratch.assign(v.data(), v.size());
  return scratch;
}

}  // namespace

std::string_view NormaliseFieldView(std::string_view v, const NormaliseFlags& f, const CDateConverter& dates,
                                    std::string& scratch) {
  static constexpr std::string_view kBlank = " ", kZero = "0";
  // Width first, as if the file had been cleaned: the blank, zero, date and case
  // steps then see one form of every character.
  if (f.width && (f.utf8 ? NeedsWidthFoldUtf8(v) : NeedsWidthFold(v))) {
    scratch = f.utf8 ? FoldWidthUtf8(v) : FoldWidth(v);
    v = scratch;
  }
  if (v.empty()) {
    if (f.nullMode == 0) return v;
    if (f.nullMode == 1)
      v = kBlank;
    else if (f.nullMode == 2)
      v = kZero;
  }
  if (f.delquot && !v.empty() && v.front() == '"') {
    // A quoted field with a quote inside, or text after its closing quote, is
    // read by the quoting rule; any other is its inside.
    if (f.undouble && (v.size() < 2 || v.back() != '"' || v.substr(1, v.size() - 2).find('"') != v.npos)) {
      scratch = UnquoteField(v, f.utf8 ? TextEncoding::Utf8 : TextEncoding::ShiftJis);
      v = scratch;
    } else if (v.back() == '"') {
      v = v.size() == 1 ? v.substr(0, 0) : v.substr(1, v.size() - 2);
    }
  }
  if (f.fore && !v.empty() && v.front() == ' ') {
    const std::size_t n = v.find_first_not_of(' ');
    v = n == std::string_view::npos ? kBlank : v.substr(n);
  }
  if (f.back && !v.empty() && v.back() == ' ') {
    // In UTF-8 no byte of a longer character is a blank.
    const std::size_t runStart = f.utf8 ? v.find_last_not_of(' ') + 1 : TrailingBlanksStart(v);
    if (runStart != std::string_view::npos) v = runStart == 0 ? kBlank : v.substr(0, runStart);
  }
  if (f.zero && !v.empty() && v.front() == '0') {
    const std::size_t n = v.find_first_not_of('0');
    v = n == std::string_view::npos ? kZero : v.substr(n);
  }
  if (f.date && f.utf8 && v.size() >= 8) {
    // Dates are read by the Shift-JIS rule, era kanji and all; a text Shift-JIS
    // cannot carry is no date.
    std::optional<std::string> sjis;
    ParsedDate d;
    if (v.size() < 60 && (sjis = Utf8ToSjis(v)) && sjis->size() >= 8 && sjis->size() < 20 &&
        dates.ParseDate(*sjis, d)) {
      dates.NormaliseDate(*sjis);
      scratch = SjisToUtf8(*sjis);
      v = scratch;
    }
  } else if (f.date && v.size() >= 8 && v.size() < 20) {
    ParsedDate d;
    if (dates.ParseDate(v, d)) {
      std::string& s = Own(v, scratch);
      dates.NormaliseDate(s);
      v = s;
    }
  }
  if (f.upper) {
    if (NeedsUpper(v)) {
      std::string& s = Own(v, scratch);
      if (f.utf8)
        UpperUtf8(s);
      else
        UpperMb(s);
      v = s;
    }
  } else if (f.zenkakuUpper && v.find(f.utf8 ? "\xEF\xBD" : "\x82") != std::string_view::npos) {
    std::string& s = Own(v, scratch);
    if (f.utf8)
      ZenkakuUpperUtf8(s);
    else
      ZenkakuUpper(s);
    v = s;
  }
  return v;
}

void NormaliseField(std::string& field, const NormaliseFlags& flags, const CDateConverter& dates) {
  std::string scratch;
  // The view may point into field itself, so it is copied out before field changes.
  field = std::string(NormaliseFieldView(field, flags, dates, scratch));
}

void NormaliseField(std::string& field, const CAppOptions& options, const CDateConverter& dates) {
  NormaliseField(field, NormaliseFlags(options), dates);
}

namespace {

// Fills out with the fields rearranged by order.
template <typename Text>
void Reorder(const std::vector<std::int32_t>& order, const std::vector<Text>& fields, std::vector<Text>& out) {
  out.resize(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::int32_t n = order[i];
    if (n >= 1 && static_cast<std::size_t>(n) <= fields.size())
      out[i] = fields[static_cast<std::size_t>(n - 1)];
    else
      out[i] = Text();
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
    return n >= 1 && static_cast<std::size_t>(n) <= columns.size()
               ? std::string_view(columns[static_cast<std::size_t>(n - 1)])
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
    : m_flags{{NormaliseFlags(options), NormaliseFlags(options)}, {NormaliseFlags(options), NormaliseFlags(options)}},
      m_dates(dates) {
  for (int quoted = 0; quoted < 2; ++quoted)
    for (int utf8 = 0; utf8 < 2; ++utf8) {
      m_flags[quoted][utf8].undouble = quoted != 0;
      m_flags[quoted][utf8].utf8 = utf8 != 0;
    }
}

namespace {

// How many fields of a record, counted as they stand in the file, reach every
// column of the lists (numbered after the column order).
int FieldsReached(const CDataFile& file, const std::vector<std::int32_t>& list,
                  const std::vector<std::int32_t>* more = nullptr) {
  const std::vector<std::int32_t>& order = file.columnOrder;
  int most = 0;
  for (const std::vector<std::int32_t>* l : {&list, more}) {
    if (!l) continue;
    for (const std::int32_t n : *l) {
      std::int32_t source = n;
      if (!order.empty())
        source = n >= 1 && static_cast<std::size_t>(n) <= order.size() ? order[static_cast<std::size_t>(n - 1)] : 0;
      if (source > most) most = source;
    }
  }
  return most;
}

}  // namespace

const std::vector<std::string_view>& CKeyBuilder::Split(std::string_view record, const CDataFile& file, int needed) {
  // Fields stay views into the record; only a field a step rewrites gets its own
  // buffer, so a steady run allocates nothing.
  if (m_scratch.size() < static_cast<std::size_t>(file.columnCount > 0 ? file.columnCount : 0))
    m_scratch.resize(static_cast<std::size_t>(file.columnCount));
  std::size_t next = 0;
  const bool utf8 = file.encoding == TextEncoding::Utf8;
  const NormaliseFlags& flags = m_flags[file.quoted ? 1 : 0][utf8 ? 1 : 0];
  const auto normalise = [this, &next, &flags](std::string_view& f) {
    f = NormaliseFieldView(f, flags, m_dates, m_scratch[next++]);
  };
  if (file.quoted)
    SplitQuotedFieldsWith(record, file.columnCount, file.delimiter, file.encoding, m_views, normalise, needed);
  else if (utf8)
    SplitUtf8FieldsWith(record, file.columnCount, file.delimiter, m_views, normalise, needed);
  else
    SplitFieldsWith(record, file.columnCount, file.delimiter, m_views, normalise, needed);
  m_delimiter = file.delimiter;
  m_ordered = !file.columnOrder.empty();
  if (!m_ordered) return m_views;
  Reorder(file.columnOrder, m_views, m_orderedViews);
  return m_orderedViews;
}

void CKeyBuilder::BuildKey(std::string_view record, const CDataFile& file, const KeyLayout& layout, std::string& key,
                           std::string& compare, std::string_view* region, bool lazyCompare) {
  if (region) *region = {};
  const std::vector<std::string_view>& columns =
      Split(record, file,
            layout.allColumns ? file.columnCount : FieldsReached(file, layout.keyColumns, &layout.compareColumns));
  if (layout.allColumns) {
    JoinAll(columns, layout.separator, key);
    compare = key;
    return;
  }
  Join(columns, layout.keyColumns, layout.separator, key);
  if (region) {
    *region = CompareRegion(record, layout.compareColumns);
    if (lazyCompare && region->data()) {
      compare.clear();
      return;
    }
  }
  Join(columns, layout.compareColumns, layout.separator, compare);
}

void CKeyBuilder::BuildKeyOnly(std::string_view record, const CDataFile& file, const KeyLayout& layout,
                               std::string& key) {
  const std::vector<std::string_view>& columns =
      Split(record, file, layout.allColumns ? file.columnCount : FieldsReached(file, layout.keyColumns));
  if (layout.allColumns)
    JoinAll(columns, layout.separator, key);
  else
    Join(columns, layout.keyColumns, layout.separator, key);
}

std::string_view CKeyBuilder::KeyView(std::string_view record, const CDataFile& file, const KeyLayout& layout,
                                      std::string& key) {
  if (layout.allColumns || layout.keyColumns.size() != 1 || !file.columnOrder.empty()) {
    BuildKeyOnly(record, file, layout, key);
    return key;
  }
  // One column: the key is that field as Join would copy it.
  const std::int32_t n = layout.keyColumns.front();
  std::string_view field;
  const bool utf8 = file.encoding == TextEncoding::Utf8;
  if (!file.quoted && n >= 1 && n <= file.columnCount) {
    // Only that field found and normalised, as the split would: no other is needed.
    if (m_scratch.size() < static_cast<std::size_t>(n)) m_scratch.resize(static_cast<std::size_t>(n));
    field =
        NormaliseFieldView(utf8 ? Utf8FieldOfLine(record, n, file.delimiter) : FieldOfLine(record, n, file.delimiter),
                           m_flags[0][utf8 ? 1 : 0], m_dates, m_scratch[static_cast<std::size_t>(n - 1)]);
  } else {
    const std::vector<std::string_view>& columns = Split(record, file, n);
    field = n >= 1 && static_cast<std::size_t>(n) <= columns.size() ? columns[static_cast<std::size_t>(n - 1)]
                                                                    : std::string_view();
  }
  // A field an option rewrote lies in this builder's scratch, which the next
  // split reuses: that one is copied.
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(record.data());
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(field.data());
  if (field.empty() || (at >= begin && at - begin <= record.size() && field.size() <= record.size() - (at - begin)))
    return field;
  key.assign(field);
  return key;
}

std::string_view CKeyBuilder::CompareRegion(std::string_view record,
                                            const std::vector<std::int32_t>& compareColumns) const {
  if (m_ordered || compareColumns.empty()) return {};
  const std::int32_t firstColumn = compareColumns.front();
  if (firstColumn < 1) return {};
  const std::size_t first = static_cast<std::size_t>(firstColumn) - 1;
  if (first + compareColumns.size() > m_views.size()) return {};
  // The views may point into a rewritten copy rather than the record: compared
  // as addresses, which is defined for pointers into different objects.
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(record.data());
  const std::uintptr_t end = begin + record.size();
  const char* first0 = m_views[first].data();
  if (first0 == nullptr || reinterpret_cast<std::uintptr_t>(first0) < begin ||
      reinterpret_cast<std::uintptr_t>(first0) > end)
    return {};
  const char* at = first0;
  for (std::size_t i = 0; i < compareColumns.size(); ++i) {
    if (compareColumns[i] != firstColumn + static_cast<std::int32_t>(i)) return {};
    const std::string_view v = m_views[first + i];
    // Each column where the split put it: right after the delimiter that ended
    // the one before, and still inside the record (not a rewritten copy).
    const std::uintptr_t here = reinterpret_cast<std::uintptr_t>(at);
    if (i > 0 && (here >= end || *at != m_delimiter || v.data() != at + 1)) return {};
    if (i > 0) ++at;
    if (v.data() != at || end - reinterpret_cast<std::uintptr_t>(at) < v.size()) return {};
    at += v.size();
  }
  return {first0, static_cast<std::size_t>(at - first0)};
}

std::int32_t ColumnsAfterOrder(const CDataFile& file) {
  return file.columnOrder.empty() ? file.columnCount : static_cast<std::int32_t>(file.columnOrder.size());
}

bool CheckColumnLists(const CAppOptions& options, const CDataFile& fileA, const CDataFile& fileB,
                      IMessagePort& messages) {
  if (options.SIMPLE != 0 || options.KEYCOL == AllColumnsText()) return true;
  const std::string& format = msg::Columns().noSuchColumn;
  const std::string &keyName = msg::Columns().keyName, &compareName = msg::Columns().compareName;
  const std::pair<const std::string*, const std::string*> lists[] = {{&keyName, &options.KEYCOL},
                                                                     {&compareName, &options.DATACOL}};
  for (const auto& [listName, text] : lists) {
    if (text->empty()) continue;
    // Each piece as the list reader takes it, quoted as it was written: a number
    // too large for 32 bits is shown as typed, not as the limit it is held at.
    for (std::size_t p = 0;;) {
      const std::int64_t d = FindCharMb(*text, ',', static_cast<std::int64_t>(p));
      const std::size_t end = d < 0 ? text->size() : static_cast<std::size_t>(d);
      std::string piece = text->substr(p, end - p);
      const std::int32_t n = ParseDecimal(piece);
      if (piece.find_first_of("0123456789") == std::string::npos) piece = std::to_string(n);
      for (const auto& [file, fileName] : {std::pair{&fileA, "A"}, std::pair{&fileB, "B"}}) {
        const std::int32_t columns = ColumnsAfterOrder(*file);
        if (n < 1 || n > columns) {
          messages.Error(StrFormatS(format, listName->c_str(), piece.c_str(), fileName, columns));
          return false;
        }
      }
      if (d < 0) break;
      p = end + 1;
    }
  }
  return true;
}

}  // namespace tabulon

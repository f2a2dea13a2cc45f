#pragma once
// A matching pass written plainly from its rules, for checking the fast engine: a
// key table of strings, the middle-pivot quicksort as stated, the binary search as
// stated, the decision steps one by one, keys by SplitFields and the field
// normaliser. Slow, obvious, and independent of the key table and key builder.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/csv_record.h"
#include "core/data_file.h"
#include "core/normalise.h"
#include "core/report_writer.h"
#include "core/sjis_text.h"

namespace tabulon::test {

struct PlainEntry {
  std::string key, compare;
  std::int32_t index;
};

inline void PlainSort(std::vector<PlainEntry>& t, long lo, long hi) {
  const std::string pivot = t[static_cast<std::size_t>((lo + hi) / 2)].key;
  long i = lo, j = hi;
  do {
    while (CompareMb(t[static_cast<std::size_t>(i)].key, pivot) < 0) ++i;
    while (CompareMb(t[static_cast<std::size_t>(j)].key, pivot) > 0) --j;
    if (i <= j) {
      if (i != j) std::swap(t[static_cast<std::size_t>(i)], t[static_cast<std::size_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) PlainSort(t, lo, j);
  if (i < hi) PlainSort(t, i, hi);
}

inline const PlainEntry* PlainFind(const std::vector<PlainEntry>& t, const std::string& key) {
  long lo = 0, hi = static_cast<long>(t.size()) - 1;
  while (lo <= hi) {
    const long mid = lo + (hi - lo) / 2;
    const int c = CompareMb(key, t[static_cast<std::size_t>(mid)].key);
    if (c < 0)
      hi = mid - 1;
    else if (c > 0)
      lo = mid + 1;
    else
      return &t[static_cast<std::size_t>(mid)];
  }
  return nullptr;
}

inline bool PlainException(const std::string& expent, const std::string& value) {
  if (expent.empty()) return false;
  std::vector<std::string> entries(1);
  for (std::size_t i = 0; i < expent.size();) {
    const std::size_t next = NextChar(expent, i);
    if (next == i + 1 && expent[i] == ',')
      entries.emplace_back();
    else
      entries.back().append(expent, i, next - i);
    i = next;
  }
  for (const std::string& e : entries) {
    bool wildcard = false;
    for (std::size_t i = 0; i < e.size(); i = NextChar(e, i))
      if (NextChar(e, i) == i + 1 && (e[i] == '?' || e[i] == '*')) wildcard = true;
    if (wildcard ? WildcardMatch(e, value) : CompareMb(e, value) == 0) return true;
  }
  return false;
}

inline std::string PlainJoin(const std::vector<std::string>& columns, const std::vector<std::int32_t>& list,
                             const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += separator;
    out += columns[static_cast<std::size_t>(list[i] - 1)];
  }
  return out;
}

// Key and compare value of record: split and normalised, rearranged, joined.
inline std::pair<std::string, std::string> PlainKey(const std::string& record, const CDataFile& file,
                                                    const CAppOptions& o, const CDateConverter& dates) {
  std::vector<std::string> fields;
  if (file.quoted) {
    // Quoted fields by the plain rule, cut or padded to the column count.
    std::vector<std::string_view> views;
    SplitQuotedFields(record, file.delimiter, TextEncoding::ShiftJis, views);
    NormaliseFlags flags(o);
    flags.undouble = true;
    for (std::int32_t i = 0; i < file.columnCount; ++i) {
      fields.emplace_back(static_cast<std::size_t>(i) < views.size() ? views[static_cast<std::size_t>(i)] : "");
      NormaliseField(fields.back(), flags, dates);
    }
  } else {
    const FieldNormaliser normaliser(o, dates);
    fields = SplitFields(record, file.columnCount, file.delimiter, &normaliser);
  }
  const std::vector<std::string> columns = ApplyColumnOrder(file, fields);
  const std::string separator = JoinSeparator(o.CHKDELIM);
  if (o.KEYCOL == AllColumnsText()) {
    std::string key;
    for (std::size_t i = 0; i < columns.size(); ++i) key += (i ? separator : "") + columns[i];
    return {key, key};
  }
  std::vector<std::int32_t> keyList, compareList;
  ParseNumberList(o.KEYCOL, keyList);
  ParseNumberList(o.DATACOL, compareList);
  return {PlainJoin(columns, keyList, separator), PlainJoin(columns, compareList, separator)};
}

// How many records of file have a key another record of file has (comments have
// none), by comparing every pair.
inline std::int64_t PlainSharedKeys(const CDataFile& file, const CAppOptions& o, const CDateConverter& dates) {
  const bool comments = o.COMENT != 0 && !o.CHAR.empty();
  std::vector<std::string> keys;
  for (std::size_t i = file.header ? 1 : 0; i < file.KeptCount(); ++i) {
    const std::string r(file.Kept(i));
    if (comments && !r.empty() && r[0] == o.CHAR[0]) continue;
    keys.push_back(o.SIMPLE != 0 ? r : PlainKey(r, file, o, dates).first);
  }
  std::int64_t shared = 0;
  for (std::size_t i = 0; i < keys.size(); ++i)
    for (std::size_t j = 0; j < keys.size(); ++j)
      if (i != j && CompareMb(keys[i], keys[j]) == 0) {
        ++shared;
        break;
      }
  return shared;
}

// One pass's report lines, with the footer counts; the records come from the files'
// kept records (load them with ONMEMORY on, or from a pipe).
inline std::string PlainPass(Extract mode, const CDataFile& base, const CDataFile& other, const CAppOptions& o,
                             const CDateConverter& dates, const std::string& stamp) {
  const bool comments = o.COMENT != 0 && !o.CHAR.empty();
  const auto isComment = [&](const std::string& r) { return comments && !r.empty() && r[0] == o.CHAR[0]; };
  const bool all = o.KEYCOL == AllColumnsText();
  std::vector<PlainEntry> table;
  // A header is no record to match.
  for (std::size_t i = other.header ? 1 : 0; i < other.KeptCount(); ++i) {
    const std::string r(other.Kept(i));
    if (isComment(r)) continue;
    if (o.SIMPLE != 0) {
      table.push_back({r, "", static_cast<std::int32_t>(i)});
    } else {
      auto [key, compare] = PlainKey(r, other, o, dates);
      table.push_back({key, all ? std::string() : compare, static_cast<std::int32_t>(i)});
    }
  }
  if (table.size() > 1) PlainSort(table, 0, static_cast<long>(table.size()) - 1);

  std::string out;
  if (o.INF != 0) {
    out += CReportWriter::HeaderLine(mode, base.path, base.recordCount, other.path, other.recordCount, stamp);
    if (o.DETAILINF != 0) out += CReportWriter::OptionEchoLine(o);
  }
  std::int32_t output = 0, hidden = 0;
  for (std::size_t k = base.header ? 1 : 0; k < base.KeptCount(); ++k) {
    const std::string r(base.Kept(k));
    if (isComment(r)) continue;
    std::string key, compare;
    if (o.SIMPLE != 0) {
      key = r;
      if (PlainException(o.EXPENT, r)) {
        ++hidden;
        continue;
      }
    } else {
      // With all columns the built compare value is the key; the exception test
      // sees it, the report shows empty compare values.
      std::tie(key, compare) = PlainKey(r, base, o, dates);
      if (PlainException(o.EXPENT, compare)) {
        ++hidden;
        continue;
      }
    }
    const PlainEntry* e = PlainFind(table, key);
    const std::int64_t number = static_cast<std::int64_t>(k) + 1;
    if (!e) {
      if (o.NONDISP == 0) {
        ++hidden;
        continue;
      }
      if (mode == Extract::Agreements) continue;
      out += CReportWriter::ResultLine(o, mode, number, -1, CReportWriter::InfoPart(o, r, key, {}, {}, false));
    } else if (all) {
      if (mode == Extract::Differences) continue;
      out += CReportWriter::ResultLine(o, mode, number, e->index + 1, CReportWriter::InfoPart(o, r, key, {}, {}, true));
    } else {
      if (PlainException(o.EXPENT, e->compare)) {
        ++hidden;
        continue;
      }
      const bool equal = CompareMb(compare, e->compare) == 0;
      if (!equal && o.DIFDISP == 0) {
        ++hidden;
        continue;
      }
      if (equal == (mode == Extract::Differences)) continue;
      out += CReportWriter::ResultLine(o, mode, number, e->index + 1,
                                       CReportWriter::InfoPart(o, r, key, compare, e->compare, true));
    }
    ++output;
  }
  if (o.INF != 0) out += CReportWriter::FooterLine(output, hidden, stamp);
  return out;
}

// Every time stamp of a report replaced by stamp, to compare runs made at
// different moments.
inline std::string WithStamp(const std::string& report, const std::string& stamp) {
  std::string out;
  const auto digit = [&](std::size_t i) { return i < report.size() && report[i] >= '0' && report[i] <= '9'; };
  for (std::size_t i = 0; i < report.size();) {
    bool isStamp = i + 19 <= report.size();
    for (std::size_t k = 0; isStamp && k < 19; ++k) {
      const char want = "0000/00/00 00:00:00"[k];
      isStamp = want == '0' ? digit(i + k) : report[i + k] == want;
    }
    if (isStamp) {
      out += stamp;
      i += 19;
    } else {
      out += report[i++];
    }
  }
  return out;
}

}  // namespace tabulon::test

#pragma once
// Field normalisation and the key and compare value of a record.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_options.h"
#include "core/date_converter.h"
#include "core/key_layout.h"
#include "core/sjis_text.h"

namespace tabulon {

class CDataFile;
class IMessagePort;

// Normalises one field in place by ZENHAN, NULL, DELQUOT, FORE, BACK, ZERO, DATE,
// UPP and ZENUPP, in that order.
void NormaliseField(std::string& field, const CAppOptions& options, const CDateConverter& dates);

// The normalisation options read once, for callers that normalise many fields.
struct NormaliseFlags {
  explicit NormaliseFlags(const CAppOptions& options);
  std::int32_t nullMode;
  bool delquot, fore, back, zero, date, width, upper, zenkakuUpper;
  // The field came from a quoted split (CSVQUOTE): DELQUOT also turns "" back into ".
  bool undouble = false;
  // The field is UTF-8: every step by its UTF-8 rule.
  bool utf8 = false;
};
void NormaliseField(std::string& field, const NormaliseFlags& flags, const CDateConverter& dates);
// The same normalisation without copying: the result is a view into field, into a
// constant, or into scratch when a step rewrites characters (dates, case). Gives
// exactly the text NormaliseField gives.
std::string_view NormaliseFieldView(std::string_view field, const NormaliseFlags& flags, const CDateConverter& dates,
                                    std::string& scratch);

// The normaliser SplitFields calls for every field.
class FieldNormaliser : public IFieldNormaliser {
 public:
  FieldNormaliser(const CAppOptions& options, const CDateConverter& dates) : m_options(options), m_dates(dates) {}
  void Normalise(std::string& field) const override { NormaliseField(field, m_options, m_dates); }

 private:
  const CAppOptions& m_options;
  const CDateConverter& m_dates;
};

// The fields rearranged by the file's column order; a number outside the split
// record gives an empty text.
std::vector<std::string> ApplyColumnOrder(const CDataFile& file, const std::vector<std::string>& fields);

// Builds keys and compare values, reusing its buffers so that a run over millions
// of records allocates only when a field outgrows every earlier one. Each starts a
// cache line of its own: two threads' builders side by side would otherwise
// write into the line the other reads for every field.
class alignas(64) CKeyBuilder {
 public:
  CKeyBuilder(const CAppOptions& options, const CDateConverter& dates);

  // Key and compare value of one record of file, as layout describes them.
  // With region, also the stretch CompareRegion gives (no data: none); with
  // lazyCompare too, compare is left empty where there is a stretch, for the
  // caller to build again only if it needs the value.
  void BuildKey(std::string_view record, const CDataFile& file, const KeyLayout& layout, std::string& key,
                std::string& compare, std::string_view* region = nullptr, bool lazyCompare = false);
  // The key alone, as BuildKey builds it.
  void BuildKeyOnly(std::string_view record, const CDataFile& file, const KeyLayout& layout, std::string& key);
  // The same key as a view: of the record itself where the key is one column
  // that stands in it as it is, else of key, built there. Spares the copy for
  // the millions of keys a pass hashes.
  std::string_view KeyView(std::string_view record, const CDataFile& file, const KeyLayout& layout, std::string& key);

 private:
  // Splits record into normalised fields, in the file's column order; only the
  // first needed fields of the record are worked out.
  const std::vector<std::string_view>& Split(std::string_view record, const CDataFile& file, int needed);
  // For the record just split: the stretch of the record from the first compare
  // column to the last, when the columns are consecutive, in order, each a
  // single delimiter apart and left as they stand by every option. Between files
  // split by the same delimiter and without column orders, equal stretches mean
  // equal compare values; otherwise (nothing to say) a view with no data.
  std::string_view CompareRegion(std::string_view record, const std::vector<std::int32_t>& compareColumns) const;

  // [quoted][utf8]: the flags for a file read with quoted fields, in UTF-8.
  NormaliseFlags m_flags[2][2];
  const CDateConverter& m_dates;
  std::vector<std::string> m_scratch;  // one per column, for rewritten fields
  std::vector<std::string_view> m_views;
  std::vector<std::string_view> m_orderedViews;
  char m_delimiter = ',';
  bool m_ordered = false;  // the last record had a column order
};

// Columns a key or compare list may name for file: the column order's length, or
// the column count when there is no order.
std::int32_t ColumnsAfterOrder(const CDataFile& file);

// Refuses KEYCOL / DATACOL numbers that name no column of file A or B (after their
// column orders), with a message naming the list, the column and the file. Nothing
// is checked for "全項目" or for simple matching, which use no column numbers.
bool CheckColumnLists(const CAppOptions& options, const CDataFile& fileA, const CDataFile& fileB,
                      IMessagePort& messages);

}  // namespace tabulon

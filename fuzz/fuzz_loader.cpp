// Data files are outside input: any bytes load without harm, in both ONMEMORY
// modes and every kind, with and without quoting, and the counts and kept
// records follow the plain rules.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/csv_record.h"
#include "core/data_file.h"
#include "core/sjis_text.h"
#include "core/utf8_text.h"
#include "support/engine_check.h"

namespace {

// The records by the plain rules: cut at the first 0x1A, lines at LF, a CR before
// the LF dropped, empty lines skipped.
std::vector<std::string> PlainRecords(std::string text) {
  if (const std::size_t mark = text.find('\x1A'); mark != std::string::npos) text.resize(mark);
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t lf = text.find('\n', p);
    const bool ended = lf != std::string::npos;
    if (!ended) lf = text.size();
    std::string line = text.substr(p, lf - p);
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out.push_back(line);
    p = lf + 1;
  }
  return out;
}

// The same with quoting (CSVQUOTE): records by the plain rule of core/csv_record.h,
// each with its field count; false when a quoted field never closes.
bool PlainQuotedRecords(std::string text, char delimiter, std::vector<std::string>& out, std::vector<int>& fields) {
  if (const std::size_t mark = text.find('\x1A'); mark != std::string::npos) text.resize(mark);
  std::vector<std::string_view> views;
  for (std::size_t p = 0; p < text.size();) {
    const tabulon::QuotedRecordEnd r =
        tabulon::FindQuotedRecordEnd(text, p, delimiter, tabulon::TextEncoding::ShiftJis);
    if (r.unterminated) return false;
    if (r.end > p) {
      out.push_back(text.substr(p, r.end - p));
      tabulon::SplitQuotedFields(out.back(), delimiter, tabulon::TextEncoding::ShiftJis, views);
      fields.push_back(static_cast<int>(views.size()));
    }
    p = r.next;
  }
  return true;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/tabulon-fuzz-loader-" + std::to_string(::getpid()) + ".txt";
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  tabulon::test::SilentMessages messages;
  // Read as Shift-JIS (code 1) and as UTF-8 (code 2), whose byte-order mark is
  // no part of the first record and whose longer characters take no byte after them.
  for (std::int32_t code = 1; code <= 2; ++code) {
    const std::string_view body = code == 2 ? std::string_view(text).substr(tabulon::Utf8BomLength(text)) : text;
    const std::vector<std::string> records = PlainRecords(std::string(body));
    for (int onMemory = 0; onMemory <= 1; ++onMemory) {
      for (std::int32_t kind = 0; kind <= 4; ++kind) {
        tabulon::CAppOptions options;
        options.ONMEMORY = onMemory;
        tabulon::CDataFile file;
        file.path = path;
        file.kind = kind;
        file.code = code;
        tabulon::LoadContext ctx{options, messages};
        Check(tabulon::Load(1, file, true, ctx) == 1);
        Check(file.recordCount == static_cast<std::int32_t>(records.size()));
        int columns = records.empty() ? 0 : 1;
        if (kind != 3 && file.delimiter != '\n')
          for (const std::string& r : records)
            columns = std::max(columns, code == 2 ? tabulon::CountFieldsUtf8(r, file.delimiter)
                                                  : tabulon::CountFields(r, file.delimiter));
        Check(file.columnCount == columns);
        const std::size_t kept = onMemory ? records.size() : std::min<std::size_t>(records.size(), 100);
        Check(file.KeptCount() == kept);
        for (std::size_t i = 0; i < kept; ++i) Check(file.Kept(i) == records[i]);
        // The engine's reading gives every record, from memory or from the file.
        std::vector<std::string> read;
        Check(file.BeginRead(onMemory != 0, messages));
        std::string_view r;
        for (std::int64_t i = 0; file.ReadRecord(i, r); ++i) read.emplace_back(r);
        file.EndRead();
        Check(!file.ReadFailed());
        Check(read == records);
      }
    }
  }
  // Quoted: the kinds that split fields, and a header on top (it changes no load).
  for (int onMemory = 0; onMemory <= 1; ++onMemory) {
    for (std::int32_t kind = 0; kind <= 2; ++kind) {
      tabulon::CAppOptions options;
      options.ONMEMORY = onMemory;
      options.CSVQUOTE = 1;
      options.HEADER = 1;
      tabulon::CDataFile file;
      file.path = path;
      file.kind = kind;
      file.code = 1;
      tabulon::LoadContext ctx{options, messages};
      const int loaded = tabulon::Load(1, file, true, ctx);
      const char delimiter = kind == 1 ? ',' : kind == 2 ? '\t' : file.delimiter;
      std::vector<std::string> quoted;
      std::vector<int> fields;
      if (!PlainQuotedRecords(text, delimiter, quoted, fields)) {
        Check(loaded == -1 && file.loadError == tabulon::LoadError::Unterminated);
        continue;
      }
      Check(loaded == 1 && file.quoted);
      Check(file.recordCount == static_cast<std::int32_t>(quoted.size()));
      Check(file.columnCount == (fields.empty() ? 0 : *std::max_element(fields.begin(), fields.end())));
      const std::size_t kept = onMemory ? quoted.size() : std::min<std::size_t>(quoted.size(), 100);
      Check(file.KeptCount() == kept);
      for (std::size_t i = 0; i < kept; ++i) Check(file.Kept(i) == quoted[i]);
      Check(file.ColumnNames().size() == (quoted.empty() ? 0u : static_cast<std::size_t>(file.columnCount)));
      std::vector<std::string> read;
      Check(file.BeginRead(onMemory != 0, messages));
      std::string_view r;
      for (std::int64_t i = 0; file.ReadRecord(i, r); ++i) read.emplace_back(r);
      file.EndRead();
      Check(!file.ReadFailed());
      Check(read == quoted);
    }
  }
  return 0;
}

// Data files are outside input: any bytes load without harm, in both ONMEMORY
// modes and every kind, and the counts and kept records follow the plain rules.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/data_file.h"
#include "core/sjis_text.h"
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
  const std::vector<std::string> records = PlainRecords(text);
  tabulon::test::SilentMessages messages;
  for (int onMemory = 0; onMemory <= 1; ++onMemory) {
    for (std::int32_t kind = 0; kind <= 4; ++kind) {
      tabulon::CAppOptions options;
      options.ONMEMORY = onMemory;
      tabulon::CDataFile file;
      file.path = path;
      file.kind = kind;
      tabulon::LoadContext ctx{options, messages};
      Check(tabulon::Load(1, file, true, ctx) == 1);
      Check(file.recordCount == static_cast<std::int32_t>(records.size()));
      int columns = records.empty() ? 0 : 1;
      if (kind != 3 && file.delimiter != '\n')
        for (const std::string& r : records) columns = std::max(columns, tabulon::CountFields(r, file.delimiter));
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
  return 0;
}

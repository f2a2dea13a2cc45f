#pragma once
// One random pair of small files with random options, matched by the fast engine
// and by the plain one; the property test and the engine fuzzer share it. Every
// choice comes from next(), so a fuzzer's bytes or a seeded generator drive it.

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/codec.h"
#include "core/match_engine.h"
#include "support/plain_engine.h"

namespace tabulon::test {

// A message port that keeps nothing: the check compares reports only.
class SilentMessages : public IMessagePort {
 public:
  void Error(const std::string&) override {}
  void Information(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
};

class SilentProgress : public IProgressPort {
 public:
  void SetFileTexts(const std::string&, const std::string&) override {}
  void SetMessageText(const std::string&) override {}
  void SetProgressRange(std::int32_t) override {}
  void SetProgressPos(std::int32_t) override {}
  void SetLineCount(std::int32_t) override {}
  void SetExtractCount(std::int32_t) override {}
  void PumpMessages() override {}
  bool CancelRequested() override { return false; }
};

class TextView : public IResultText {
 public:
  std::string text;
  void Clear() override { text.clear(); }
  bool IsModified() const override { return false; }
  void Append(const std::string& t) override { text += t; }
  std::int64_t LineCount() const override { return 1; }  // no screen limit here
};

struct EngineReports {
  std::string fast, plain;
  // Records with a shared key per file ("A:2;B:3;", files with none left out).
  std::string fastShared, plainShared;
};

// Builds a case in directory dir from next() (a byte each call) and returns both
// reports, or nothing when the case is refused before any matching (column lists
// outside the files). With records, both files have that many records, most with
// a first field of their own, and the engine works in chunks of hundreds: keys
// that differ go through the index batch after batch.
inline std::optional<EngineReports> CheckEnginesOnce(const std::function<unsigned()>& next, const std::string& dir,
                                                     unsigned records = 0) {
  const auto pick = [&](const auto& pool) -> const auto& { return pool[next() % std::size(pool)]; };
  static const std::string kFields[] = {"k1", "k2", "K1", " k1", "0k1", "k1 ", "00", "", "\"x\"", "\"", "x", "y", "*",
                                        "a*", "2024/01/02", "20240102", "R6.1.2", Sjis("ｶ"), Sjis("ア"), Sjis("ａｂ"),
                                        Sjis("ＡＢ"), Sjis("ポ"), "\x82", "\xEE\xEF", "\x87\x54", Sjis("　"), "#c",
                                        "a,b", "a\tb", "a|b", Sjis("ｶﾞ"), Sjis("ガ"), Sjis("ｶﾞ") + "\x82",
                                        // Quoted as RFC 4180 has it (CSVQUOTE).
                                        "\"a,b\"", "\"k\r\n1\"", "\"p\"\"q\"", "\"\"", "\"k1\"x"};
  static const char kDelims[] = {',', '\t', '|'};
  const auto makeFile = [&](char delim) {
    std::string text;
    const unsigned count = records ? records : next() % 9;
    for (unsigned r = 0; r < count; ++r) {
      const unsigned fields = 1 + next() % 4;
      for (unsigned f = 0; f < fields; ++f) {
        if (f) text += delim;
        text += records && f == 0 && next() % 16 != 0 ? "r" + std::to_string(r) : pick(kFields);
      }
      text += next() % 3 == 0 ? "\r\n" : "\n";
      if (next() % 7 == 0) text += "\n";  // an empty line: no record
    }
    return text;
  };

  CAppOptions o;
  o.LOADCLEAR = 0;
  o.MAXOUTNUM = 65535;
  o.EXECMODE = static_cast<std::int32_t>(next() % 3);
  for (std::int32_t* flag : {&o.DIFDISP, &o.NONDISP, &o.INF, &o.LINE, &o.DETAILINF, &o.UPP, &o.ZENUPP, &o.FORE, &o.BACK,
                             &o.ZERO, &o.DELQUOT, &o.DATE, &o.ZENHAN})
    *flag = static_cast<std::int32_t>(next() % 2);
  o.SIMPLE = next() % 4 == 0 ? 1 : 0;
  o.CSVQUOTE = static_cast<std::int32_t>(next() % 2);
  o.HEADER = next() % 3 == 0 ? 1 : 0;
  o.NULL_ = static_cast<std::int32_t>(next() % 4);
  o.CHKDELIM = static_cast<std::int32_t>(next() % 4);
  o.LISTMODE = static_cast<std::int32_t>(next() % 2);
  if (next() % 3 == 0) {
    o.COMENT = 1;
    o.CHAR = "#";
  }
  static const std::string kExpent[] = {"", "", "x", "k*", ",", "a*,", Sjis("*ｶ*"), "?1", "*"};
  static const std::string kKeys[] = {AllColumnsText(), "1", "2", "1,2", "", "2,1,1"};
  static const std::string kCompare[] = {"", "2", "3", "1,3", "2,2", "2,3"};
  o.EXPENT = pick(kExpent);
  o.KEYCOL = pick(kKeys);
  o.DATACOL = pick(kCompare);
  const Extract mode = static_cast<Extract>(next() % 2);
  const int onMemory = static_cast<int>(next() % 2);

  const char delim = pick(kDelims);
  const std::string textA = makeFile(delim), textB = makeFile(next() % 4 == 0 ? pick(kDelims) : delim);
  const std::string pathA = dir + "/a.txt", pathB = dir + "/b.txt";
  std::ofstream(pathA, std::ios::binary | std::ios::trunc) << textA;
  std::ofstream(pathB, std::ios::binary | std::ios::trunc) << textB;
  static const std::vector<std::int32_t> kOrders[] = {{}, {}, {2, 1}, {1, 1, 3}, {3}};
  const std::vector<std::int32_t> orderA = pick(kOrders), orderB = pick(kOrders);
  const std::int32_t kind = static_cast<std::int32_t>(next() % 4);

  SilentMessages messages;
  const CDateConverter dates;
  // The plain side reads every record from memory; the fast side as the user set it.
  CDataFile plainA, plainB, fastA, fastB;
  CAppOptions loadOptions = o;
  for (auto [file, path, order, memory] :
       {std::tuple{&plainA, pathA, orderA, 1}, std::tuple{&plainB, pathB, orderB, 1},
        std::tuple{&fastA, pathA, orderA, onMemory}, std::tuple{&fastB, pathB, orderB, onMemory}}) {
    file->path = path;
    file->kind = kind;
    loadOptions.ONMEMORY = memory;
    LoadContext load{loadOptions, messages};
    if (Load(1, *file, true, load) != 1) return std::nullopt;
    file->columnOrder = order;
  }
  if (!CheckColumnLists(o, plainA, plainB, messages)) return std::nullopt;

  EngineReports reports;
  const std::string stamp = "<T>";
  o.ONMEMORY = onMemory;  // only the option echo shows it
  if (o.EXECMODE != 1) reports.plain += PlainPass(mode, plainA, plainB, o, dates, stamp);
  if (o.EXECMODE != 0) reports.plain += PlainPass(mode, plainB, plainA, o, dates, stamp);

  SilentProgress progress;
  TextView view;
  EngineContext ctx{o, fastA, fastB, dates, messages, progress, view};
  CMatchEngine engine(ctx);
  // Chunks of one to five records, two threads from two records on: chunk edges
  // and the split between the threads fall everywhere.
  engine.SetChunkRecords(records ? 64 + next() % 256 * 4 : 1 + next() % 5, 2);
  const RunOutcome outcome = engine.RunCommand(mode);
  reports.fast = WithStamp(view.text, stamp);
  for (const RunOutcome::FileSharedKeys& shared : outcome.sharedKeys)
    reports.fastShared += (shared.file == &fastA ? "A:" : "B:") + std::to_string(shared.keys.records) + ";";
  for (auto [file, name] : {std::pair{&plainA, "A:"}, std::pair{&plainB, "B:"}})
    if (const std::int64_t n = PlainSharedKeys(*file, o, dates)) reports.plainShared += name + std::to_string(n) + ";";
  return reports;
}

}  // namespace tabulon::test

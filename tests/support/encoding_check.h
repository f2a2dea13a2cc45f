#pragma once
// One random pair whose characters all exist in Shift-JIS and whose keys are
// distinct within each file, matched as Shift-JIS files and again with one or
// both given in UTF-8: the result lines must be the same text. The property
// test and the encodings fuzzer share it; every choice comes from next().

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/match_engine.h"
#include "support/engine_check.h"

namespace tabulon::test {

// The report's lines as UTF-8 text, time stamps masked, without the header
// lines that name paths and encodings.
inline std::string ComparableLines(const std::string& report, bool utf8) {
  const std::string text = utf8 ? report : SjisToUtf8(report);
  std::string out;
  for (std::size_t p = 0; p < text.size();) {
    std::size_t lf = text.find('\n', p);
    if (lf == std::string::npos) lf = text.size();
    const std::string line = text.substr(p, lf - p);
    if (line.rfind("# <", 0) != 0 && line.rfind("# (文字コード", 0) != 0) out += line + "\n";
    p = lf + 1;
  }
  // The masking helper reads Shift-JIS: time stamps are ASCII, so it is given them alone.
  std::string masked;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i + 19 <= out.size() && out[i + 4] == '/' && out[i + 7] == '/' && out[i + 10] == ' ' && out[i + 13] == ':' &&
        out[i + 16] == ':' && std::isdigit(static_cast<unsigned char>(out[i]))) {
      masked += "<T>";
      i += 18;
      continue;
    }
    masked += out[i];
  }
  return masked;
}

struct EncodingReports {
  std::string sjis;        // both files in Shift-JIS
  std::string variant[3];  // A in UTF-8, B in UTF-8, both
};

inline std::optional<EncodingReports> CheckEncodingsOnce(const std::function<unsigned()>& next,
                                                         const std::string& dir) {
  const auto pick = [&](const auto& pool) -> const auto& { return pool[next() % std::size(pool)]; };
  // Characters users hold: kana of both widths, kanji (髙 and 﨑 included), era
  // dates, full-width letters and blanks, quotes.
  static const std::string kFields[] = {"k1",  "K1",   " k1",        "0k1",           "k1 ",    "",   "\"x\"", "x",
                                        "*",   "a*",   "2024/01/02", "令和6年1月2日", "R6.1.2", "ｶ",  "ｶﾞ",    "ガ",
                                        "ア",  "ａｂ", "ＡＢ",       "髙橋",          "山﨑",   "　", "#c",    "ΑΒγ",
                                        "ｱｲｳ", "ﾎﾟ",   "表示",       "ー～",          "①"};
  static const char kDelims[] = {',', '\t', '|'};
  const auto makeFile = [&](char delim) {
    std::string text;
    const unsigned records = next() % 8;
    for (unsigned r = 0; r < records; ++r) {
      const unsigned fields = 1 + next() % 4;
      std::string line;
      for (unsigned f = 0; f < fields; ++f) {
        if (f) line += delim;
        line += pick(kFields);
      }
      text += line + (next() % 3 == 0 ? "\r\n" : "\n");
    }
    return text;
  };

  CAppOptions o;
  o.LOADCLEAR = 0;
  o.MAXOUTNUM = 65535;
  o.EXECMODE = static_cast<std::int32_t>(next() % 3);
  for (std::int32_t* flag : {&o.DIFDISP, &o.NONDISP, &o.INF, &o.LINE, &o.DETAILINF, &o.UPP, &o.ZENUPP, &o.FORE, &o.BACK,
                             &o.ZERO, &o.DELQUOT, &o.DATE, &o.ZENHAN, &o.CSVQUOTE, &o.HEADER})
    *flag = static_cast<std::int32_t>(next() % 2);
  o.NULL_ = static_cast<std::int32_t>(next() % 3);
  o.CHKDELIM = static_cast<std::int32_t>(next() % 4);
  o.LISTMODE = static_cast<std::int32_t>(next() % 2);
  if (next() % 3 == 0) {
    o.COMENT = 1;
    o.CHAR = "#";
  }
  // "?" is a byte in Shift-JIS and a character in UTF-8: the patterns here are
  // ones both read alike.
  static const std::string kExpent[] = {"", "", "x", "k*", ",", "a*,", Sjis("*ｶ*"), "*", Sjis("ア")};
  static const std::string kKeys[] = {AllColumnsText(), "1", "2", "1,2", "2,1,1"};
  static const std::string kCompare[] = {"", "2", "3", "1,3", "2,3"};
  o.EXPENT = pick(kExpent);
  o.KEYCOL = pick(kKeys);
  o.DATACOL = pick(kCompare);
  const Extract mode = static_cast<Extract>(next() % 2);
  const char delim = pick(kDelims);
  const std::string textA = makeFile(delim), textB = makeFile(delim);
  const std::int32_t kind = static_cast<std::int32_t>(next() % 3);  // auto, CSV, TAB
  const int onMemory = static_cast<int>(next() % 2);

  // Runs the pair with each file in Shift-JIS or UTF-8; nothing when a load or
  // the column lists refuse it, or when a file repeats a key (which of two
  // records a search finds may then differ).
  const auto run = [&](bool utf8A, bool utf8B) -> std::optional<std::string> {
    const std::string pathA = dir + (utf8A ? "/a8.txt" : "/a.txt"), pathB = dir + (utf8B ? "/b8.txt" : "/b.txt");
    std::ofstream(pathA, std::ios::binary | std::ios::trunc) << (utf8A ? textA : Sjis(textA));
    std::ofstream(pathB, std::ios::binary | std::ios::trunc) << (utf8B ? textB : Sjis(textB));
    SilentMessages messages;
    const CDateConverter dates;
    CDataFile fileA, fileB;
    CAppOptions options = o;
    options.ONMEMORY = onMemory;
    for (auto [file, path, utf8] : {std::tuple{&fileA, pathA, utf8A}, std::tuple{&fileB, pathB, utf8B}}) {
      file->path = path;
      file->kind = kind;
      file->code = utf8 ? 2 : 1;
      LoadContext load{options, messages};
      if (Load(1, *file, true, load) != 1) return std::nullopt;
    }
    if (!CheckColumnLists(options, fileA, fileB, messages)) return std::nullopt;
    SilentProgress progress;
    TextView view;
    EngineContext ctx{options, fileA, fileB, dates, messages, progress, view};
    CMatchEngine engine(ctx);
    engine.SetChunkRecords(1 + next() % 5, 2);
    const RunOutcome outcome = engine.RunCommand(mode);
    if (!outcome.sharedKeys.empty()) return std::nullopt;
    return ComparableLines(view.text, utf8A || utf8B);
  };
  const std::optional<std::string> sjis = run(false, false);
  if (!sjis) return std::nullopt;
  EncodingReports reports;
  reports.sjis = *sjis;
  const bool variants[3][2] = {{true, false}, {false, true}, {true, true}};
  for (int v = 0; v < 3; ++v) {
    const std::optional<std::string> r = run(variants[v][0], variants[v][1]);
    reports.variant[v] = r ? *r : "(refused)";
  }
  return reports;
}

}  // namespace tabulon::test

#include "core/match_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <unordered_map>

#include "core/codec.h"
#include "support/hash_flood.h"
#include "support/encoding_check.h"
#include "support/engine_check.h"
#include "support/fakes.h"

namespace tabulon {
namespace {

using test::Masked;

class EngineTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    options.KEYCOL = "1";
    options.DATACOL = "2";
    options.DETAILINF = 0;
  }
  // Writes and loads both files (UTF-8 text, stored as Shift-JIS, records joined by LF).
  void Files(const std::string& a, const std::string& b) { RawFiles(Sjis(a), Sjis(b)); }
  // The same with the files' bytes as they are.
  void RawFiles(const std::string& a, const std::string& b) {
    fileA.path = Write("a.csv", a);
    fileB.path = Write("b.csv", b);
    fileA.kind = fileB.kind = 1;
    const std::string keycol = options.KEYCOL, datacol = options.DATACOL;
    options.LOADCLEAR = 0;
    LoadContext ctx{options, messages};
    ASSERT_EQ(Load(1, fileA, true, ctx), 1);
    ASSERT_EQ(Load(2, fileB, true, ctx), 1);
  }
  // Runs a command and returns the report, time stamps masked, paths as A and B.
  std::string Run(Extract mode) {
    CMatchEngine engine(ctx);
    outcome = engine.RunCommand(mode);
    std::string text = Masked(view.text);
    for (const auto& [path, name] : {std::pair{fileA.path, "A"}, std::pair{fileB.path, "B"}}) {
      if (path.empty()) continue;
      for (std::size_t p; (p = text.find(path)) != std::string::npos;) text.replace(p, path.size(), name);
    }
    return text;
  }

  CAppOptions options;
  CDataFile fileA, fileB;
  CDateConverter dates;
  test::RecordingMessages messages;
  test::RecordingProgress progress;
  test::StringView view;
  test::FixedChooser chooser;
  EngineContext ctx{options, fileA, fileB, dates, messages, progress, view, &chooser};
  RunOutcome outcome;
};

const char* kHeadDiff = "# <A(2) -> B(2)>の差分結果 <T>\n";
const char* kHeadAgree = "# <A(2) -> B(2)>の一致結果 <T>\n";

TEST_F(EngineTest, WorkedExampleByteForByte) {
  options.DETAILINF = 1;
  Files("K1,100\nK2,200\nK3,300\n", "K1,100\nK2,250\nK4,400\n");
  EXPECT_EQ(Run(Extract::Differences),
            "# <A(3) -> B(3)>の差分結果 <T>\n"
            "# (ｵﾝﾒﾓﾘ=ON 単純ﾏｯﾁﾝｸﾞ=OFF 差異表示=ON なし表示=ON【項目出力】 キー項目=1 比較項目=2)\n"
            "差異(00000002):(00000002)\t[K2]\t<200>,<250>\n"
            "差異(00000003):(なし)\t[K3]\t<なし>\n"
            "# 出力 2 件\t非表示 0 件 <T>\n\n");
  EXPECT_EQ(outcome.output, 2);
  ASSERT_EQ(messages.infos.size(), 1u);
  EXPECT_EQ(Masked(Sjis(messages.infos[0])),
            "ファイルのマッチングが終了しました。\n2 件のデータを出力しました。\n\n<T>-><T>");
  EXPECT_EQ(progress.creates, 1);
  EXPECT_EQ(progress.destroys, 1);
  EXPECT_EQ(progress.messageTexts,
            (std::vector<std::string>{"比較データを作成しています。", "データをソートしています。",
                                      "ファイルをチェックしています。"}));
}

// One row: files, option changes, mode, and the report's result lines and footer counts.
struct Case {
  const char* name;
  const char* a;
  const char* b;
  std::function<void(CAppOptions&)> set;
  int mode;
  std::string results;  // lines between header and footer
  int output, hidden;
};

TEST_F(EngineTest, DecisionTable) {
  const auto none = [](CAppOptions&) {};
  const Case cases[] = {
      {"missing key reported", "k1,x\nk2,y", "k1,x\nk3,z", none, 1, "差異(00000002):(なし)\t[k2]\t<なし>\n", 1, 0},
      {"agreement", "k1,x\nk2,y", "k1,x\nk3,z", none, 0, "一致(00000001):(00000001)\t[k1]\t<x>,<x>\n", 1, 0},
      {"NONDISP off hides", "k1,x\nk2,y", "k1,x\nk3,z", [](CAppOptions& o) { o.NONDISP = 0; }, 1, "", 0, 1},
      {"NONDISP off in agreements", "k1,x\nk2,y", "k1,x\nk3,z", [](CAppOptions& o) { o.NONDISP = 0; }, 0,
       "一致(00000001):(00000001)\t[k1]\t<x>,<x>\n", 1, 1},
      {"difference", "k1,w\nk2,y", "k1,x\nk2,y", none, 1, "差異(00000001):(00000001)\t[k1]\t<w>,<x>\n", 1, 0},
      {"difference skipped in agreements", "k1,w\nk9,y", "k1,x\nk2,y", none, 0, "", 0, 0},
      {"DIFDISP off hides differences", "k1,w\nk2,y", "k1,x\nk2,y", [](CAppOptions& o) { o.DIFDISP = 0; }, 1, "", 0, 1},
      {"DIFDISP off in agreements", "k1,w\nk2,y", "k1,x\nk2,y", [](CAppOptions& o) { o.DIFDISP = 0; }, 0,
       "一致(00000002):(00000002)\t[k2]\t<y>,<y>\n", 1, 1},
      {"two counterparts: the search picks one", "k1,x\nk2,q", "k1,x\nk1,y", none, 1,
       "差異(00000001):(00000002)\t[k1]\t<x>,<y>\n差異(00000002):(なし)\t[k2]\t<なし>\n", 2, 0},
      {"two base records, one counterpart", "k1,x\nk1,y", "k1,z\nk3,z", none, 1,
       "差異(00000001):(00000001)\t[k1]\t<x>,<z>\n差異(00000002):(00000001)\t[k1]\t<y>,<z>\n", 2, 0},
      {"comments keep numbers", "#k2,y\nk2,y", "#x\nk1,x",
       [](CAppOptions& o) {
         o.COMENT = 1;
         o.CHAR = "#";
       },
       1, "差異(00000002):(なし)\t[k2]\t<なし>\n", 1, 0},
      {"comment char without COMENT", "#k2,y\nk2,y", "k2,y\nk1,x", [](CAppOptions& o) { o.CHAR = "#"; }, 1,
       "差異(00000001):(なし)\t[#k2]\t<なし>\n", 1, 0},
      {"simple matching", "A,1\nb,2", "a,1\nb,2",
       [](CAppOptions& o) {
         o.SIMPLE = 1;
         o.UPP = 0;
         o.KEYCOL = AllColumnsText();
       },
       1, "差異(00000001):(なし)\t[A,1]\t<なし>\n", 1, 0},
      {"simple agreements", "A,1\nb,2", "a,1\nb,2",
       [](CAppOptions& o) {
         o.SIMPLE = 1;
         o.KEYCOL = AllColumnsText();
       },
       0, "一致(00000002):(00000002)\t[b,2]\t<>,<>\n", 1, 0},
      {"simple with a column list", "b,2\nc,3", "b,2\nd,1", [](CAppOptions& o) { o.SIMPLE = 1; }, 0,
       "一致(00000001):(00000001)\t[b,2]\t<>,<>\n", 1, 0},
      {"exception on base value", "k1,x\nk2,y", "k1,w\nk2,w", [](CAppOptions& o) { o.EXPENT = "x"; }, 1,
       "差異(00000002):(00000002)\t[k2]\t<y>,<w>\n", 1, 1},
      {"exception on counterpart value", "k1,v\nk2,y", "k1,x\nk2,w", [](CAppOptions& o) { o.EXPENT = "x"; }, 1,
       "差異(00000002):(00000002)\t[k2]\t<y>,<w>\n", 1, 1},
      {"exception wildcard", "k1,Ab\nk2,b", "k1,c\nk2,c", [](CAppOptions& o) { o.EXPENT = "A*"; }, 1,
       "差異(00000002):(00000002)\t[k2]\t<b>,<c>\n", 1, 1},
      {"empty exception entry", "k1\nk2,y", "k1,c\nk2,c", [](CAppOptions& o) { o.EXPENT = "abc,"; }, 1,
       "差異(00000002):(00000002)\t[k2]\t<y>,<c>\n", 1, 1},
      {"exceptions hide records without counterpart", "k1,x\nk2,y", "k3,x\nk4,x",
       [](CAppOptions& o) { o.EXPENT = "x"; }, 1, "差異(00000002):(なし)\t[k2]\t<なし>\n", 1, 1},
      {"all columns: differences only missing", "k1,x\nk2,y", "k1,x\nk2,z",
       [](CAppOptions& o) { o.KEYCOL = AllColumnsText(); }, 1, "差異(00000002):(なし)\t[k2y]\t<なし>\n", 1, 0},
      {"all columns: agreements after normalising", "K1,x\nk2,y", "k1,X\nk2,z",
       [](CAppOptions& o) {
         o.KEYCOL = AllColumnsText();
         o.UPP = 0;
       },
       0, "一致(00000001):(00000001)\t[K1X]\t<>,<>\n", 1, 0},
      {"empty key list: one counterpart for all", "k1,x\nk2,y", "k1,x\nk2,x", [](CAppOptions& o) { o.KEYCOL = ""; }, 1,
       "差異(00000002):(00000002)\t[]\t<y>,<x>\n", 1, 0},
      {"INF off", "k1,w\nk2,y", "k1,x\nk3,y", [](CAppOptions& o) { o.INF = 0; }, 1, "[k1]\t<w>,<x>\n[k2]\t<なし>\n", 2,
       0},
      {"LINE on", "k1,w\nk2,y", "k1,x\nk2,y", [](CAppOptions& o) { o.LINE = 1; }, 1,
       "差異(00000001):(00000001)\tk1,w\n", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options = CAppOptions{};
    options.KEYCOL = "1";
    options.DATACOL = "2";
    options.DETAILINF = 0;
    c.set(options);
    view.text.clear();
    Files(c.a, c.b);
    const std::string report = Run(static_cast<Extract>(c.mode));
    if (options.INF == 0) {
      EXPECT_EQ(report, c.results);
      continue;
    }
    const std::string head = c.mode == 1 ? kHeadDiff : kHeadAgree;
    EXPECT_EQ(report, head + c.results + "# 出力 " + std::to_string(c.output) + " 件\t非表示 " +
                          std::to_string(c.hidden) + " 件 <T>\n\n");
  }
}

TEST_F(EngineTest, BothDirections) {
  options.EXECMODE = 2;
  Files("k1,x\nk2,y", "k1,x\nk3,z");
  EXPECT_EQ(
      Run(Extract::Differences),
      std::string(kHeadDiff) + "差異(00000002):(なし)\t[k2]\t<なし>\n# 出力 1 件\t非表示 0 件 <T>\n\n" +
          "# <B(2) -> A(2)>の差分結果 <T>\n差異(00000002):(なし)\t[k3]\t<なし>\n# 出力 1 件\t非表示 0 件 <T>\n\n");
  EXPECT_EQ(outcome.output, 2);
  EXPECT_EQ(messages.infos.size(), 2u);  // a summary after each pass

  options.EXECMODE = 1;
  EXPECT_EQ(Run(Extract::Differences),
            "# <B(2) -> A(2)>の差分結果 <T>\n差異(00000002):(なし)\t[k3]\t<なし>\n# 出力 1 件\t非表示 0 件 <T>\n\n");
  options.EXECMODE = 7;  // not a direction: runs as A->B
  EXPECT_EQ(Run(Extract::Differences),
            std::string(kHeadDiff) + "差異(00000002):(なし)\t[k2]\t<なし>\n# 出力 1 件\t非表示 0 件 <T>\n\n");
}

TEST_F(EngineTest, ScreenLineLimitStopsAfterTheLimitingLine) {
  options.DETAILINF = 1;
  options.MAXOUTNUM = 5;
  Files("k1,a\nk2,a\nk3,a\nk4,a\nk5,a\nk6,a", "k0,b");
  const std::string report = Run(Extract::Differences);
  // Two header lines, then results until the view holds more than five lines.
  EXPECT_EQ(report.substr(report.find(")\n") + 2),
            "差異(00000001):(なし)\t[k1]\t<なし>\n差異(00000002):(なし)\t[k2]\t<なし>\n"
            "差異(00000003):(なし)\t[k3]\t<なし>\nマッチングが中止されました。\n# 出力 3 件\t非表示 0 件 <T>\n\n");
  EXPECT_EQ(messages.errors,
            std::vector<std::string>{
                "最大出力行数を超えたのでマッチングを中止します。\n結果をファイル出力にすれば全件出力出来ます。"});
  EXPECT_EQ(messages.infos.size(), 1u);
  EXPECT_TRUE(outcome.Stopped());

  // Text kept from before the run counts too.
  messages.errors.clear();
  view.text = "kept\nkept\n";
  view.modified = true;
  options.DETAILINF = 0;
  const std::string appended = Run(Extract::Differences);
  EXPECT_EQ(appended.substr(0, 10), "kept\nkept\n");
  EXPECT_EQ(std::count(appended.begin(), appended.end(), '\n'), 2 + 1 + 2 + 1 + 2);
  EXPECT_EQ(messages.questions, std::vector<std::string>{"現在の編集を破棄しますか？"});
}

TEST_F(EngineTest, CancelInEachPhase) {
  Files("k1,x\nk2,y", "k1,x\nk3,z");
  progress.cancelAt = 1;  // the first check, while building the key table
  EXPECT_EQ(Run(Extract::Differences), std::string(kHeadDiff) + "マッチングが中止されました。\n");
  EXPECT_TRUE(outcome.Stopped());
  EXPECT_TRUE(messages.infos.empty());

  progress.cancelChecks = 0;
  progress.cancelAt = 3;  // two checks in phase 1, the third on the first base record
  EXPECT_EQ(Run(Extract::Differences),
            std::string(kHeadDiff) + "マッチングが中止されました。\n# 出力 0 件\t非表示 0 件 <T>\n\n");
  EXPECT_EQ(messages.infos.size(), 1u);

  progress.cancelChecks = 0;
  progress.cancelAt = 1;
  options.EXECMODE = 2;  // the second pass does not follow a stopped one
  EXPECT_EQ(Run(Extract::Differences), std::string(kHeadDiff) + "マッチングが中止されました。\n");
}

TEST_F(EngineTest, UnreadableFileWithoutMemory) {
  options.ONMEMORY = 0;
  options.EXECMODE = 2;
  Files("k1,x\nk2,y", "k1,x\nk3,z");
  std::filesystem::remove(fileB.path);
  EXPECT_EQ(Run(Extract::Differences), kHeadDiff);
  EXPECT_EQ(messages.errors, std::vector<std::string>{"ファイル(" + fileB.path + ")オープンエラー"});
  EXPECT_TRUE(messages.infos.empty());
  EXPECT_TRUE(outcome.Stopped());
}

TEST_F(EngineTest, ErrorStopKeepsThePreviousReportAndChangedFilesAreRefused) {
  // Each change happens between the load and the run, with ONMEMORY off, so the
  // pass reads the file again; none may produce a report.
  struct Case {
    const char* name;
    std::function<void(const std::string& a, const std::string& b)> change;
    std::string message;  // with <A>/<B> for the file's path
  };
  const auto rewrite = [](const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // A later modification time even where the clock's tick is coarse.
    struct timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 10, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  };
  const Case cases[] = {
      {"B deleted", [](const std::string&, const std::string& b) { std::filesystem::remove(b); },
       "ファイル(<B>)オープンエラー"},
      {"B cut short", [&](const std::string&, const std::string& b) { rewrite(b, "k1,x\n"); },
       "ファイル(<B>)が読み込んだ後に変更されています。\n再読込してからやり直して下さい。"},
      {"A rewritten, same size", [&](const std::string& a, const std::string&) { rewrite(a, "k1,q\nk2,y\n"); },
       "ファイル(<A>)が読み込んだ後に変更されています。\n再読込してからやり直して下さい。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.ONMEMORY = 0;
    options.TOFILE = 1;
    options.EXECMODE = 2;
    const std::string result = Write("result.txt", "previous report");
    chooser.target = ResultTarget{result};
    Files("k1,x\nk2,y\n", "k1,x\nk3,z\n");
    c.change(fileA.path, fileB.path);
    messages.errors.clear();
    messages.infos.clear();
    Run(Extract::Differences);
    std::string want = c.message;
    for (const auto& [mark, path] : {std::pair{"<A>", fileA.path}, std::pair{"<B>", fileB.path}})
      if (const std::size_t p = want.find(mark); p != std::string::npos) want.replace(p, 3, path);
    EXPECT_EQ(messages.errors, std::vector<std::string>{want});
    EXPECT_TRUE(messages.infos.empty());  // no summary announces a report that is not there
    EXPECT_TRUE(outcome.Error());
    EXPECT_TRUE(outcome.failed);
    std::ifstream in(result, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "previous report");
  }
}

TEST_F(EngineTest, CancelStillKeepsWhatWasWritten) {
  // A cancel is the user's choice, not an error: the lines so far reach the file.
  options.TOFILE = 1;
  chooser.target = ResultTarget{Write("result.txt", "previous report")};
  progress.cancelAt = 1;
  Files("k1,x\nk2,y", "k1,x\nk3,z");
  Run(Extract::Differences);
  std::ifstream in(Path("result.txt"), std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(Masked(got.str()),
            "# <" + fileA.path + "(2) -> " + fileB.path + "(2)>の差分結果 <T>\r\nマッチングが中止されました。\r\n");
  EXPECT_FALSE(outcome.Error());
}

TEST_F(EngineTest, LoneLeadByteAtTheKeyEndStillFindsItsCounterpart) {
  // "k" and "k" followed by a lone lead byte are the same key to CompareMb.
  options.KEYCOL = "1";
  options.DATACOL = "";
  fileA.path = Write("a.csv", "k\n");
  fileB.path = Write("b.csv", "k\x82\n");
  fileA.kind = fileB.kind = 1;
  options.LOADCLEAR = 0;
  LoadContext load{options, messages};
  ASSERT_EQ(Load(1, fileA, true, load), 1);
  ASSERT_EQ(Load(2, fileB, true, load), 1);
  options.INF = 0;
  EXPECT_EQ(Run(Extract::Agreements), "[k]\t<>,<>\n");
}

TEST_F(EngineTest, KeysThatShareTheirLookupHashAreToldApart) {
  // Two different keys with the same lookup hash (the first such pair among
  // "K0", "K1", ...): looking up one must not find the other, whether the key is
  // a column or the whole record, whether the other file's keys repeat or not,
  // and the table may hold both.
  std::unordered_map<std::uint32_t, int> seen;
  std::string k1, k2;
  for (int i = 0; k1.empty(); ++i) {
    const std::string k = "K" + std::to_string(i);
    const auto [it, added] = seen.emplace(CKeyTable::LookupHash(k), i);
    if (!added) {
      k1 = "K" + std::to_string(it->second);
      k2 = k;
    }
  }
  options.INF = 0;
  options.EXECMODE = 0;
  for (const bool simple : {false, true}) {
    SCOPED_TRACE(simple ? "whole record" : "column 1");
    options.SIMPLE = simple ? 1 : 0;
    const std::string tail = simple ? "" : ",x";
    Files(k1 + tail + "\n", k2 + tail + "\nK" + tail + "\n");
    EXPECT_EQ(Run(Extract::Agreements), "");
    EXPECT_NE(Run(Extract::Differences), "");
    // Where the other file repeats a key, its table remembers what each key's
    // bytes find; the other key with that hash is not among them.
    Files(k1 + tail + "\n", k2 + tail + "\n" + k2 + tail + "\n");
    EXPECT_EQ(Run(Extract::Agreements), "");
    EXPECT_NE(Run(Extract::Differences), "");
    Files(k1 + tail + "\n" + k2 + tail + "\n", k2 + tail + "\n" + k1 + tail + "\n");
    const std::string agreed = Run(Extract::Agreements);
    EXPECT_NE(agreed.find(k1), std::string::npos) << agreed;
    EXPECT_NE(agreed.find(k2), std::string::npos) << agreed;
    EXPECT_EQ(Run(Extract::Differences), "");
    EXPECT_TRUE(outcome.sharedKeys.empty());
  }
}

TEST_F(EngineTest, KeysMadeForAKnownSecretMeetANewOneInTheRun) {
  // Keys made to collide under one secret: the run draws its own, and its result
  // is the plain one.
  const std::vector<std::string> keys = test::CollidingKeys(3000, 42, 43);
  std::string a, b;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    a += keys[i] + ",x\n";
    b += keys[keys.size() - 1 - i] + (i % 7 == 0 ? ",y\n" : ",x\n");
  }
  RawFiles(a, b);  // the keys' bytes as they are (Files would take them for UTF-8)
  options.INF = 0;
  options.EXECMODE = 0;
  options.UPP = options.ZENUPP = 0;  // keys that differ only in case stay apart
  const std::string report = Run(Extract::Differences);
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), static_cast<long>((keys.size() + 6) / 7));
  EXPECT_EQ(report.find(Sjis("<なし>")), std::string::npos);
  std::set<std::uint32_t> hashes;
  for (const std::string& k : keys) hashes.insert(CKeyTable::LookupHash(k));
  EXPECT_GT(hashes.size(), keys.size() - 10);
}

TEST_F(EngineTest, EqualRecordsUnderAColumnOrderCompareTheirOwnColumns) {
  // The same bytes on both sides, but A's column order puts its third column
  // second: equal keys, different compare values.
  options.INF = 0;
  options.EXECMODE = 0;
  Files("k,a,b\nm,c,c\n", "k,a,b\nm,c,c\n");
  fileA.columnOrder = {1, 3, 2};
  EXPECT_EQ(Run(Extract::Differences), "[k]\t<b>,<a>\n");
  EXPECT_EQ(Run(Extract::Agreements), "[m]\t<c>,<c>\n");
}

TEST_F(EngineTest, QuotedFieldsAndHeaderRecords) {
  options.CSVQUOTE = options.DELQUOT = options.HEADER = options.DETAILINF = 1;
  // The result lines alone: the header and footer lines hold counts and times.
  const auto lines = [](const std::string& report) {
    std::string out;
    for (std::size_t p = 0, lf; p < report.size(); p = lf + 1) {
      lf = report.find('\n', p);
      if (lf == std::string::npos) lf = report.size();
      // A result line starts with its kind; one key here holds a line end of its own.
      const std::string_view line = std::string_view(report).substr(p, lf - p);
      if (!line.empty() && line[0] != '#') out.append(line).append("\n");
    }
    return out;
  };
  // A's record 5 has B's header key: a header is never a counterpart. Record 3's
  // key holds a CR LF, record 2's a delimiter; "" is one quote once DELQUOT is on.
  const std::string a = "名,値\n\"k,1\",\"a\"\"b\"\n\"k\r\n2\",x\nk3,y\n名,z\n";
  const std::string b = "名,違う\nk3,w\n\"k\r\n2\",x\n\"k,1\",a\"b\n";
  for (const std::int32_t onMemory : {1, 0}) {
    SCOPED_TRACE(onMemory ? "in memory" : "from file");
    options.ONMEMORY = onMemory;
    Files(a, b);
    EXPECT_EQ(lines(Run(Extract::Differences)),
              "差異(00000004):(00000002)\t[k3]\t<y>,<w>\n"
              "差異(00000005):(なし)\t[名]\t<なし>\n");
    EXPECT_EQ(lines(Run(Extract::Agreements)),
              "一致(00000002):(00000004)\t[k,1]\t<a\"b>,<a\"b>\n"
              "一致(00000003):(00000003)\t[k\r\n2]\t<x>,<x>\n");
  }
  // Without DELQUOT the quotes are part of the values: "a""b" and a"b differ.
  options.DELQUOT = 0;
  Files(a, b);
  EXPECT_NE(Run(Extract::Differences).find("差異(00000002):(00000004)"), std::string::npos);
}

TEST_F(EngineTest, FastEngineAgreesWithThePlainOneOnRandomPairs) {
  // Random small files full of duplicate keys, blanks, quotes, dates, kana, lone
  // lead bytes and comment lines, under random options and both ONMEMORY modes.
  std::mt19937 rng(23);
  int compared = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::optional<test::EngineReports> r =
        test::CheckEnginesOnce([&] { return static_cast<unsigned>(rng()); }, dir_.string());
    if (!r) continue;
    ++compared;
    ASSERT_EQ(r->fast, r->plain) << "round " << round;
    ASSERT_EQ(r->fastShared, r->plainShared) << "round " << round;
  }
  EXPECT_GT(compared, 1000);  // most cases get past the column checks
}

TEST_F(EngineTest, FastEngineAgreesWithThePlainOneOnLargerPairs) {
  // Hundreds of records, most keys different: the lookups run several batches
  // deep, through the index, with chunks of hundreds split between two threads.
  std::mt19937 rng(29);
  int compared = 0;
  for (int round = 0; round < 40; ++round) {
    const unsigned records = 300 + static_cast<unsigned>(rng() % 500);
    const std::optional<test::EngineReports> r =
        test::CheckEnginesOnce([&] { return static_cast<unsigned>(rng()); }, dir_.string(), records);
    if (!r) continue;
    ++compared;
    ASSERT_EQ(r->fast, r->plain) << "round " << round;
    ASSERT_EQ(r->fastShared, r->plainShared) << "round " << round;
  }
  EXPECT_GT(compared, 10);
}

TEST_F(EngineTest, Utf8FilesGiveTheResultLinesOfTheirShiftJisTwins) {
  // Pairs whose characters all exist in Shift-JIS, each file given in UTF-8
  // instead, under random options: the same lines, in UTF-8.
  std::mt19937 rng(2026);
  int compared = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::optional<test::EncodingReports> r =
        test::CheckEncodingsOnce([&] { return static_cast<unsigned>(rng()); }, dir_.string());
    if (!r) continue;
    ++compared;
    for (int v = 0; v < 3; ++v)
      ASSERT_EQ(r->variant[v], r->sjis) << "round " << round << (v == 0 ? ", A in UTF-8" : v == 1 ? ", B" : ", both");
  }
  EXPECT_GT(compared, 400) << compared;
}

TEST_F(EngineTest, SharedKeysAreCountedWithoutTouchingTheReport) {
  const struct {
    const char* a;
    const char* b;
    int direction;
    std::string shared;  // "A:count:examples" for each file with shared keys
  } cases[] = {
      {"k1,1\nk2,2\n", "k1,1\nk3,3\n", 2, ""},
      {"k1,1\nk2,2\nk1,3\nk3,4\nk2,5\nk2,6\n", "k1,1\n", 0, "A:5:[k1][k2];"},
      {"k1,1\nk2,2\nk1,3\nk3,4\nk2,5\nk2,6\n", "k1,1\n", 1, "A:5:[k1][k2];"},
      {"k1,1\nk2,2\n", "k9,1\nk9,2\nk9,3\n", 0, "B:3:[k9];"},  // all shared
      {"k9,1\nk9,2\n", "k9,1\nk9,2\nk9,3\n", 2, "A:2:[k9];B:3:[k9];"},
      {"k1,1\nk1,2\nk2,3\nk2,4\nk3,5\nk3,6\nk4,7\nk4,8\n", "x,1\n", 0, "A:8:[k1][k2][k3];"},  // three examples
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    options.EXECMODE = c.direction;
    Files(c.a, c.b);
    const std::string report = Run(Extract::Differences);
    std::string shared;
    for (const RunOutcome::FileSharedKeys& s : outcome.sharedKeys) {
      shared += (s.file == &fileA ? "A:" : "B:") + std::to_string(s.keys.records) + ":";
      for (const std::string& key : s.keys.examples) shared += "[" + key + "]";
      shared += ";";
    }
    EXPECT_EQ(shared, c.shared);
    // The report is the one of the plain algorithm.
    std::string plain;
    if (c.direction != 1) plain += test::PlainPass(Extract::Differences, fileA, fileB, options, dates, "<T>");
    if (c.direction != 0) plain += test::PlainPass(Extract::Differences, fileB, fileA, options, dates, "<T>");
    EXPECT_EQ(test::WithStamp(view.text, "<T>"), plain);
  }
  options.EXECMODE = 0;
  Files("k1,1\nk1,2\n", "k1,1\n");
  Run(Extract::Differences);
  ASSERT_EQ(outcome.sharedKeys.size(), 1u);
  EXPECT_EQ(SjisToUtf8(SharedKeysText(fileA, outcome.sharedKeys[0].keys)),
            "ファイル(a.csv)の 2 件のレコードは、キーがほかのレコードと重複しています（例: [k1]）。");
}

TEST_F(EngineTest, StreamsFromFilesWithoutMemory) {
  options.ONMEMORY = 0;
  std::string a, b;
  for (int i = 1; i <= 300; ++i) {
    a += "k" + std::to_string(i) + ",v\n";
    b += "k" + std::to_string(i) + (i == 250 ? ",w\n" : ",v\n");
  }
  Files(a, b);
  EXPECT_EQ(Run(Extract::Differences),
            "# <A(300) -> B(300)>の差分結果 <T>\n差異(00000250):(00000250)\t[k250]\t<v>,<w>\n"
            "# 出力 1 件\t非表示 0 件 <T>\n\n");
  EXPECT_GT(progress.pumps, 100);
  EXPECT_EQ(progress.extractCount, 1);
}

TEST_F(EngineTest, ProgressTurnsDoNotDependOnTheChunks) {
  // The progress window is served at every step-th record while keys are filled
  // and while records are looked up, wherever the chunks happen to end: a turn
  // lost or doubled at a chunk's edge shows as a different count of turns.
  std::string a, b;
  for (int i = 1; i <= 1234; ++i) {
    a += "k" + std::to_string(i) + ",v\n";
    b += "k" + std::to_string(i * 2) + ",v\n";
  }
  Files(a, b);
  std::optional<int> turns;
  for (const std::size_t chunk :
       {std::size_t{5000}, std::size_t{1}, std::size_t{7}, std::size_t{12}, std::size_t{64}, std::size_t{1000}}) {
    SCOPED_TRACE(chunk);
    for (const int direction : {0, 2}) {
      options.EXECMODE = direction;
      progress = {};
      CMatchEngine engine(ctx);
      engine.SetChunkRecords(chunk, 2);
      engine.RunCommand(Extract::Differences);
      // 1,234 records a file, a step of 12: 103 turns a file filled or looked up.
      EXPECT_EQ(progress.pumps, direction == 0 ? 2 * 103 : 3 * 103) << "direction " << direction;
      if (direction == 2) {
        if (!turns) turns = progress.pumps;
        EXPECT_EQ(progress.pumps, *turns);
      }
    }
  }
}

TEST_F(EngineTest, BothWaysTheSecondPassFindsWhatItsOwnSearchWouldFind) {
  // Both ways, the second pass may answer from what the first one found; each
  // case here is one where that answer would be wrong or out of reach, and the
  // report must still be the plain algorithm's, as must the shared-key counts.
  std::string longA, longB;
  for (int i = 1; i <= 300; ++i) {
    longA += "k" + std::to_string(i) + ",v\n";
    if (i != 280) longB += "k" + std::to_string(i) + (i == 250 ? ",w\n" : ",v\n");
  }
  const struct {
    const char* name;
    std::string a, b;
    const char* expent;
  } cases[] = {
      {"B repeats a key one record of A has", "k1,a\nk2,b\n", "k1,a\nk1,x\nk3,c\n", ""},
      {"two records of A find the same one of B", "k1,a\nk1,b\nk2,c\n", "k1,a\nk2,d\n", ""},
      {"two equal records of A find the same one of B", "k1,a\nk1,a\nk2,c\n", "k1,a\nk2,d\n", ""},
      {"two differing records of A find the same one of B", "k1,x\nk2,c\nk1,y\n", "k1,a\nk2,c\n", ""},
      {"A repeats keys B does not have", "k1,a\nk9,b\nk9,c\n", "k1,a\nk2,a\n", ""},
      {"exception values", "k1,x\nk2,b\nk3,c\n", "k1,y\nk2,x\nk3,d\n", "x"},
      {"records beyond what is kept without memory", longA, longB, ""},
  };
  for (const auto& c : cases) {
    for (const int memory : {1, 0}) {
      for (const Extract mode : {Extract::Differences, Extract::Agreements}) {
        SCOPED_TRACE(std::string(c.name) + (memory ? "" : ", without memory") +
                     (mode == Extract::Differences ? ", differences" : ", agreements"));
        options.EXECMODE = 2;
        options.EXPENT = c.expent;
        // The plain algorithm reads every record from memory.
        options.ONMEMORY = 1;
        Files(c.a, c.b);
        const std::string plain = test::PlainPass(mode, fileA, fileB, options, dates, "<T>") +
                                  test::PlainPass(mode, fileB, fileA, options, dates, "<T>");
        std::string shared, plainShared;
        for (auto [file, name] : {std::pair{&fileA, "A:"}, std::pair{&fileB, "B:"}})
          if (const std::int64_t n = test::PlainSharedKeys(*file, options, dates))
            plainShared += name + std::to_string(n) + ";";
        options.ONMEMORY = memory;
        Files(c.a, c.b);
        Run(mode);
        EXPECT_EQ(test::WithStamp(view.text, "<T>"), plain);
        for (const RunOutcome::FileSharedKeys& s : outcome.sharedKeys)
          shared += (s.file == &fileA ? "A:" : "B:") + std::to_string(s.keys.records) + ";";
        EXPECT_EQ(shared, plainShared);
      }
    }
  }
}

TEST_F(EngineTest, CompareColumnsReadInPlaceStillCompareAsValues) {
  // The table may keep only the stretch of record the compare columns came from;
  // whatever the stretches look like, the verdicts are those of the values.
  const struct {
    const char* name;
    std::string a, b;
    const char* compare;
    char delimiterB;
    int back, chkdelim;
    std::int32_t kindA = 0, kindB = 0;  // 0: the delimiter found from the text
  } cases[] = {
      {"stretches differ, values joined alike", "k1,ab,c\nk2,x,y\n", "k1,a,bc\nk2,x,z\n", "2,3", ',', 0, 0},
      {"joined with a separator they differ", "k1,ab,c\n", "k1,a,bc\n", "2,3", ',', 0, 1},
      {"blanks trimmed from the last column", "k1,a,b \nk2,a ,b\n", "k1,a,b\nk2,a,b\n", "2,3", ',', 1, 0},
      {"files split by different delimiters", "k1,a,b\nk2,c,d\n", "k1\ta\tb\nk2\tc,d\n", "2,3", '\t', 0, 0},
      {"the same stretch split differently", "k1,a\tb,c\n", "k1\ta\tb,c\n", "2,3", '\t', 0, 0, 1, 2},
      {"a delimiter byte as a trail byte", "k1|ポ|x\nk2|ポ|y\n", "k1|ポ|x\nk2|ポ|z\n", "2,3", '|', 0, 0},
      {"columns out of order", "k1,a,b\n", "k1,a,b\n", "3,2", ',', 0, 0},
      {"columns past the end of a record", "k1,a\nk2,a,b\n", "k1,a,\nk2,a\n", "2,3", ',', 0, 0},
  };
  for (const auto& c : cases) {
    for (const Extract mode : {Extract::Differences, Extract::Agreements}) {
      SCOPED_TRACE(std::string(c.name) + (mode == Extract::Differences ? ", differences" : ", agreements"));
      options.EXECMODE = 2;
      options.DATACOL = c.compare;
      options.BACK = c.back;
      options.CHKDELIM = c.chkdelim;
      fileA.path = Write("a.txt", Sjis(c.a));
      fileB.path = Write("b.txt", Sjis(c.b));
      fileA.kind = c.kindA;
      fileB.kind = c.kindB;
      LoadContext load{options, messages};
      options.LOADCLEAR = 0;
      ASSERT_EQ(Load(1, fileA, true, load), 1);
      ASSERT_EQ(Load(2, fileB, true, load), 1);
      ASSERT_EQ(fileB.delimiter, c.delimiterB);
      Run(mode);
      ASSERT_TRUE(outcome.ran);
      EXPECT_EQ(test::WithStamp(view.text, "<T>"), test::PlainPass(mode, fileA, fileB, options, dates, "<T>") +
                                                       test::PlainPass(mode, fileB, fileA, options, dates, "<T>"));
    }
  }
}

TEST_F(EngineTest, RefusalsBeforeAnythingRuns) {
  Files("k1,x", "k1,y");
  fileB.path.clear();
  EXPECT_EQ(Run(Extract::Differences), "");
  EXPECT_EQ(messages.errors, std::vector<std::string>{"ファイル名を全て入力して下さい。"});
  EXPECT_FALSE(outcome.ran);

  Files("k1,x", "k1,y");
  messages.errors.clear();
  options.DATACOL = "3";
  EXPECT_EQ(Run(Extract::Differences), "");
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_NE(messages.errors[0].find("比較項目の列番号 3"), std::string::npos);
  EXPECT_EQ(progress.creates, 0);

  options.DATACOL = "2";
  options.TOFILE = 1;  // the user cancels the result file
  EXPECT_EQ(Run(Extract::Differences), "");
  EXPECT_FALSE(outcome.ran);
  EXPECT_EQ(chooser.asked, 1);
}

TEST_F(EngineTest, ResultFileAndScreenSaver) {
  struct Saver : IScreenSaver {
    std::vector<std::string> calls;
    void SwitchOff() override { calls.push_back("off"); }
    void Restore() override { calls.push_back("restore"); }
  } saver;
  ctx.screenSaver = &saver;
  options.SCROFF = 1;
  options.TOFILE = 1;
  options.MAXOUTNUM = 1;  // no limit for a file
  chooser.target = ResultTarget{Path("result.txt")};
  Files("k1,w\nk2,y", "k1,x\nk3,y");
  EXPECT_EQ(Run(Extract::Differences), "");
  std::ifstream in(Path("result.txt"), std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  std::string text = Masked(got.str());
  EXPECT_EQ(text.substr(text.find("\r\n") + 2),
            "差異(00000001):(00000001)\t[k1]\t<w>,<x>\r\n差異(00000002):(なし)\t[k2]\t<なし>\r\n# 出力 2 件\t非表示 0 "
            "件 <T>\r\n\r\n");
  EXPECT_EQ(saver.calls, (std::vector<std::string>{"off", "restore"}));
  EXPECT_FALSE(outcome.failed);
}

}  // namespace
}  // namespace tabulon

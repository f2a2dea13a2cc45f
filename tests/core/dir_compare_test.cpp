/*
 * Runs whole directory comparisons on real temporary files and compares the complete report text,
 * then the counters, messages and options left behind. The fixture owns the objects a run works
 * on; a test writes files, adjusts the options, calls Run and inspects the results. Those objects
 * last for the whole test, so a second Run starts with the options and messages of the first. The
 * wildcard matching of file names is tested separately, without files.
 */
#include "core/dir_compare.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/codec.h"
#include "support/fakes.h"

namespace tabulon {
namespace {

using test::Masked;

class DirTest : public test::TempDirTest {
 protected:
  // The base SetUp comes first because the inherited dir_ is used right after it. Note that dir_
  // is the temporary path, while dir holds the directory options.
  void SetUp() override {
    TempDirTest::SetUp();
    std::filesystem::create_directories(dir_ / "a");
    std::filesystem::create_directories(dir_ / "b");
    dir.DIRSEARCH1 = Path("a");
    dir.DIRSEARCH2 = Path("b");
  }
  std::string Run(Extract mode) {
    // The run values are taken from options at this moment, so a test must change options before
    // it calls Run.
    outcome = RunDirectoryComparison(mode, DirRunValues::From(options), ctx);
    std::string text = Masked(view.text);
    // The temporary path is replaced by "D" so that expected reports can be fixed text. Each pass
    // removes one occurrence, and the loop ends when find returns npos.
    for (std::size_t p; (p = text.find(dir_.string())) != std::string::npos;)
      text.replace(p, dir_.string().size(), "D");
    return text;
  }

  CAppOptions options;
  CDirOptions dir;
  CDataFile a, b;
  CDateConverter dates;
  test::RecordingMessages messages;
  test::RecordingProgress progress;
  test::StringView view;
  test::RecordingWindow window;
  // Declared after the members it is built from, since members are initialised in declaration
  // order.
  DirRunContext ctx{{options, a, b, dates, messages, progress, view}, dir, &window};
  DirRunOutcome outcome;
};

const std::string kSep = "# " + std::string(64, '-') + "\n";

TEST_F(DirTest, PairsByNameWithMissingCounterpartAndUnreadableFile) {
  Write("a/x.txt", "same\r\nonly a\r\n");
  Write("b/x.txt", "same\r\nonly b\r\n");
  Write("a/a1.txt", "line\r\n");  // no counterpart in b; its name holds the directory's name
  // Must not appear in the report, as names are taken from a. It would be paired with a1.txt if
  // the counterpart's path were made by swapping every "a" for "b", hiding the expected open
  // error.
  Write("b/b1.txt", "line\r\n");
  Write("a/skip.csv", "not listed\r\n");
  Write("a/UPPER.TXT", "u\r\n");  // the pattern's letters match either case
  Write("b/UPPER.TXT", "u\r\n");
  std::filesystem::create_directories(dir_ / "a" / "sub.txt");  // directories are not listed
  Write("a/z.txt", "z\r\n");
  Write("b/z.txt", "z\r\n");
  ::chmod(Path("a/z.txt").c_str(), 0);
  // Removing the permissions does not stop root from reading, so the expectations below have a
  // variant for each situation.
  const bool rootCanRead = ::access(Path("a/z.txt").c_str(), R_OK) == 0;

  options.DETAILINF = 0;
  const std::string report = Run(Extract::Differences);
  const std::string zLine = rootCanRead ? "" : "D/a/z.txt ファイルOPENエラー\n";
  EXPECT_EQ(
      report,
      kSep + "# <D/a/UPPER.TXT(1) -> D/b/UPPER.TXT(1)>の差分結果 <T>\n# 出力 0 件\t非表示 0 件 <T>\n\n" + kSep +
          "\n# D/b/a1.txt ファイルOPENエラー\n\n" + kSep +
          "# <D/a/x.txt(2) -> D/b/x.txt(2)>の差分結果 <T>\n差異(00000002):(なし)\t[only a]\t<なし>\n"
          "# 出力 1 件\t非表示 0 件 <T>\n\n" +
          kSep +
          (rootCanRead ? "# <D/a/z.txt(1) -> D/b/z.txt(1)>の差分結果 <T>\n# 出力 0 件\t非表示 0 件 <T>\n\n" : zLine) +
          kSep + "D/aとD/bのディレクトリマッチングが終了しました。\n4ファイルの" + (rootCanRead ? "4" : "3") +
          "行のチェック後、1件のデータを出力しました。\n\n<T>-><T>");
  // A pair that fails to open still counts as a file but adds no lines: UPPER.TXT gives 1 and
  // x.txt 2, making 3, or 4 when z.txt is readable.
  EXPECT_EQ(outcome.files, 4);
  EXPECT_EQ(outcome.output, 1);
  // One error is the missing b/a1.txt; the second is a/z.txt when it cannot be read.
  EXPECT_EQ(outcome.openErrors, rootCanRead ? 1 : 2);
  ASSERT_EQ(messages.infos.size(), 1u);
  EXPECT_EQ(messages.infos[0].find(Path("a") + "と" + Path("b") + "のディレクトリマッチング"), 0u);  // absolute paths
  // Simple matching, all columns, and both files released afterwards.
  EXPECT_EQ(options.SIMPLE, 1);
  EXPECT_EQ(SjisToUtf8(options.KEYCOL), "全項目");
  EXPECT_TRUE(a.path.empty() && b.path.empty());
  // One progress display serves the whole run, not one per file pair.
  EXPECT_EQ(progress.creates, 1);
  EXPECT_EQ(progress.destroys, 1);
}

// With EXECMODE 2 the lines of both files are counted, 2 + 3 = 5, and the differences of a come
// before those of b.
TEST_F(DirTest, BothDirectionsCountBothFiles) {
  Write("a/x.txt", "1\r\n2\r\n");
  Write("b/x.txt", "1\r\n3\r\n4\r\n");
  options.EXECMODE = 2;
  options.INF = 0;
  EXPECT_EQ(Run(Extract::Differences), kSep + "[2]\t<なし>\n[3]\t<なし>\n[4]\t<なし>\n" + kSep +
                                           "D/aとD/"
                                           "bのディレクトリマッチングが終了しました。\n1ファイルの5行のチェック後、3件"
                                           "のデータを出力しました。\n\n<T>-><T>");
  // Now b is the base, so only its 3 lines count and the summary names b first. The expected text
  // holds nothing of the first run's report.
  options.EXECMODE = 1;
  EXPECT_EQ(Run(Extract::Agreements), kSep + "[1]\t<>,<>\n" + kSep +
                                          "D/bとD/"
                                          "aのディレクトリマッチングが終了しました。\n1ファイルの3行のチェック後、1件の"
                                          "データを出力しました。\n\n<T>-><T>");
}

TEST_F(DirTest, InputChecks) {
  struct Case {
    std::string a, b, pattern, message;
  };
  // Each row passes the checks that precede the one it is meant to fail. The last uses "x" and
  // "X", which count as different directories, to reach the empty pattern.
  const Case cases[] = {
      {"", "x", "*", "ディレクトリＡを入力して下さい。"},
      {"x", "", "*", "ディレクトリＢを入力して下さい。"},
      {"x", "x", "*", "ディレクトリＡとＢは異なるディレクトリを入力して下さい。"},
      {"x", "X", "", "検索ファイル名を入力して下さい。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    dir.DIRSEARCH1 = c.a;
    dir.DIRSEARCH2 = c.b;
    dir.DIRFILE = c.pattern;
    // Messages accumulate in the recorder, so without this the exact comparison below would also
    // see earlier rows.
    messages.errors.clear();
    // A run that goes ahead sets this to 1, so finding 0 afterwards shows that a refused run left
    // the options alone.
    options.SIMPLE = 0;
    Run(Extract::Differences);
    EXPECT_EQ(messages.errors, std::vector<std::string>{c.message});
    EXPECT_FALSE(outcome.ran);
    EXPECT_EQ(options.SIMPLE, 0);  // nothing copied
  }
}

// The first separator belongs to the interrupted x.txt pair and the second to the summary. The
// interrupted pair adds nothing to the totals, and y.txt is not reached.
TEST_F(DirTest, CancelStillSummarisesAndReleases) {
  Write("a/x.txt", "1\r\n");
  Write("b/x.txt", "1\r\n");
  Write("a/y.txt", "1\r\n");
  Write("b/y.txt", "1\r\n");
  progress.cancelAt = 1;  // the check after the first base file's load
  options.INF = 0;
  EXPECT_EQ(Run(Extract::Differences), kSep + kSep +
                                           "D/aとD/"
                                           "bのディレクトリマッチングが終了しました。\n0ファイルの0行のチェック後、0件"
                                           "のデータを出力しました。\n\n<T>-><T>");
  EXPECT_TRUE(outcome.stopped);
  EXPECT_EQ(messages.infos.size(), 1u);
}

// An empty listing is no error: the report is one separator and a summary of zeros.
TEST_F(DirTest, NoMatchingFiles) {
  dir.DIRFILE = "*.none";
  options.INF = 0;
  EXPECT_EQ(Run(Extract::Differences), kSep +
                                           "D/aとD/"
                                           "bのディレクトリマッチングが終了しました。\n0ファイルの0行のチェック後、0件"
                                           "のデータを出力しました。\n\n<T>-><T>");
}

// A pattern must cover the whole name, and "?" stands for one character, not one byte, as the あ
// rows show. In a*b?c the "*" takes XX and the "?" takes Y.
TEST(FileNameMatches, Table) {
  struct Case {
    std::string pattern, name;
    bool want;
  };
  const Case cases[] = {
      {"*.txt", "a.txt", true},
      {"*.txt", "A.TXT", true},
      {"*.TXT", "a.txt", true},
      {"*.txt", "a.csv", false},
      {"?.txt", "あ.txt", true},
      {"??.txt", "あ.txt", false},
      {"*", "", true},
      {"a*b?c", "aXXbYc", true},
      {"データ*", "データ1.csv", true},
      {"ＡＢ*", "ａｂ.txt", false},  // only ASCII letters fold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " ~ " + c.name);
    EXPECT_EQ(FileNameMatches(c.pattern, c.name), c.want);
  }
}

}  // namespace
}  // namespace tabulon

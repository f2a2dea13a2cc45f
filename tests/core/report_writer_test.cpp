/*
 * Checks the report from the wording of single lines to the bytes that end up on disk. The line
 * builders are static and are tested alone with fixed times and counts. The writer tests follow
 * one path, Open, then Write in pieces, then Close, with the output going to a view or to a file
 * the chooser names. They show that line ends are changed only for files, and that a failed write
 * leaves the earlier report in place with no temporary file beside it.
 */
#include "core/report_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "core/codec.h"
#include "support/fakes.h"

namespace tabulon {
namespace {

using test::Masked;

// Report lines are built in Shift-JIS, while the expected texts here are UTF-8 literals.
std::string U(const std::string& sjis) { return SjisToUtf8(sjis); }

TEST(ReportLines, Builders) {
  CAppOptions o;
  o.KEYCOL = "1";
  o.DATACOL = "2,3";
  EXPECT_EQ(U(CReportWriter::OptionEchoLine(o)),
            "# (ｵﾝﾒﾓﾘ=ON 単純ﾏｯﾁﾝｸﾞ=OFF 差異表示=ON なし表示=ON【項目出力】 キー項目=1 比較項目=2,3)\n");
  // Goes on with the same object, so what is not set again, such as the two display switches,
  // keeps its default and shows ON in both lines.
  o.ONMEMORY = 0;
  o.SIMPLE = 2;  // any non-zero value is ON
  o.LINE = 1;
  o.KEYCOL = AllColumnsText();
  o.DATACOL = AllColumnsText();
  EXPECT_EQ(U(CReportWriter::OptionEchoLine(o)),
            "# (ｵﾝﾒﾓﾘ=OFF 単純ﾏｯﾁﾝｸﾞ=ON 差異表示=ON なし表示=ON【行出力】 キー項目=全項目 比較項目=全項目)\n");

  EXPECT_EQ(U(CReportWriter::HeaderLine(Extract::Differences, "/d/a.csv", 3, "/d/b.csv", 4, "2024/03/05 09:07:02")),
            "# </d/a.csv(3) -> /d/b.csv(4)>の差分結果 2024/03/05 09:07:02\n");
  EXPECT_EQ(U(CReportWriter::HeaderLine(Extract::Agreements, "a", 0, "b", 0, "T")), "# <a(0) -> b(0)>の一致結果 T\n");
  EXPECT_EQ(U(CReportWriter::FooterLine(0, 0, "T")), "# 出力 0 件\t非表示 0 件 T\n\n");
  EXPECT_EQ(U(CReportWriter::StopLine()), "マッチングが中止されました。\n");
  EXPECT_EQ(U(CReportWriter::SummaryText(12, "S", "E")),
            "ファイルのマッチングが終了しました。\n12 件のデータを出力しました。\n\nS->E");

  struct Case {
    int inf, line, listmode, mode;
    // Numbers are padded to eight digits but never cut: 12 becomes 00000012 and 123456789 keeps
    // its nine digits. An other of -1 is written as なし.
    std::int64_t base, other;
    // Goes to InfoPart only, whereas ResultLine judges by other, so a case without a partner has
    // to set both: other to -1 and found to false.
    bool found;
    std::string want;
  };
  const Case cases[] = {
      {1, 0, 0, 1, 12, 7, true, "差異(00000012):(00000007)\t[K001]\t<100>,<120>\n"},
      {1, 0, 0, 1, 13, -1, false, "差異(00000013):(なし)\t[K001]\t<なし>\n"},
      {1, 0, 0, 0, 1, 1, true, "一致(00000001):(00000001)\t[K001]\t<100>,<120>\n"},
      {1, 0, 1, 1, 5, -1, false, "差異(00000005):(なし)\tK001\tなし\n"},
      {1, 0, 1, 1, 5, 2, true, "差異(00000005):(00000002)\tK001\t100,120\n"},
      {1, 1, 0, 1, 123456789, 2, true, "差異(123456789):(00000002)\traw,line\n"},
      {1, 1, 0, 0, 99999999, 0, true, "一致(99999999):(00000000)\traw,line\n"},
      {1, 1, 0, 1, 2147483647, 100000000, true, "差異(2147483647):(100000000)\traw,line\n"},
      {0, 0, 0, 1, 5, 2, true, "[K001]\t<100>,<120>\n"},
      {0, 1, 0, 1, 5, -1, false, "raw,line\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    CAppOptions opt;
    opt.INF = c.inf;
    opt.LINE = c.line;
    opt.LISTMODE = c.listmode;
    // The two steps are separate calls: this text is finished first, then ResultLine puts the
    // numbers before it and the line feed after it.
    const std::string info = CReportWriter::InfoPart(opt, "raw,line", "K001", "100", "120", c.found);
    EXPECT_EQ(U(CReportWriter::ResultLine(opt, static_cast<Extract>(c.mode), c.base, c.other, info)), c.want);
  }
}

// The time itself cannot be fixed, so only its form is checked: the whole stamp must turn into the
// marker, with nothing left over.
TEST(ReportLines, TimeStampForm) { EXPECT_EQ(Masked(CReportWriter::TimeStamp()), "<T>"); }

// Holds what a CReportWriter is built from, so that each test only changes the settings it is
// about.
class ReportFileTest : public test::TempDirTest {
 protected:
  CAppOptions options;
  test::StringView view;
  // Without a target it acts as a user who cancels the choice of file.
  test::FixedChooser chooser;
  test::RecordingMessages messages;
};

TEST_F(ReportFileTest, ViewOrFileWithCrLf) {
  CReportWriter toView(options, view, &chooser, messages);
  ASSERT_TRUE(toView.Open());
  EXPECT_TRUE(toView.Write("a\nb\n"));
  EXPECT_TRUE(toView.Close());
  EXPECT_EQ(view.text, "a\nb\n");
  // With TOFILE at its default of 0 the text goes to the view, its line feeds unchanged, and
  // nobody is asked for a file.
  EXPECT_EQ(chooser.asked, 0);

  options.TOFILE = 1;
  chooser.target = ResultTarget{Path("out.txt")};
  Write("out.txt", "old contents that must go");
  CReportWriter toFile(options, view, &chooser, messages);
  ASSERT_TRUE(toFile.Open());
  EXPECT_TRUE(toFile.Write("x\n"));
  EXPECT_TRUE(toFile.Write("y\r\n"));  // a CR already there stays
  EXPECT_TRUE(toFile.Close());
  std::ifstream in(Path("out.txt"), std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  // With CSVQUOTE off, each LF gains a CR whatever stands before it, so "y\r\n" ends up with two
  // CRs.
  EXPECT_EQ(got.str(), "x\r\ny\r\r\n");
  EXPECT_TRUE(messages.errors.empty());
  // Counts the entries in the folder: out.txt alone makes one, and a leftover temporary would make
  // two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);  // no temporary left
}

TEST_F(ReportFileTest, LineEndsMatchTheByteByByteRuleInAnyPieces) {
  // Random texts of line feeds, CRs, quotes and characters, written in
  // random pieces (a CR ending one piece, its LF starting the next), with and
  // without CSVQUOTE, some long enough to be flushed part-way: the file holds what
  // turning each LF into CR LF byte by byte gives (under CSVQUOTE, not after a CR).
  std::mt19937 rng(20261217);
  // Whole characters, cut anywhere by the pieces: kana and the two-code 髙, 﨑 and
  // 纊 (both its codes) in Shift-JIS, 𠮷 in UTF-8 (none holds a line feed byte).
  const char* const tokens[] = {
      "a", "\r", "\n", "\"", ",", "\x82\xA0", "\xFB\xFC", "\xFA\xB1", "\xED\x40", "\xFA\x5C", "\xF0\xA0\xAE\xB7"};
  options.TOFILE = 1;
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    options.CSVQUOTE = static_cast<std::int32_t>(rng() % 2);
    // Every twentieth round writes over 3 MiB, the others under 300 bytes. Rounds divisible by
    // three draw only on the first three tokens, so CRs and line feeds often meet.
    const std::size_t length = round % 20 == 0 ? (3u << 20) + rng() % 1000 : rng() % 300;
    std::string text;
    while (text.size() < length) text += tokens[rng() % (round % 3 == 0 ? 3 : std::size(tokens))];
    std::string expected;
    // Remembers the source byte, not the one just put out; otherwise the CR added for one LF could
    // be taken for part of the text. Starting at 0 gives a line feed at the very start its CR.
    char last = 0;
    for (const char c : text) {
      if (c == '\n' && !(options.CSVQUOTE != 0 && last == '\r')) expected.push_back('\r');
      expected.push_back(c);
      last = c;
    }
    chooser.target = ResultTarget{Path("pieces.txt")};
    CReportWriter writer(options, view, &chooser, messages);
    ASSERT_TRUE(writer.Open());
    for (std::size_t pos = 0; pos < text.size();) {
      // A piece can be empty, so the writer has to remember a CR at the end of one piece even
      // across a Write of no bytes.
      const std::size_t piece = std::min<std::size_t>(text.size() - pos, rng() % (length > 5000 ? 70000 : 12));
      ASSERT_TRUE(writer.Write(std::string_view(text).substr(pos, piece)));
      pos += piece;
    }
    ASSERT_TRUE(writer.Close());
    std::ifstream in(Path("pieces.txt"), std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    ASSERT_EQ(got.str(), expected);
  }
}

TEST_F(ReportFileTest, CancelAndUnopenable) {
  options.TOFILE = 1;
  CReportWriter cancelled(options, view, &chooser, messages);
  // No target is set yet, so this is a cancel: Open fails without an error message, unlike the
  // path in a missing folder below.
  EXPECT_FALSE(cancelled.Open());
  EXPECT_TRUE(messages.errors.empty());

  chooser.target = ResultTarget{Path("no/such/dir/out.txt")};
  CReportWriter unopenable(options, view, &chooser, messages);
  EXPECT_FALSE(unopenable.Open());
  EXPECT_EQ(messages.errors, std::vector<std::string>{Path("no/such/dir/out.txt") + " ファイルがオープン出来ません。"});
}

TEST_F(ReportFileTest, FailedWriteIsReportedAndLeavesTheOldFile) {
  options.TOFILE = 1;
  Write("out.txt", "previous report");
  chooser.target = ResultTarget{Path("out.txt")};
  // A file size limit stands in for a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
  // process.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit is lowered, because a process without privileges could not raise the hard
  // one again.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  bool wrote = true, closed = true;
  {
    CReportWriter writer(options, view, &chooser, messages);
    ASSERT_TRUE(writer.Open());
    // Writes until a call fails, since buffered text may hide the limit for a while. The 100000
    // lines come to about 10 MB, far beyond the 4096 bytes allowed.
    for (int i = 0; i < 100000 && wrote; ++i) wrote = writer.Write(std::string(100, 'x') + "\n");
    // Called even after the failed Write: it must report failure too, yet add no second message.
    closed = writer.Close();
  }
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(wrote);
  EXPECT_FALSE(closed);
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_EQ(messages.errors[0],
            "結果ファイル(" + Path("out.txt") +
                ")への書き込みに失敗しました。\nディスクの空き容量と書き込み権限を確認して下さい。");
  std::ifstream in(Path("out.txt"), std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  // The old report survives, so new text must not reach the target's own name before the whole
  // report has been written.
  EXPECT_EQ(got.str(), "previous report");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

}  // namespace
}  // namespace tabulon

/*
 * Checks the condition file format in both directions: how lines turn into option values and error
 * messages, what the writer puts out, and that a written file reads back to the same values. Most
 * tests pass UTF-8 lines to the fixture's Read, which stores them as a Shift-JIS file and reads
 * that into the fixture's options. Options and messages persist between reads, so a test that
 * reads several times clears what it is about to compare. The remaining tests cover files that
 * cannot be opened or read, and very large or binary input.
 */
#include "settings/ctrl_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "core/codec.h"
#include "core/data_file.h"
#include "support/fakes.h"

namespace tabulon {
namespace {

class CtrlFileTest : public test::TempDirTest {
 protected:
  // Reads lines (UTF-8, joined with CR LF) as a condition file.
  bool Read(const std::string& lines, bool reportUnknown = true) {
    return file.ReadConditions(Write("c.cif", Sjis(lines)), reportUnknown, refs, messages);
  }
  // Opens in binary mode so that CR LF pairs arrive as written. The result is still Shift-JIS, so
  // callers convert it before comparing Japanese text.
  std::string ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  CAppOptions options;
  CDataFile a, b;
  CDirOptions dir;
  OptionRefs refs{options, a, b, dir};
  test::RecordingMessages messages;
  CCtrlFile file;
};

// The error list must end empty, so each of these lines has to be accepted. A keyword counts even
// with other text before it: XDIR= sets DIR, and a leading tab does not hide UPP=.
TEST_F(CtrlFileTest, ValueFormsAndKeywordsInsideText) {
  ASSERT_TRUE(
      Read("* comment\r\n"
           "   * indented comment\r\n"
           "\r\n"
           "FILE1=/data/マスタ.csv  \r\n"
           "KIND1=2\r\n"
           "SORT2=3,,1\r\n"
           "SORT1=\r\n"
           "KEYCOL=1,3\r\n"
           "SIMPLE=TRUE   \r\n"
           "\tUPP=0\r\n"
           "UPPZEN=0\r\n"
           "XDIR=C:\\x\r\n"
           "DIRKIND2\r\n"
           "VIEWDLG==1\r\n"
           "MAXOUTNUM=abc\r\n"
           "EXEMODE= -2x\r\n"
           "EXPENT=a,b*\r\n"
           "CHAR=#\r\n"
           "NULL=2\r\n"));
  EXPECT_EQ(a.path, "/data/マスタ.csv");  // a path arrives in the system's encoding
  EXPECT_EQ(a.kind, 2);
  // SORT2=3,,1 keeps its empty middle item as 0, so later columns hold their positions, while
  // SORT1= with nothing after it gives an empty list and not a single 0.
  EXPECT_EQ(b.columnOrder, (std::vector<std::int32_t>{3, 0, 1}));
  EXPECT_TRUE(a.columnOrder.empty());
  EXPECT_EQ(options.KEYCOL, "1,3");
  EXPECT_EQ(options.SIMPLE, 1);
  EXPECT_EQ(options.UPP, 0);
  EXPECT_EQ(options.ZENUPP, 0);
  EXPECT_EQ(options.DIR, "C:\\x");
  // DIRKIND takes its digit with no equals sign, and VIEWDLG takes two of them. The writer uses
  // the same forms, so changing one side alone breaks the round trip.
  EXPECT_EQ(dir.DIRKIND, 2);
  EXPECT_EQ(options.VIEWDLG, 1);
  EXPECT_EQ(options.MAXOUTNUM, 0);  // bad integers read as 0
  // For " -2x" the leading blank is skipped and the number ends at the x.
  EXPECT_EQ(options.EXECMODE, -2);
  EXPECT_EQ(options.EXPENT, "a,b*");
  EXPECT_EQ(options.CHAR, "#");
  EXPECT_EQ(options.NULL_, 2);
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(CtrlFileTest, OddLineForms) {
  struct Case {
    std::string line;
    std::function<bool()> check;
    std::string error;  // expected message, empty for none
  };
  // DIRKIND=2 matches the keyword DIRKIND, and the rest, "=2", is a bad integer that reads as 0,
  // hence no message. VIEWDLG=1 lacks the second equals sign and is unknown. Case matters both in
  // keywords (upp) and in booleans (true). A blank after the equals sign is part of the value: DIR
  // keeps it, and SIMPLE is refused for it, although blanks at the end of a line did no harm in
  // the test above.
  const Case cases[] = {
      {"DIRKIND=2", [&] { return dir.DIRKIND == 0; }, ""},
      {"VIEWDLG=1", [&] { return options.VIEWDLG == 0; }, "不明なキーワードです（0:VIEWDLG=1）"},
      {"upp=0", [&] { return options.UPP == 1; }, "不明なキーワードです（0:upp=0）"},
      {"# not a comment", [&] { return true; }, "不明なキーワードです（0:# not a comment）"},
      {"DIR= C:\\data", [&] { return options.DIR == " C:\\data"; }, ""},
      {"SIMPLE= TRUE", [&] { return options.SIMPLE == 0; }, "単純マッチング指定が不正です（0:SIMPLE= TRUE）"},
      {"INFOUT=true", [&] { return options.INF == 1; }, "インフォメーション出力指定が不正です（0:INFOUT=true）"},
      // A line that starts with a keyword takes it, whatever its value holds.
      {"EXPENT=SIMPLE=x", [&] { return options.EXPENT == "SIMPLE=x"; }, ""},
      {"DIR=C:\\FILE1=\\", [&] { return options.DIR == "C:\\FILE1=\\" && a.path.empty(); }, ""},
      {"KEYCOL=", [&] { return options.KEYCOL.empty(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Several checks expect a default, such as UPP at 1, so a value left by an earlier case would
    // spoil them.
    options = CAppOptions{};
    dir = CDirOptions{};
    a.path.clear();
    messages.errors.clear();
    // The result differs by case, false for a bad boolean and true for an unknown keyword, so the
    // messages are compared instead.
    Read(c.line);
    EXPECT_TRUE(c.check());
    EXPECT_EQ(messages.errors, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
  }
}

TEST_F(CtrlFileTest, LineNumbersCountFromZeroAndStopAtABadBoolean) {
  EXPECT_FALSE(Read("UPP=0\r\n* c\r\nSIMPLE=yes\r\nZERO=1\r\n"));
  EXPECT_EQ(messages.errors, std::vector<std::string>{"単純マッチング指定が不正です（2:SIMPLE=yes）"});
  EXPECT_EQ(options.UPP, 0);   // applied before the bad line
  EXPECT_EQ(options.ZERO, 0);  // never reached
  messages.errors.clear();
  EXPECT_TRUE(Read("zzz\r\n", false));  // unknown keywords only when asked
  EXPECT_TRUE(messages.errors.empty());
  EXPECT_TRUE(Read("UPP=1\nUPP=0\n"));  // the last of repeated keywords counts; LF alone ends a line
  EXPECT_EQ(options.UPP, 0);
  EXPECT_TRUE(
      Read("UPP=1\r\n\x1A"
           "UPP=0\r\n"));  // 0x1A ends the file
  // UPP was 0 before this read, so a 1 shows that the line ahead of the 0x1A was applied and the
  // line after it was not.
  EXPECT_EQ(options.UPP, 1);
  // An empty file is a successful reading, not an error.
  EXPECT_TRUE(Read(""));
}

TEST_F(CtrlFileTest, UnopenableFile) {
  EXPECT_FALSE(file.ReadConditions(Path("missing.cif"), true, refs, messages));
  EXPECT_EQ(messages.errors, std::vector<std::string>{Path("missing.cif") + " ファイルがオープン出来ませんでした。"});
  messages.errors.clear();
  // The folder no/dir does not exist and the writer does not create it, so the failure is the same
  // as for a missing input file, with the same wording.
  EXPECT_FALSE(file.WriteConditions(Path("no/dir/x.cif"), WriteGroups{}, refs, messages));
  EXPECT_EQ(messages.errors, std::vector<std::string>{Path("no/dir/x.cif") + " ファイルがオープン出来ませんでした。"});
}

// On Linux this file opens, but a read at offset 0 fails because nothing is mapped there. That
// separates a read error, which has its own message, from a failed opening.
TEST_F(CtrlFileTest, ReadErrorStopsTheReading) {
  EXPECT_FALSE(file.ReadConditions("/proc/self/mem", true, refs, messages));  // EIO at the first byte
  EXPECT_EQ(messages.errors, std::vector<std::string>{"/proc/self/mem ファイルの読み込み中にエラーが発生しました。"});
}

TEST_F(CtrlFileTest, LongUnknownLinesAreCutInTheMessage) {
  // Cut on a character boundary: 199 ASCII bytes and then a two-byte character
  // that would cross the 200-byte limit.
  const std::string line = std::string(199, 'x') + "あ" + std::string(100000, 'y');
  // Unknown keywords are reported but do not make the reading fail.
  ASSERT_TRUE(Read(line + "\r\n"));
  EXPECT_EQ(messages.errors, std::vector<std::string>{"不明なキーワードです（0:" + std::string(199, 'x') + "…）"});
}

TEST_F(CtrlFileTest, WriterOutput) {
  options.SIMPLE = 2;  // only exactly 1 is TRUE
  options.EXECMODE = 1;
  options.EXPENT = "x";
  // Only the second group flag is on, which limits the output to the ten lines compared below.
  ASSERT_TRUE(file.WriteConditions(Path("m.cif"), WriteGroups{0, 1, 0, 0, 0}, refs, messages));
  const std::string text = SjisToUtf8(ReadBack(Path("m.cif")));
  // This finds the end of the last comment line, so header + 4 steps over its CR LF and that of
  // the empty line, to the first option.
  const std::size_t header = text.find("\r\n\r\n");
  ASSERT_NE(header, std::string::npos);
  // Two comment lines, the date with blank-padded hour and minute, then an empty line.
  EXPECT_TRUE(std::regex_match(text.substr(0, header + 4),
                               std::regex("\\* Tabulon専用制御ファイル\r\n"
                                          "\\* 更新日=\\d{4}/\\d{2}/\\d{2} [ 12]\\d:[ 1-5]\\d\r\n\r\n")))
      << text.substr(0, header + 4);
  EXPECT_EQ(text.substr(header + 4),
            "SIMPLE=FALSE\r\nDIFF=TRUE\r\nNODISP=TRUE\r\nINFOUT=TRUE\r\nLINEOUT=FALSE\r\nEXPENT=x\r\nEXEMODE=1\r\n"
            "AUTOEXEC=0\r\nADIREXEC=0\r\nAMATCH=0\r\n");

  options.FILENUM = -1;
  options.MAXOUTNUM = 65535;
  options.DIR = "/home/u/";
  dir.DIRKIND = 3;
  b.columnOrder = {3, 1, 2};
  ASSERT_TRUE(file.WriteConditions(Path("all.cif"), WriteGroups{}, refs, messages));
  const std::string all = SjisToUtf8(ReadBack(Path("all.cif")));
  // Each search text begins with CR LF, so a name matches only at the start of a line and not as
  // the tail of a longer name.
  for (const char* line : {"\r\nFILENUM=-1\r\n", "\r\nMAXOUTNUM=65535\r\n", "\r\nDIRKIND3\r\n", "\r\nVIEWDLG==0\r\n",
                           "\r\nSORT1=\r\n", "\r\nSORT2=3,1,2\r\n", "\r\nDIR=/home/u/\r\n", "\r\nUPPZEN=1\r\n"})
    EXPECT_NE(all.find(line), std::string::npos) << line;
  // Our own options off: nothing a program without them would not know.
  const std::pair<const char*, const char*> own[] = {
      {"ZENHAN", "TRUE"}, {"CSVQUOTE", "TRUE"}, {"HEADER", "TRUE"}, {"CODE1", "2"}, {"CODE2", "1"}};
  for (const auto& [name, written] : own) {
    EXPECT_EQ(all.find(name), std::string::npos) << name;
    // The reference leads into the fixture's own options, so assigning to it changes what the next
    // WriteConditions sees.
    std::int32_t& value = *FindOption(name)->intField(refs);
    // The value follows from the expected text: "2" sets 2, while "1" and "TRUE" both set 1.
    value = std::string_view(written) == "1" ? 1 : std::string_view(written) == "2" ? 2 : 1;
    ASSERT_TRUE(file.WriteConditions(Path("own.cif"), WriteGroups{}, refs, messages));
    EXPECT_NE(SjisToUtf8(ReadBack(Path("own.cif"))).find(std::string("\r\n") + name + "=" + written + "\r\n"),
              std::string::npos)
        << name;
    // Switched off again, so that each pass writes a file with just one of these options on.
    value = 0;
  }
}

TEST_F(CtrlFileTest, RoundTripRestoresEveryOption) {
  // Every option set away from its default, within what the line forms carry.
  a.path = "/data/ａ.csv";
  b.path = "/data/b.csv";
  a.kind = 1;
  b.kind = 3;
  a.columnOrder = {2, 1};
  b.columnOrder = {1};
  options.KEYCOL = "1,2";
  // Text options hold Shift-JIS bytes, whereas the paths above are given in UTF-8.
  options.DATACOL = Sjis("全項目");
  options.SIMPLE = options.LINE = 1;
  // Options that are on by default are set to 0, as a line that was lost in writing or reading
  // would otherwise go unnoticed.
  options.DIFDISP = options.NONDISP = options.INF = 0;
  options.EXPENT = Sjis("あ*,b");
  options.EXECMODE = 2;
  options.DIR = "/home/u/";
  options.VIEWPRG = 2;
  options.VIEWAPL = "/usr/bin/less";
  options.FILENUM = -1;
  options.MAXOUTNUM = 65535;
  options.EDITNUM = 100;
  options.LISTMODE = options.CHKDELIM = 1;
  options.CTLREAD = options.CTLWRITE = options.ONMEMORY = options.LOADCLEAR = options.DETAILINF = 0;
  options.SCROFF = options.VIEWDLG = options.FILESAVE = 1;
  options.SAVEMODE = options.UPP = options.ZENUPP = 0;
  options.DATE = options.FORE = options.BACK = options.ZERO = options.DELQUOT = 1;
  options.COMENT = 2;
  options.CHAR = "@";
  options.NULL_ = 2;
  options.VIEW2TITLE = options.VIEW2DISP = 1;
  options.VIEW2ADD1 = "<";
  options.VIEW2ADD2 = ">";
  dir.DIRSEARCH1 = "/d/a";
  dir.DIRSEARCH2 = "/d/b";
  dir.DIRFILE = "*.csv";
  dir.DIRKIND = 1;
  options.ADIREXEC = options.AMATCH = 1;
  options.ZENHAN = options.CSVQUOTE = options.HEADER = 1;
  a.code = 2;
  b.code = 1;
  ASSERT_TRUE(file.WriteConditions(Path("rt.cif"), WriteGroups{}, refs, messages));

  // Reading into a second set of objects means that an option missing from the file shows up as a
  // default.
  CAppOptions options2;
  CDataFile a2, b2;
  CDirOptions dir2;
  OptionRefs refs2{options2, a2, b2, dir2};
  ASSERT_TRUE(file.ReadConditions(Path("rt.cif"), true, refs2, messages));
  // An option added to ConditionOrder is compared here without further work, but it must also be
  // given a non-default value above, or two equal defaults would pass.
  for (const OptionDef* def : ConditionOrder()) {
    SCOPED_TRACE(def->name);
    if (def->intField) {
      EXPECT_EQ(*def->intField(refs2), *def->intField(refs));
    } else if (def->stringField) {
      EXPECT_EQ(*def->stringField(refs2), *def->stringField(refs));
    } else {
      EXPECT_EQ(*def->listField(refs2), *def->listField(refs));
    }
  }
  EXPECT_TRUE(messages.errors.empty());

  // The three things the line forms cannot carry.
  options.EXPENT = "x  ";
  options.VIEW2ADD1 = "a\tb";
  options.SIMPLE = 5;
  ASSERT_TRUE(file.WriteConditions(Path("rt2.cif"), WriteGroups{}, refs, messages));
  ASSERT_TRUE(file.ReadConditions(Path("rt2.cif"), true, refs2, messages));
  // Blanks at the end of a line are dropped, a tab comes back as a blank, and SIMPLE=5 is written
  // as FALSE because only 1 counts as TRUE.
  EXPECT_EQ(options2.EXPENT, "x");
  EXPECT_EQ(options2.VIEW2ADD1, "a b");
  EXPECT_EQ(options2.SIMPLE, 0);
}

TEST_F(CtrlFileTest, PathsShiftJisCannotCarryAreRefused) {
  a.path = "/data/😀.csv";
  b.path = "/data/b.csv";
  EXPECT_FALSE(file.WriteConditions(Path("p.cif"), WriteGroups{}, refs, messages));
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_NE(messages.errors[0].find("Shift-JISで表せない文字"), std::string::npos);
  // A refused path must leave no file behind, not even an empty or partial one.
  EXPECT_FALSE(std::filesystem::exists(Path("p.cif")));
  EXPECT_TRUE(file.WriteConditions(Path("p.cif"), WriteGroups{0, 1, 1, 1, 1}, refs, messages));  // files group off
}

TEST_F(CtrlFileTest, OutsideInputNeverCrashes) {
  std::string huge = "EXPENT=" + std::string(10u << 20, 'x') + "\r\n";
  EXPECT_TRUE(Read(huge));
  // The value is kept whole, all 10,485,760 bytes; the 200-byte limit applies to messages only.
  EXPECT_EQ(options.EXPENT.size(), 10u << 20);
  std::string binary;
  // 251 is prime, so the pattern runs through the values 0 to 250, NUL and line ends among them,
  // before it repeats. It is the same on each run, so a failure can be reproduced.
  for (int i = 0; i < 65536; ++i) binary.push_back(static_cast<char>((i * 131) % 251));
  file.ReadConditions(Write("bin.cif", binary), true, refs, messages);  // any result, no crash
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "UPP=" + std::to_string(i % 2) + "\r\n";
  EXPECT_TRUE(Read(many));
  // The last line is written with i = 19999, which is odd, so the value that counts is 1.
  EXPECT_EQ(options.UPP, 1);
}

}  // namespace
}  // namespace tabulon

// tabulon-cli run as a process on fixture files.
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "core/codec.h"
#include "support/fakes.h"

extern char** environ;

namespace tabulon {
namespace {

struct Result {
  int status = -1;
  std::string out;  // raw bytes
  std::string err;  // UTF-8
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CliTest : public test::TempDirTest {
 protected:
  // Runs tabulon-cli with args in a UTF-8 locale; stdout goes to stdoutPath.
  Result Run(std::vector<std::string> args, const std::string& stdoutPath = "") {
    args.insert(args.begin(), TABULON_CLI);
    return Spawn(TABULON_CLI, std::move(args), stdoutPath);
  }
  // Runs a bash script as a user types it, with $CLI naming tabulon-cli.
  Result Shell(const std::string& script) { return Spawn("/bin/bash", {"bash", "-c", script}, ""); }
  Result Spawn(const char* program, std::vector<std::string> args, const std::string& stdoutPath) {
    const std::string out = stdoutPath.empty() ? Path("stdout") : stdoutPath;
    const std::string err = Path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin", std::string("CLI=") + TABULON_CLI};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid;
    Result r;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data()) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (stdoutPath.empty()) r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }
  void WorkedExample() {
    a = Write("a.csv", "K1,100\r\nK2,200\r\nK3,300\r\n");
    b = Write("b.csv", "K1,100\r\nK2,250\r\nK4,400\r\n");
  }
  std::string a, b;
};

TEST_F(CliTest, WorkedExampleToFileAndStandardOutput) {
  WorkedExample();
  const Result toFile = Run({a, b, "--key", "1", "--compare", "2", "-o", Path("report.txt")});
  EXPECT_EQ(toFile.status, 1);
  const std::string report = ReadFile(Path("report.txt"));
  EXPECT_EQ(test::Masked(report),
            "# <" + a + "(3) -> " + b +
                "(3)>の差分結果 <T>\r\n"
                "# (ｵﾝﾒﾓﾘ=ON 単純ﾏｯﾁﾝｸﾞ=OFF 差異表示=ON なし表示=ON【項目出力】 キー項目=1 比較項目=2)\r\n"
                "差異(00000002):(00000002)\t[K2]\t<200>,<250>\r\n"
                "差異(00000003):(なし)\t[K3]\t<なし>\r\n"
                "# 出力 2 件\t非表示 0 件 <T>\r\n\r\n");
  EXPECT_EQ(report.substr(3, 3), a.substr(0, 3));  // Shift-JIS bytes, not UTF-8: same ASCII path
  EXPECT_NE(report.find(Sjis("差分結果")), std::string::npos);
  EXPECT_NE(toFile.err.find("2 件のデータを出力しました。"), std::string::npos);

  const Result toStdout = Run({a, b, "--key", "1", "--compare", "2"});
  EXPECT_EQ(toStdout.status, 1);
  EXPECT_EQ(test::Masked(toStdout.out), test::Masked(report));
}

TEST_F(CliTest, ModesDirectionsAndExitStatus) {
  WorkedExample();
  Result r = Run({a, b, "--key", "1", "--compare", "2", "--agree"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(Sjis("一致(00000001):(00000001)\t[K1]\t<100>,<100>")), std::string::npos);

  r = Run({a, b, "--key", "1", "--compare", "2", "--direction", "2", "--set", "INF=0"});
  EXPECT_EQ(r.out, Sjis("[K2]\t<200>,<250>\r\n[K3]\t<なし>\r\n[K2]\t<250>,<200>\r\n[K4]\t<なし>\r\n"));

  // --key with no --compare: no compare columns, so only missing keys differ.
  r = Run({a, b, "--key", "1", "--set", "INF=0"});
  EXPECT_EQ(r.out, Sjis("[K3]\t<なし>\r\n"));

  r = Run({a, a});
  EXPECT_EQ(r.status, 0);  // nothing reported

  const Result all = Run({a, b, "--key", "all", "--set", "INF=0"});
  const Result zenkoumoku = Run({a, b, "--key", "全項目", "--set", "INF=0"});
  EXPECT_EQ(all.out, zenkoumoku.out);
  EXPECT_EQ(all.out, Sjis("[K2200]\t<なし>\r\n[K3300]\t<なし>\r\n"));
}

TEST_F(CliTest, OptionsSurviveTheLoadAndCommentsGetTheirCharacter) {
  a = Write("a.csv", "#note\r\nk1,ABC\r\n");
  b = Write("b.csv", "k1,abc\r\n");
  const Result r = Run({a, b, "--key", "1", "--compare", "2", "--set", "UPP=0", "--set", "COMENT=1", "--set", "INF=0"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(CliTest, WidthBlindMatching) {
  a = Write("a.csv", Sjis("1,ｶﾞｽ,ＡＢＣ１\r\n"));
  b = Write("b.csv", Sjis("1,ガス,ABC1\r\n"));
  Result r = Run({a, b, "--key", "1", "--compare", "2,3", "--set", "INF=0"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, Sjis("[1]\t<ｶﾞｽＡＢＣ１>,<ガスABC1>\r\n"));
  // The option in either place on the line.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--set", "ZENHAN=1", a, b, "--key", "1", "--compare", "2,3"},
        std::vector<std::string>{a, b, "--key", "1", "--compare", "2,3", "--set", "ZENHAN=1"}}) {
    r = Run(args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
  // A condition file names it too.
  const std::string cif =
      Write("w.cif", "FILE1=" + a + "\r\nFILE2=" + b + "\r\nKEYCOL=1\r\nDATACOL=2,3\r\nZENHAN=TRUE\r\n");
  r = Run({"--cif", cif});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(CliTest, SharedKeysAreToldOnStandardError) {
  a = Write("a.csv", "K1,1\r\nK1,2\r\nK2,3\r\n");
  b = Write("b.csv", "K1,1\r\nK2,3\r\n");
  for (const char* direction : {"0", "1", "2"}) {
    const Result r = Run({a, b, "--key", "1", "--compare", "2", "--direction", direction, "--set", "INF=0"});
    EXPECT_NE(r.err.find("ファイル(a.csv)の 2 件のレコードは、キーがほかのレコードと重複しています（例: [K1]）。\n"),
              std::string::npos)
        << direction << ": " << r.err;
    EXPECT_EQ(r.err.find("b.csv)の"), std::string::npos);  // B has none
  }
  // Standard output holds the report alone.
  const Result r = Run({a, b, "--key", "1", "--compare", "2", "--set", "INF=0"});
  EXPECT_EQ(r.out, Sjis("[K1]\t<2>,<1>\r\n"));
}

TEST_F(CliTest, BadArguments) {
  WorkedExample();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{a}, "比較する2つのファイル"},
      {{a, b, "--set", "NOSUCH=1"}, "--set NOSUCH=1"},
      {{a, b, "--set", "UPP=7"}, "UPP に指定できる値は 0, 1 です（7）。"},
      {{a, b, "--set", "MAXOUTNUM=50000"}, "MAXOUTNUM に指定できる値は 1000,5000,10000,65535 です"},
      {{a, b, "--set", "SORT1=1,x"}, "SORT1 には列番号"},
      {{a, b, "--set", "TOFILE=0"}, "--set TOFILE"},
      {{a, b, "--key", "1;2"}, "--key:"},
      {{a, b, "--direction", "3"}, "EXECMODE に指定できる値は 0-2 です"},
      {{a, b, "--kind-a", "9"}, "KIND1 に指定できる値は 0-3 です"},
      {{a, b, "--set", "EXPENT=😀"}, "Shift-JISで表せない文字"},
      {{a, Path("missing.csv")}, Path("missing.csv") + " ファイルが読み込めません。"},
      {{a, dir_.string()}, " ファイルが読み込めません。"},
      {{a, b, "--bogus"}, "--bogus"},
      {{a, b, "--key", "1", "--compare", "5"}, "比較項目の列番号 5"},
      {{a, b, "-o", Path("no/dir/out.txt")}, "ファイルがオープン出来ません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CliTest, FullDiskIsAnErrorNotASuccess) {
  WorkedExample();
  const Result r = Run({a, b, "--key", "1", "--compare", "2"}, "/dev/full");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("結果ファイル(標準出力)への書き込みに失敗しました。"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("件のデータを出力しました"), std::string::npos);
}

TEST_F(CliTest, DirectoryComparison) {
  std::filesystem::create_directories(dir_ / "a");
  std::filesystem::create_directories(dir_ / "b");
  Write("a/x.csv", "1\r\n2\r\n");
  Write("b/x.csv", "1\r\n2\r\n");
  Write("a/y.csv", "1\r\n");  // no counterpart
  Write("a/z.txt", "ignored\r\n");
  Result r = Run({"--dir", Path("a"), Path("b"), "--set", "DIRFILE=*.CSV", "--set", "INF=0"});
  EXPECT_EQ(r.status, 1);  // the missing counterpart counts as reported
  const std::string sep = "# " + std::string(64, '-') + "\r\n";
  EXPECT_EQ(test::Masked(r.out), sep + sep + "\r\n# " + Path("b/y.csv") + " ファイルOPENエラー\r\n\r\n" + sep +
                                     Path("a") + "と" + Path("b") +
                                     "のディレクトリマッチングが終了しました。\r\n2ファイルの2行のチェック後、0件のデー"
                                     "タを出力しました。\r\n\r\n<T>-><T>");
  std::filesystem::remove(Path("a/y.csv"));
  r = Run({"--dir", Path("a"), Path("b"), "--set", "DIRFILE=*.csv"});
  EXPECT_EQ(r.status, 0);
  r = Run({"--dir", Path("a"), Path("a")});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("ディレクトリＡとＢは異なるディレクトリを入力して下さい。"), std::string::npos);
}

TEST_F(CliTest, DirectoryReportsStayShiftJisWithUtf8Pairs) {
  std::filesystem::create_directories(dir_ / "a");
  std::filesystem::create_directories(dir_ / "b");
  // x: a UTF-8 file against a Shift-JIS one, all characters Shift-JIS has.
  std::ofstream(Path("a/x.csv"), std::ios::binary) << "髙橋\r\n山﨑\r\n";
  Write("b/x.csv", Sjis("髙橋\r\n"));
  Result r = Run({"--dir", Path("a"), Path("b"), "--set", "DIRFILE=*.csv", "--set", "INF=0"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find(Sjis("[山﨑]\t<なし>\r\n")), std::string::npos) << test::Masked(r.out);
  // A character Shift-JIS lacks cannot join a Shift-JIS report: a clear error.
  std::ofstream(Path("a/x.csv"), std::ios::binary) << "髙橋\r\n\xF0\x9F\x98\x80\r\n";
  r = Run({"--dir", Path("a"), Path("b"), "--set", "DIRFILE=*.csv", "--set", "INF=0"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Shift-JIS で表せない文字があります"), std::string::npos) << r.err;
}

TEST_F(CliTest, ConditionFiles) {
  WorkedExample();
  const std::string plain =
      Write("plain.cif", Sjis("FILE1=" + a + "\r\nFILE2=" + b + "\r\nKEYCOL=1\r\nDATACOL=2\r\nINFOUT=FALSE\r\n"));
  Result r = Run({"--cif", plain});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, Sjis("[K2]\t<200>,<250>\r\n[K3]\t<なし>\r\n"));
  // The command line has the last word: its files are the ones matched.
  const std::string c = Write("c.csv", "K1,100\r\nK2,200\r\nK3,300\r\n");
  r = Run({"--cif", plain, a, c, "--set", "INF=1"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("# <" + a + "(3) -> " + c + "(3)>"), std::string::npos) << r.out;
  r = Run({"--cif", plain, "--set", "INF=1", "--agree"});
  EXPECT_NE(r.out.find(Sjis("一致(00000001):(00000001)\t[K1]\t<100>,<100>")), std::string::npos);

  // An automatic run runs what the file asks for, without a question.
  const std::string agree =
      Write("agree.cif", Sjis("FILE1=" + a + "\r\nFILE2=" + b +
                              "\r\nKEYCOL=1\r\nDATACOL=2\r\nINFOUT=FALSE\r\nAUTOEXEC=1\r\nAMATCH=1\r\n"));
  r = Run({"--cif", agree});
  EXPECT_EQ(r.out, Sjis("[K1]\t<100>,<100>\r\n"));
  EXPECT_EQ(r.err.find("自動実行"), std::string::npos);

  std::filesystem::create_directories(dir_ / "da");
  std::filesystem::create_directories(dir_ / "db");
  Write("da/t.txt", "same\r\n");
  Write("db/t.txt", "other\r\n");
  const std::string dirs = Write("dir.cif", Sjis("DIRSEARCH1=" + Path("da") + "\r\nDIRSEARCH2=" + Path("db") +
                                                 "\r\nINFOUT=FALSE\r\nAUTOEXEC=1\r\nADIREXEC=1\r\n"));
  r = Run({"--cif", dirs});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(Sjis("[same]\t<なし>")), std::string::npos);

  const std::string bad = Write("bad.cif", "SIMPLE=yes\r\n");
  r = Run({"--cif", bad, a, b});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("単純マッチング指定が不正です（0:SIMPLE=yes）"), std::string::npos);
  r = Run({"--cif", Path("missing.cif")});
  EXPECT_EQ(r.status, 2);
}

TEST_F(CliTest, OptionsInAnyPositionAsUsersTypeThem) {
  WorkedExample();
  const std::string want = Sjis("[K2]\t<200>,<250>\r\n[K3]\t<なし>\r\n");
  const std::vector<std::vector<std::string>> lines = {
      {"--set", "INF=0", "--set", "UPP=0", a, b, "--key", "1", "--compare", "2"},
      {a, "--set", "INF=0", b, "--key", "1", "--compare", "2"},
      {a, b, "--key", "1", "--compare", "2", "--set", "INF=0"},
      {"--set=INF=0", "--key=1", a, "--compare=2", b},
      {"--key", "1", "--set", "INF=0", "--compare", "2", "--", a, b},
  };
  for (const auto& args : lines) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, want);
  }
  // Two settings after one --set: the second is read as a file, and the message
  // says so, wherever the files stand.
  for (const auto& args :
       std::vector<std::vector<std::string>>{{a, b, "--set", "INF=0", "UPP=0"}, {"--set", "INF=0", "UPP=0", a, b}}) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Result r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("UPP=0 はファイル名として読みました。設定は1つごとに --set を付けて下さい（--set UPP=0）。"),
              std::string::npos)
        << r.err;
  }
}

TEST_F(CliTest, HeaderNamesAndQuotedFieldsAsUsersTypeThem) {
  // B has its columns in the same places under quoted names, and a quoted
  // value with a delimiter and a line end.
  a = Write("a.csv", Sjis("商品コード,支店,価格\r\nA1,\"東京, 本社\",100\r\nA2,大阪,200\r\n"));
  b = Write("b.csv", Sjis("\"商品コード\",\"支店\",価格\r\nA1,\"東京, 本社\",100\r\nA2,\"大\r\n阪\",200\r\n"));
  // Without DELQUOT the quotes stay part of the value.
  const std::string want = Sjis("[A2]\t<大阪200>,<\"大\r\n阪\"200>\r\n");
  const std::vector<std::vector<std::string>> lines = {
      {"--header", "--set", "CSVQUOTE=1", "--set", "INF=0", a, b, "--key", "商品コード", "--compare", "支店,3"},
      {a, "--key", "商品コード", b, "--compare", "支店,価格", "--header", "--set", "CSVQUOTE=1", "--set", "INF=0"},
      {"--set=HEADER=1", "--set=CSVQUOTE=1", "--set=INF=0", "--key=1", a, "--compare=支店,価格", b},
  };
  for (const auto& args : lines) {
    SCOPED_TRACE(testing::PrintToString(args));
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, want);
  }
  // An unknown name lists the names there are; without a header, names are no list.
  Result r = Run({"--header", a, b, "--key", "品番"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("品番 はファイルAにありません（項目名：商品コード,支店,価格）"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
  r = Run({a, b, "--key", "商品コード"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--key: 「全項目」(all)"), std::string::npos) << r.err;
  r = Run({"--set", "HEADER=0", a, b, "--key", "商品コード"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--key: 「全項目」(all)"), std::string::npos) << r.err;
  // A quote that never closes names its file and record.
  const std::string open = Write("open.csv", "k,v\r\nk2,\"v\r\nk3,w\r\n");
  r = Run({"--set", "CSVQUOTE=1", open, b});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("open.csv)の2件目のレコードで始まるダブルクォートが閉じられていません。"), std::string::npos)
      << r.err;
  EXPECT_TRUE(r.out.empty());
}

TEST_F(CliTest, Utf8DataAndTheReportsEncoding) {
  // UTF-8 with characters Shift-JIS lacks, against the same pair in Shift-JIS.
  a = Write("a.csv", "k,v\r\nA1,\xF0\xA0\xAE\xB7野家\xF0\x9F\x98\x80\r\nA2,髙橋\r\n");
  b = Write("b.csv", Sjis("k,v\r\nA1,野家\r\nA2,髙橋\r\n"));
  const std::string sjisA = Write("sa.csv", Sjis("k,v\r\nA1,野家\r\nA2,高橋\r\n"));
  // Mixed: the report is UTF-8 and says which file is in which encoding.
  Result r = Run({a, b, "--set", "INF=1", "--key", "1", "--compare", "2"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find("# (文字コード UTF-8 -> Shift-JIS)\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("差異(00000002):(00000002)\t[A1]\t<\xF0\xA0\xAE\xB7野家\xF0\x9F\x98\x80>,<野家>\r\n"),
            std::string::npos)
      << r.out;
  // The encoding named: a UTF-8 file read as Shift-JIS is bytes, the header says nothing.
  r = Run({a, b, "--encoding-a", "sjis", "--set", "INF=1", "--key", "1", "--compare", "2"});
  EXPECT_EQ(r.out.find("文字コード"), std::string::npos);
  EXPECT_EQ(Run({"--encoding-b=utf8", sjisA, b, "--key", "1"}).out.find(Sjis("差異")), std::string::npos);
  // Names as people write them.
  for (const char* name : {"UTF-8", "Shift_JIS", "AUTO", "2"})
    EXPECT_NE(Run({"--encoding-a", name, a, b, "--key", "1"}).status, 2) << name;
  // Half-width kana in Shift-JIS can be valid UTF-8 too (ﾃｽ is C3 BD): read as always.
  const std::string kana = Write("kana.csv", "1,\xC3\xBD\r\n");
  r = Run({kana, Write("kana2.csv", "1,\xC3\xBD\r\n"), "--agree", "--set", "INF=0", "--key", "1", "--compare", "2"});
  EXPECT_EQ(r.out, "[1]\t<\xC3\xBD>,<\xC3\xBD>\r\n");
  // A Shift-JIS report of UTF-8 data: refused, nothing written, exit 2.
  r = Run({a, b, "--report-encoding", "sjis", "--key", "1", "--compare", "2"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("Shift-JIS で表せない文字があります"), std::string::npos) << r.err;
  const std::string target = Path("report.txt");
  r = Run({a, b, "-o", target, "--report-encoding", "sjis", "--key", "1", "--compare", "2"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(::access(target.c_str(), F_OK), 0);
  // A Shift-JIS report asked for in UTF-8, and a UTF-8 one whose characters fit.
  r = Run({sjisA, b, "--report-encoding", "utf8", "--set", "INF=0", "--key", "1", "--compare", "2"});
  EXPECT_EQ(r.out, "[A2]\t<高橋>,<髙橋>\r\n");
  const std::string utf8B = Write("ub.csv", "k,v\r\nA1,野家\r\nA2,髙橋\r\n");
  r = Run({sjisA, utf8B, "--report-encoding", "sjis", "--set", "INF=0", "--key", "1", "--compare", "2"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, Sjis("[A2]\t<高橋>,<髙橋>\r\n"));
  // A bad name is refused by the parser.
  EXPECT_EQ(Run({a, b, "--report-encoding", "latin1"}).status, 2);
  EXPECT_EQ(Run({a, b, "--encoding-a", "3"}).status, 2);
}

TEST_F(CliTest, InputThroughPipesIsReadOnce) {
  std::string a, b;
  for (int i = 1; i <= 20000; ++i) {
    a += "K" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
    b += "K" + std::to_string(i) + "," + std::to_string(i == 777 ? 0 : i) + "\r\n";
  }
  Write("a.csv", a);
  Write("b.csv", b);
  const std::string want = "[K777]\t<777>,<0>\r\n";
  const std::string common = " --key 1 --compare 2 --set INF=0";
  for (const std::string& script :
       {"cd '" + dir_.string() + "' && \"$CLI\" <(cat a.csv) b.csv" + common,
        "cd '" + dir_.string() + "' && \"$CLI\" a.csv <(cat b.csv)" + common,
        "cd '" + dir_.string() + "' && cat b.csv | \"$CLI\" a.csv /dev/stdin" + common,
        "cd '" + dir_.string() + "' && \"$CLI\" <(cat a.csv) <(cat b.csv) --set ONMEMORY=0" + common}) {
    SCOPED_TRACE(script);
    const Result r = Shell(script);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, want);
  }
}

TEST_F(CliTest, ResultFileTargets) {
  WorkedExample();
  // A FIFO is written into, not replaced.
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Result r = Shell("cat '" + fifo + "' > '" + Path("got") + "' & \"$CLI\" -o '" + fifo + "' '" + a + "' '" + b +
                   "' --key 1 --compare 2 --set INF=0; s=$?; wait; exit $s");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(ReadFile(Path("got")), Sjis("[K2]\t<200>,<250>\r\n[K3]\t<なし>\r\n"));
  struct stat st {};
  ::stat(fifo.c_str(), &st);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // The file size limit is a write failure with its message; nothing is left behind
  // and the previous report stays.
  std::string big;
  for (int i = 0; i < 2000; ++i) big += "K" + std::to_string(i) + ",1\r\n";
  const std::string bigA = Write("big.csv", big);
  const std::string report = Write("report.txt", "previous");
  r = Shell("ulimit -f 4; exec \"$CLI\" -o '" + report + "' '" + bigA + "' '" + b + "' --key 1 --compare 2");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("への書き込みに失敗しました。"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(report), "previous");
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".tabulon-"), std::string::npos) << e.path();
}

TEST_F(CliTest, ConditionFileValuesSurviveAReload) {
  WorkedExample();
  const std::string cif = Write("keys.cif", Sjis("FILE1=" + a + "\r\nFILE2=" + b + "\r\nKEYCOL=1\r\nDATACOL=2\r\n"));
  const std::string want = Sjis("キー項目=1 比較項目=2");
  // Files on the command line, or an option that reloads them, load again under
  // LOADCLEAR; the file's columns must still count.
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{a, b}, {"--set", "ONMEMORY=0"}, {"--kind-a", "1"}, {}}) {
    std::vector<std::string> args = {"--cif", cif, "--set", "DETAILINF=1"};
    args.insert(args.end(), extra.begin(), extra.end());
    SCOPED_TRACE(testing::PrintToString(args));
    const Result r = Run(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find(want), std::string::npos) << SjisToUtf8(r.out);
    EXPECT_NE(r.out.find(Sjis("差異(00000002):(00000002)\t[K2]\t<200>,<250>")), std::string::npos);
  }
}

TEST_F(CliTest, CommandLineHasTheLastWordOverAnAutomaticRun) {
  WorkedExample();
  const std::string differences =
      Write("diff.cif", Sjis("FILE1=" + a + "\r\nFILE2=" + b +
                             "\r\nKEYCOL=1\r\nDATACOL=2\r\nINFOUT=FALSE\r\nAUTOEXEC=1\r\nAMATCH=0\r\n"));
  Result r = Run({"--cif", differences, "--agree"});
  EXPECT_EQ(r.out, Sjis("[K1]\t<100>,<100>\r\n"));
  r = Run({"--cif", differences});
  EXPECT_EQ(r.out, Sjis("[K2]\t<200>,<250>\r\n[K3]\t<なし>\r\n"));
}

TEST_F(CliTest, EmptyCompareListMeansNoCompareColumns) {
  WorkedExample();
  const Result empty = Run({a, b, "--key", "1", "--compare", "", "--set", "INF=0"});
  const Result left = Run({a, b, "--key", "1", "--set", "INF=0"});
  EXPECT_EQ(empty.status, 1) << empty.err;
  EXPECT_EQ(empty.out, Sjis("[K3]\t<なし>\r\n"));
  EXPECT_EQ(empty.out, left.out);
}

TEST_F(CliTest, MessagesQuoteSafelyAndAsTyped) {
  WorkedExample();
  // A damaged condition file: an escape sequence and a huge line.
  const std::string cif = Write("damaged.cif", "\x1b]0;owned\x07X=1\r\n" + std::string(1 << 20, 'z') + "\r\n");
  Result r = Run({"--cif", cif, a, b});
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.err.find('\x07'), std::string::npos);
  EXPECT_NE(r.err.find("\\x1B]0;owned\\x07X=1"), std::string::npos) << r.err;
  EXPECT_LT(r.err.size(), 4096u);

  r = Run({a, b, "--key", "99999999999"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("キー項目の列番号 99999999999 は"), std::string::npos) << r.err;

  r = Run({"--dir", Path("nosuch"), dir_.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("ディレクトリ(" + Path("nosuch") + ")が見つからないか、読み込めません。"), std::string::npos)
      << r.err;
}

TEST_F(CliTest, OutOfMemoryStopsThePassWithAMessage) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  // Streamed files keep little in memory, so the load fits under the limit and
  // the key table (60 MB of compare values) does not.
  std::string big;
  big.reserve(300000 * 212);
  const std::string value(200, 'v');
  for (int i = 0; i < 300000; ++i) big += "K" + std::to_string(1000000 + i) + "," + value + "\n";
  const std::string a = Write("a.csv", big);
  const std::string report = Write("report.txt", "previous");
  const Result r = Shell("ulimit -v 80000; exec \"$CLI\" --set ONMEMORY=0 -o '" + report + "' '" + a + "' '" + a +
                         "' --key 1 --compare 2");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("メモリが足りないためマッチングを中止しました。"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(report), "previous");
}

TEST_F(CliTest, HelpExitsCleanly) {
  const Result r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--compare"), std::string::npos);
}

TEST_F(CliTest, ResultFilesThatWouldLoseDataAreRefused) {
  WorkedExample();
  const std::string original = ReadFile(a);
  std::filesystem::create_hard_link(b, dir_ / "b-hard.csv");
  std::filesystem::create_symlink(a, dir_ / "a-soft.csv");
  std::filesystem::create_symlink("loop-2", dir_ / "loop-1");
  const std::string conditions = Write("keys.cif", "KEYCOL=1\r\nDATACOL=2\r\n");
  std::filesystem::create_symlink("loop-1", dir_ / "loop-2");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{a, b, "--key", "1", "-o", ""}, "-o: 結果ファイル名が空です。"},
      {{"-o", "", a, b}, "-o: 結果ファイル名が空です。"},
      {{a, b, "--key", ""}, "キー項目は１個以上選択して下さい。"},
      {{"--key", "", a, b, "--compare", "2"}, "キー項目は１個以上選択して下さい。"},
      {{a, b, "-o", a}, a + " は入力ファイルです。"},
      {{a, b, "-o", Path("b-hard.csv")}, " は入力ファイルです。"},
      {{"-o", Path("a-soft.csv"), a, b}, " は入力ファイルです。"},
      {{a, b, "-o", dir_.string() + "/./a.csv"}, " は入力ファイルです。"},
      {{a, b, "-o", Path("loop-1")}, "loop-1 ファイルがオープン出来ません。"},
      {{"--cif", Path("keys.cif"), a, b, "-o", Path("keys.cif")}, "keys.cif は入力ファイルです。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(ReadFile(a), original);
  EXPECT_EQ(ReadFile(b), "K1,100\r\nK2,250\r\nK4,400\r\n");
  EXPECT_TRUE(std::filesystem::is_symlink(Path("loop-1")));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("a-soft.csv")));
  EXPECT_EQ(ReadFile(conditions), "KEYCOL=1\r\nDATACOL=2\r\n");

  // A name near the limit still has room for the file it is written into first.
  const std::string longName = Path(std::string(246, 'r') + ".txt");
  Result r = Run({a, b, "--key", "1", "--compare", "2", "-o", longName});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(ReadFile(longName).find("[K3]"), std::string::npos);
}

TEST_F(CliTest, AnotherUsersReadOnlyReportIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "acting as another user needs root";
  WorkedExample();
  // The program must be one another user can run (a checkout under a private home is not).
  if (Shell("exec setpriv --reuid=65534 --regid=65534 --clear-groups test -x \"$CLI\"").status != 0)
    GTEST_SKIP() << "another user cannot run the program from this folder";
  // The folder lets anyone rename over the file; the file is root's, 0644.
  ::chmod(dir_.c_str(), 0777);
  const std::string report = Write("roots-report.txt", "root's report");
  ::chmod(report.c_str(), 0644);
  const Result r = Shell("exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$CLI\" -o '" + report + "' '" + a +
                         "' '" + b + "' --key 1 --compare 2");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("roots-report.txt ファイルがオープン出来ません。"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(report), "root's report");
  struct stat st {};
  ::stat(report.c_str(), &st);
  EXPECT_EQ(st.st_uid, 0u);
}

TEST_F(CliTest, APipeIsWaitedForAndAConditionPipeIsReadOnce) {
  WorkedExample();
  const std::string want = Sjis("[K2]\t<200>,<250>\r\n[K3]\t<なし>\r\n");
  // A FIFO whose writer comes late: waited for, as cat would.
  ASSERT_EQ(::mkfifo(Path("late").c_str(), 0600), 0);
  Result r = Shell("cd '" + dir_.string() + "'; (sleep 4; cat a.csv > late) & \"$CLI\" '" + Path("late") +
                   "' b.csv --key 1 --compare 2 --set INF=0; s=$?; wait; exit $s");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, want);

  // A condition file through a pipe, with files that load again under LOADCLEAR:
  // its column choice must count after the reload, as from a regular file.
  Write("keys.cif", Sjis("FILE1=" + a + "\r\nFILE2=" + b + "\r\nKEYCOL=1\r\nDATACOL=2\r\nINFOUT=FALSE\r\n"));
  for (const char* script :
       {"\"$CLI\" --cif <(cat keys.cif) a.csv b.csv", "cat keys.cif | \"$CLI\" --cif /dev/stdin a.csv b.csv",
        "\"$CLI\" a.csv --cif <(cat keys.cif) b.csv --set ONMEMORY=0"}) {
    SCOPED_TRACE(script);
    r = Shell("cd '" + dir_.string() + "' && " + script);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, want);
  }
}

TEST_F(CliTest, ConditionFilesBeyondAnyRealOneAreRefusedWithAShortMessage) {
  WorkedExample();
  // No line end at all: refused once the line passes any real setting, within a
  // memory limit (AddressSanitizer needs more address space than any limit leaves).
#ifdef __SANITIZE_ADDRESS__
  const std::string limit;
#else
  const std::string limit = "ulimit -v 400000; ";
#endif
  Result r = Shell(limit + "exec \"$CLI\" --cif /dev/zero");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("はマッチング条件ファイルとして読めません（1行目が長すぎます）。"), std::string::npos) << r.err;
  // A path of 10 MB is named, cut, in the message about it.
  const std::string cif = Write("long.cif", "FILE1=" + std::string(10u << 20, 'p') + "\r\nFILE2=" + b + "\r\n");
  r = Run({"--cif", cif});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("ppp…"), std::string::npos) << r.err.substr(0, 400);
  EXPECT_LT(r.err.size(), 1000u);
}

TEST_F(CliTest, DirectoryRunsKnowTheirOwnReportAndTheirDirectories) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  Write("a/x.csv", "1\r\n2\r\n");
  Write("b/x.csv", "1\r\n2\r\n");
  fs::create_symlink(dir_ / "a", dir_ / "a-link");
  // The same directory by another spelling.
  for (const std::string& other : {Path("a") + "/", Path("a-link"), Path("b") + "/../a"}) {
    SCOPED_TRACE(other);
    const Result r = Run({"--dir", Path("a"), other});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("ディレクトリＡとＢは異なるディレクトリを入力して下さい。"), std::string::npos) << r.err;
  }
  // The report written into directory A is none of the files compared.
  Result r = Run({"--dir", Path("a"), Path("b"), "--set", "DIRFILE=*", "-o", Path("a/report.txt")});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string report = ReadFile(Path("a/report.txt"));
  EXPECT_NE(report.find(Sjis("1ファイルの2行のチェック後、0件のデータを出力しました。")), std::string::npos)
      << SjisToUtf8(report);
  EXPECT_EQ(report.find("report.txt"), std::string::npos) << SjisToUtf8(report);
  EXPECT_EQ(report.find("OPEN"), std::string::npos) << SjisToUtf8(report);
  // Run again over the report of the first run: still none of the files compared.
  r = Run({"--dir", Path("a"), Path("b"), "--set", "DIRFILE=*", "-o", Path("a/report.txt")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(Path("a/report.txt")).find("report.txt"), std::string::npos);
  // A data file of either directory named as the report is an input, not written over.
  for (const std::string& target : {Path("a/x.csv"), Path("b/x.csv"), Path("a-link/x.csv")}) {
    SCOPED_TRACE(target);
    r = Run({"--dir", Path("a"), Path("b"), "--set", "DIRFILE=*.csv", "-o", target});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(" は入力ファイルです。"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(target), "1\r\n2\r\n");
  }
}

TEST_F(CliTest, ADirectoryFileWithoutMemoryToLoadIsAnErrorNotAnOpenFailure) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  namespace fs = std::filesystem;
  fs::create_directories(dir_ / "a");
  fs::create_directories(dir_ / "b");
  Write("a/x.csv", "1\r\n");
  Write("b/x.csv", "1\r\n");
  // A sparse file of 300 MB: read whole, it cannot fit under the limit.
  Write("a/y.csv", "");
  fs::resize_file(Path("a/y.csv"), 300u << 20);
  Write("b/y.csv", "1\r\n");
  const Result r =
      Shell("ulimit -v 150000; exec \"$CLI\" --yes --set DIRFILE=*.csv --dir '" + Path("a") + "' '" + Path("b") + "'");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.out.find(Sjis("を読み込むためのメモリが足りません。")), std::string::npos) << SjisToUtf8(r.out);
  EXPECT_EQ(r.out.find(Sjis("OPENエラー")), std::string::npos) << SjisToUtf8(r.out);
}

}  // namespace
}  // namespace tabulon

/*
 * Runs condition files through ApplyConditionFile with real options and data files and with fakes
 * that record messages, window calls and commands. Each test writes a short file, applies it, then
 * checks which loads ran, what the options hold after them and whether an automatic run was
 * offered. Options live in the fixture and carry over from one Apply to the next within a test.
 * The last test uses no file and takes the start directly from AUTOEXEC.
 */
#include "settings/condition_apply.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/codec.h"
#include "core/data_file.h"
#include "support/fakes.h"

namespace tabulon {
namespace {

// Keeps command numbers in the order they arrive and runs nothing, so an empty list means that no
// command was started.
struct RecordingRunner : IAutoRunPort {
  std::vector<int> commands;
  void RunCommand(int command) override { commands.push_back(command); }
};

// Members are initialised in declaration order, so refs and ctx must stay below the objects they
// are built from.
class ApplyTest : public test::TempDirTest {
 protected:
  ApplyResult Apply(const std::string& lines) { return ApplyConditionFile(Write("c.cif", Sjis(lines)), ctx); }

  CAppOptions options;
  CDataFile a, b;
  CDirOptions dir;
  OptionRefs refs{options, a, b, dir};
  test::RecordingMessages messages;
  test::RecordingWindow window;
  RecordingRunner runner;
  ConditionContext ctx{refs, messages, &window, &runner};
};

TEST_F(ApplyTest, LoadsTheFilesThenAppliesTheFileAgain) {
  const std::string pa = Write("a.csv", "k,v\r\nk2,v2\r\n"), pb = Write("b.csv", "k,v\r\n");
  const ApplyResult r =
      Apply("FILE1=" + pa + "\r\nFILE2=" + pb + "\r\nKEYCOL=1\r\nDATACOL=2\r\nSORT1=2,1\r\nnonsense\r\n");
  EXPECT_TRUE(r.read);
  EXPECT_EQ(r.loadA, LoadOutcome::Loaded);
  EXPECT_EQ(r.loadB, LoadOutcome::Loaded);
  ASSERT_EQ(window.loaded.size(), 2u);
  // a.csv has two lines and both count, the "k,v" line included.
  EXPECT_EQ(window.loaded[0].records, 2);
  EXPECT_EQ(window.loaded[1].which, 2);
  // The loads reset the columns (LOADCLEAR); the second reading puts the file's back.
  EXPECT_EQ(options.KEYCOL, "1");
  EXPECT_EQ(options.DATACOL, "2");
  EXPECT_EQ(a.columnOrder, (std::vector<std::int32_t>{2, 1}));
  // The last texts sent to the window must be the ones from after the second application, not
  // those the loads left.
  EXPECT_EQ(window.columnTexts.back(), (std::pair<std::string, std::string>{"1", "2"}));
  // The nonsense line is the sixth, which is 5 counted from zero.
  EXPECT_EQ(messages.errors, std::vector<std::string>{"不明なキーワードです（5:nonsense）"});  // first reading only
  EXPECT_TRUE(messages.questions.empty());
}

TEST_F(ApplyTest, EmptyFileLoadsTheCurrentFilesAgain) {
  a.path = Write("a.csv", "x\r\n");
  const ApplyResult r = Apply("");
  // Only a had a path beforehand, so only the first file is loaded and the second outcome stays
  // without a value.
  EXPECT_EQ(r.loadA, LoadOutcome::Loaded);
  EXPECT_FALSE(r.loadB.has_value());
}

TEST_F(ApplyTest, BadBooleanStopsBeforeLoadsButStillOffers) {
  a.path = Write("a.csv", "x\r\n");
  const ApplyResult r = Apply("AUTOEXEC=1\r\nSIMPLE=maybe\r\n");
  EXPECT_FALSE(r.read);
  EXPECT_FALSE(r.loadA.has_value());
  EXPECT_TRUE(window.loaded.empty());
  // AUTOEXEC=1 stands above the bad SIMPLE line and is already in force when the reading stops, so
  // the question comes and the option is cleared.
  EXPECT_EQ(messages.questions.size(), 1u);
  EXPECT_EQ(options.AUTOEXEC, 0);
}

TEST_F(ApplyTest, TheFileIsReadOnceAndItsSettingsCountAfterTheLoads) {
  // The file is gone (or a pipe is drained) once the loads run: its settings, read
  // before them, are applied again over the loaded files all the same.
  struct Vanishing : test::RecordingWindow {
    std::string path;
    void ShowFileLoaded(int which, const std::string& name, std::int32_t r, std::int32_t c) override {
      // Deleting the file during the load makes a second opening fail, which the empty error list
      // below would then contradict.
      std::filesystem::remove(path);
      RecordingWindow::ShowFileLoaded(which, name, r, c);
    }
  } vanishing;
  ctx.window = &vanishing;
  const std::string pa = Write("a.csv", "x,y\r\n");
  vanishing.path = Path("c.cif");
  const ApplyResult r = Apply("FILE1=" + pa + "\r\nKEYCOL=2\r\nDATACOL=1\r\n");
  EXPECT_TRUE(r.read);
  EXPECT_EQ(r.loadA, LoadOutcome::Loaded);
  EXPECT_TRUE(messages.errors.empty());
  EXPECT_EQ(options.KEYCOL, "2");
  EXPECT_EQ(options.DATACOL, "1");
  // ApplyConditionsAgain works from the text kept, not the file.
  options.KEYCOL = options.DATACOL = AllColumnsText();
  ApplyConditionsAgain(r.text, ctx);
  EXPECT_EQ(options.KEYCOL, "2");
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(ApplyTest, AutomaticRunOffer) {
  struct Case {
    std::string lines;
    std::vector<bool> answers;
    std::string question;  // empty: none asked
    std::vector<int> commands;
    std::int32_t autoexecAfter;
  };
  // AUTOEXEC=1 is the value that asks. ADIREXEC of 1 or 2 words the question for directories, and
  // AMATCH picks agreements over differences, for files 1042 instead of 1040. A refusal runs
  // nothing but still clears AUTOEXEC, while a value of 2 is neither asked about nor cleared.
  const Case cases[] = {
      {"AUTOEXEC=1\r\nADIREXEC=0\r\nAMATCH=0\r\n",
       {true},
       "自動実行オプションが指定されています。自動実行しますか？\n（ファイル比較＆差分を抽出）",
       {1040},
       0},
      {"AUTOEXEC=1\r\nADIREXEC=0\r\nAMATCH=1\r\n",
       {true},
       "自動実行オプションが指定されています。自動実行しますか？\n（ファイル比較＆一致を抽出）",
       {1042},
       0},
      {"AUTOEXEC=1\r\nADIREXEC=1\r\nAMATCH=1\r\n",
       {true},
       "自動実行オプションが指定されています。自動実行しますか？\n（ディレクトリ比較＆一致を抽出）",
       {32827},
       0},
      {"AUTOEXEC=1\r\nADIREXEC=2\r\n",
       {false},
       "自動実行オプションが指定されています。自動実行しますか？\n（ディレクトリ比較＆差分を抽出）",
       {},
       0},
      {"AUTOEXEC=0\r\n", {}, "", {}, 0},
      {"AUTOEXEC=2\r\n", {}, "", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // The fourth case has no AMATCH line and expects differences; without this reset it would
    // inherit the 1 of the third.
    options = CAppOptions{};
    messages.questions.clear();
    messages.answers = c.answers;
    runner.commands.clear();
    Apply(c.lines);
    EXPECT_EQ(messages.questions,
              c.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.question});
    EXPECT_EQ(runner.commands, c.commands);
    EXPECT_EQ(options.AUTOEXEC, c.autoexecAfter);
  }
}

// Unlike the offer above, this takes 2 and -1 as well as a start. Taking it sets AUTOEXEC to 0, so
// a second call returns nothing.
TEST(AutomaticStart, NonZeroStartsTheDirectoryComparisonOnce) {
  CAppOptions options;
  EXPECT_EQ(TakeAutomaticStart(options), std::nullopt);
  options.AUTOEXEC = 2;
  options.AMATCH = 1;
  EXPECT_EQ(TakeAutomaticStart(options), kCommandExtractAgreements);
  EXPECT_EQ(options.AUTOEXEC, 0);
  EXPECT_EQ(TakeAutomaticStart(options), std::nullopt);
  options.AUTOEXEC = -1;
  options.AMATCH = 0;
  EXPECT_EQ(TakeAutomaticStart(options), kCommandExtractDifferences);
}

}  // namespace
}  // namespace tabulon

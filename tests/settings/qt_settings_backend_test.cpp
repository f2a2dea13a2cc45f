#include "settings/qt_settings_backend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/codec.h"
#include "core/data_file.h"
#include "support/fakes.h"

namespace tabulon {
namespace {

class QtBackendTest : public test::TempDirTest {
 protected:
  std::string Conf() const { return Path("Tabulon.conf"); }
  CAppOptions options;
  CDataFile a, b;
  CDirOptions dir;
  OptionRefs refs{options, a, b, dir};
};

TEST_F(QtBackendTest, SavesReadableTextAndReadsItBackExactly) {
  options.EXPENT = Sjis("あ,ｱ*\"\\\"=;[") + std::string("\x85\x40", 2);
  options.DIR = "/home/ユーザー/\"q";
  options.FILENUM = -1;
  options.LINE = 1;
  options.Mode1 = 42;
  {
    CQtSettingsBackend backend(Conf());
    CRegStore store(backend);
    store.SaveAll(refs);
  }
  std::ifstream in(Conf());
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("ユーザー"), std::string::npos);  // a person can read it
  CAppOptions back;
  CDataFile a2, b2;
  CDirOptions dir2;
  OptionRefs refs2{back, a2, b2, dir2};
  CQtSettingsBackend backend(Conf());
  EXPECT_EQ(backend.DamagedKeptAs(), "") << text.str();  // what the program writes is never taken for damage
  CRegStore store(backend);
  store.LoadAll(refs2);
  EXPECT_EQ(back.EXPENT, options.EXPENT);
  EXPECT_EQ(back.DIR, options.DIR);
  EXPECT_EQ(back.FILENUM, -1);
  EXPECT_EQ(back.LINE, 1);
  EXPECT_EQ(back.Mode1, 42);
  // "LINE  " and "LINE" are different values.
  int32_t line = 7;
  EXPECT_FALSE(store.ReadInt("LINE", line));
  EXPECT_EQ(line, 7);
}

TEST_F(QtBackendTest, DamagedFileGivesWhatCanBeReadAndIsKeptAside) {
  struct Case {
    std::string text;
    std::int32_t upp, posLeft;  // what must be read
  };
  const Case cases[] = {
      {"[General]\nUPP=0\n@@@@\nPosLeft=12\n", 0, 12},
      {"[General]\nUPP=0\nPosLeft=12\n[Other\nDIR=/x\n", 0, 12},
      {std::string("[General]\nUPP=\"unterminated\nPosRigh=\x01\x02\x03\n\0\0\xFF", 45), 1, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(SjisToUtf8(c.text));
    // A file of its own each time: the settings reader keeps files it has read.
    const std::string conf = Write("Tabulon" + std::to_string(++n) + ".conf", c.text);
    options = CAppOptions{};
    {
      CQtSettingsBackend backend(conf);
      EXPECT_EQ(backend.DamagedKeptAs(), conf + ".damaged");
      CRegStore store(backend);
      store.LoadAll(refs);
      EXPECT_EQ(options.UPP, c.upp);
      EXPECT_EQ(options.PosLeft, c.posLeft);
      EXPECT_EQ(options.PosRigh, 750);  // a value on a damaged line: unchanged
      // Nothing is written before the first save; at the save the file moves aside whole.
      std::ifstream still(conf, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(still), {}), c.text);
      options.LINE = 1;
      store.SaveAll(refs);
    }
    std::ifstream kept(conf + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.text);
    // The new file holds the values read and the one changed, and is whole.
    CAppOptions back;
    CDataFile a2, b2;
    CDirOptions dir2;
    OptionRefs refs2{back, a2, b2, dir2};
    CQtSettingsBackend again(conf);
    EXPECT_EQ(again.DamagedKeptAs(), "");
    CRegStore store(again);
    store.LoadAll(refs2);
    EXPECT_EQ(back.UPP, c.upp);
    EXPECT_EQ(back.PosLeft, c.posLeft);
    EXPECT_EQ(back.LINE, 1);
  }
  // A second damaged file is kept beside the first, not over it.
  const std::string conf = Write("Tabulon1.conf", "@@@@\n");
  CQtSettingsBackend backend(conf);
  EXPECT_EQ(backend.DamagedKeptAs(), conf + ".damaged-2");
}

TEST_F(QtBackendTest, ValuesThatAreNotIntegersLeaveTheirOptions) {
  Write("Tabulon.conf", "[General]\nPosRigh=abc\nPosLeft=12\n");
  CQtSettingsBackend backend2(Conf());
  CRegStore store2(backend2);
  store2.LoadAll(refs);
  EXPECT_EQ(options.PosRigh, 750);  // not an integer: unchanged
  EXPECT_EQ(options.PosLeft, 12);
}

}  // namespace
}  // namespace tabulon

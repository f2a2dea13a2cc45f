#include "settings/qt_settings_backend.h"

#include <gtest/gtest.h>

#include <fstream>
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
  options.EXPENT = Sjis("あ,ｱ*") + std::string("\x85\x40", 2);
  options.DIR = "/home/ユーザー/";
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

TEST_F(QtBackendTest, DamagedFileGivesDefaults) {
  Write("Tabulon.conf", std::string("[General]\nUPP=\"unterminated\nPosRigh=\x01\x02\x03\n\0\0\xFF", 45));
  CQtSettingsBackend backend(Conf());
  CRegStore store(backend);
  store.LoadAll(refs);
  EXPECT_EQ(options.UPP, 1);
  EXPECT_EQ(options.PosRigh, 750);
  Write("Tabulon.conf", "[General]\nPosRigh=abc\nPosLeft=12\n");
  CQtSettingsBackend backend2(Conf());
  CRegStore store2(backend2);
  store2.LoadAll(refs);
  EXPECT_EQ(options.PosRigh, 750);  // not an integer: unchanged
  EXPECT_EQ(options.PosLeft, 12);
}

}  // namespace
}  // namespace tabulon

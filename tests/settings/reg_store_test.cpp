/*
 * Tests saving options to a settings store and loading them back, using a backend in memory that
 * logs each name asked for or written. The tests check the order of access as well as the values,
 * and which names are skipped depending on FILESAVE, SAVEMODE or whether an option was ever on.
 * Stored values stay in the backend, so loading a new Options from the same backend plays the part
 * of the next program start. Other tests plant malformed entries or refuse writes and check what
 * is left unchanged.
 */
#include "settings/reg_store.h"

#include "core/option_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/codec.h"
#include "core/data_file.h"

namespace tabulon {
namespace {

// A store in a map that records the order of reads and writes.
class MapBackend : public ISettingsBackend {
 public:
  std::map<std::string, StoredValue> values;
  std::vector<std::string> gets, sets;
  std::set<std::string> refused;  // names whose writes fail, as a read-only store's do

  std::optional<StoredValue> Get(const std::string& name) override {
    // The name is logged before the lookup, so a load from an empty store still shows its full
    // reading order.
    gets.push_back(name);
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  // Integers are kept as decimal text, so loading one goes through the parser that the malformed
  // entries below exercise.
  bool SetInt(const std::string& name, std::int32_t value) override {
    // The attempt is logged even when the write is then refused; a refusal leaves an earlier value
    // in place.
    sets.push_back(name);
    if (refused.count(name)) return false;
    values[name] = {StoredValue::Kind::Text, std::to_string(value)};
    return true;
  }
  bool SetText(const std::string& name, const std::string& utf8) override {
    sets.push_back(name);
    if (refused.count(name)) return false;
    values[name] = {StoredValue::Kind::Text, utf8};
    return true;
  }
  bool SetBytes(const std::string& name, const std::string& bytes) override {
    sets.push_back(name);
    if (refused.count(name)) return false;
    values[name] = {StoredValue::Kind::Bytes, bytes};
    return true;
  }
};

// Each Options is built in place and not copied, because refs leads to the members of the very
// object that holds it.
struct Options {
  CAppOptions options;
  CDataFile a, b;
  CDirOptions dir;
  OptionRefs refs{options, a, b, dir};
};

// These lists give the exact order of access, so moving a name fails the first test. SAVEMODE and
// FILESAVE are here because the values just read decide whether the names that depend on them are
// looked up.
const std::vector<std::string> kAlways = {"PosLeft", "PosTop", "PosRigh", "PosBottom", "DIR",
                                          "UPP",     "ZENUPP", "DATE",    "BACK",      "FORE",
                                          "ZERO",    "COMENT", "CHAR",    "SAVEMODE",  "FILESAVE"};
const std::vector<std::string> kMiddle = {"NULL",      "DELQUOT",    "CHKDELIM",  "LISTMODE",  "SCROFF",
                                          "VIEWDLG",   "CTLREAD",    "CTLWRITE",  "ONMEMORY",  "LOADCLEAR",
                                          "DETAILINF", "VIEWPRG",    "VIEWAPL",   "FILENUM",   "MAXOUTNUM",
                                          "EDITNUM",   "VIEW2TITLE", "VIEW2DISP", "VIEW2ADD1", "VIEW2ADD2"};
// The two blanks after LINE are part of the stored name. With SAVEMODE at 0 this group is left
// alone, as EXECMODE shows below.
const std::vector<std::string> kSaveMode = {"KIND1",  "KIND2",  "EXECMODE",   "SIMPLE",     "DIFDISP", "NONDISP", "INF",
                                            "LINE  ", "EXPENT", "DIRSEARCH1", "DIRSEARCH2", "DIRFILE", "DIRKIND"};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(CRegStore, FirstRunSavesInOrderWithoutFileNames) {
  MapBackend backend;
  CRegStore store(backend);
  Options o;
  store.LoadAll(o.refs);  // nothing stored: defaults stay
  EXPECT_EQ(o.options.PosRigh, 750);
  // Width-blind matching is read too, but written only once it was on.
  EXPECT_EQ(backend.gets,
            Concat({kAlways, kMiddle, kSaveMode, {"Mode1", "ZENHAN", "CSVQUOTE", "HEADER", "CODE1", "CODE2"}}));
  store.SaveAll(o.refs);
  EXPECT_EQ(backend.sets, Concat({kAlways, kMiddle, kSaveMode, {"Mode1"}}));
  EXPECT_EQ(backend.values["Mode1"].kind, StoredValue::Kind::Bytes);
  // Mode1 is stored as four raw bytes and not as decimal text, so 0 becomes four NULs.
  EXPECT_EQ(backend.values["Mode1"].data, std::string(4, '\0'));
  EXPECT_EQ(backend.values.count("LINE"), 0u);
}

TEST(CRegStore, FileSaveAndSaveModeAsJustRead) {
  MapBackend backend;
  CRegStore store(backend);
  Options o;
  o.options.FILESAVE = 1;
  o.a.path = "/data/a.csv";
  o.b.path = "/data/b.csv";
  o.options.EXECMODE = 2;
  store.SaveAll(o.refs);
  EXPECT_EQ(backend.values["FILE1"].data, "/data/a.csv");

  // FILESAVE switched off: saved as 0, the old names stay stored but are not read.
  o.options.FILESAVE = 0;
  o.options.SAVEMODE = 0;
  o.options.EXECMODE = 1;
  store.SaveAll(o.refs);
  EXPECT_EQ(backend.values["FILESAVE"].data, "0");
  EXPECT_EQ(backend.values["FILE1"].data, "/data/a.csv");
  EXPECT_EQ(backend.values["EXECMODE"].data, "2");  // not written while SAVEMODE is 0
  Options fresh;
  store.LoadAll(fresh.refs);
  EXPECT_TRUE(fresh.a.path.empty());
  // The store still holds "2", but SAVEMODE was read as 0, so the default stays.
  EXPECT_EQ(fresh.options.EXECMODE, 0);

  // Changing only the two stored switches brings the old entries back into use. The new Options
  // starts with FILESAVE off, so the path can arrive only if the load goes by the value it has
  // just read.
  backend.values["FILESAVE"].data = "1";
  backend.values["SAVEMODE"].data = "1";
  Options again;
  store.LoadAll(again.refs);
  EXPECT_EQ(again.a.path, "/data/a.csv");
  EXPECT_EQ(again.options.EXECMODE, 2);
}

TEST(CRegStore, WrongTypesAndSizesLeaveOptionsUnchanged) {
  MapBackend backend;
  CRegStore store(backend);
  backend.values["UPP"] = {StoredValue::Kind::Text, "abc"};
  // Raw bytes count as an integer only when there are four of them, so these two leave ZERO at its
  // default.
  backend.values["ZERO"] = {StoredValue::Kind::Bytes, "\x01\x02"};
  // The lowest byte comes first, so 01 00 00 00 reads as 1.
  backend.values["FORE"] = {StoredValue::Kind::Bytes, std::string("\x01\x00\x00\x00", 4)};
  backend.values["FILENUM"] = {StoredValue::Kind::Text, "-1"};
  // This number does not fit in 32 bits. It is dropped, not clipped, and the default of 5000
  // remains.
  backend.values["MAXOUTNUM"] = {StoredValue::Kind::Text, "99999999999"};
  backend.values["LINE"] = {StoredValue::Kind::Text, "1"};  // not the value name of LINE
  // Five bytes where Mode1 needs exactly four.
  backend.values["Mode1"] = {StoredValue::Kind::Bytes, "12345"};
  // The explicit length of 3 puts the NUL and the x into the store; without it the string would
  // already end at the #.
  backend.values["CHAR"] = {StoredValue::Kind::Text, std::string("#\0x", 3)};
  Options o;
  store.LoadAll(o.refs);
  EXPECT_EQ(o.options.UPP, 1);
  EXPECT_EQ(o.options.ZERO, 0);
  EXPECT_EQ(o.options.FORE, 1);  // four raw bytes are a double word
  EXPECT_EQ(o.options.FILENUM, -1);
  EXPECT_EQ(o.options.MAXOUTNUM, 5000);
  EXPECT_EQ(o.options.LINE, 0);
  EXPECT_EQ(o.options.Mode1, 0);
  EXPECT_EQ(o.options.CHAR, "#");  // a string ends at an embedded NUL
}

TEST(CRegStore, EveryValueComesBack) {
  MapBackend backend;
  CRegStore store(backend);
  Options o;
  o.options.FILESAVE = 1;
  o.options.EXPENT = std::string("\x82\xA0\x85\x40\xFF\x81", 6);  // any bytes, undecodable ones too
  o.options.FILENUM = -1;
  o.options.Mode1 = 123456789;
  o.options.LINE = 1;
  o.dir.DIRFILE = Sjis("データ*.csv");
  o.a.kind = 3;
  store.SaveAll(o.refs);
  // Text is handed to the backend as UTF-8, so even bytes that do not decode, such as the 0xFF
  // here, need a form that converts back to the same bytes.
  EXPECT_EQ(backend.values["EXPENT"].kind, StoredValue::Kind::Text);
  Options back;
  store.LoadAll(back.refs);
  EXPECT_EQ(back.options.EXPENT, o.options.EXPENT);
  EXPECT_EQ(back.options.FILENUM, -1);
  EXPECT_EQ(back.options.Mode1, 123456789);
  EXPECT_EQ(back.options.LINE, 1);
  EXPECT_EQ(back.dir.DIRFILE, o.dir.DIRFILE);
  EXPECT_EQ(back.a.kind, 3);
  // A missing name gives false, and LastResult then tells the reason.
  EXPECT_FALSE(store.ReadInt("missing", back.options.UPP));
  EXPECT_EQ(store.LastResult(), CRegStore::kMissing);
}

TEST(CRegStore, OurOwnOptionsAreStoredOnlyOnceTheyWereOn) {
  for (const char* name : {"ZENHAN", "CSVQUOTE", "HEADER", "CODE1", "CODE2"}) {
    SCOPED_TRACE(name);
    // A new backend for each name, so that nothing stored by an earlier pass counts as having been
    // on.
    MapBackend backend;
    CRegStore store(backend);
    Options o;
    std::int32_t& value = *FindOption(name)->intField(o.refs);
    store.SaveAll(o.refs);
    EXPECT_EQ(backend.values.count(name), 0u);  // off and never on: not written
    value = 1;
    store.SaveAll(o.refs);
    Options back;
    store.LoadAll(back.refs);
    EXPECT_EQ(*FindOption(name)->intField(back.refs), 1);
    // An option that is off cannot simply be skipped once it has been stored, or the old 1 would
    // return at the next load.
    value = 0;  // turned off again: the stored value follows
    store.SaveAll(o.refs);
    // back still holds 1 from the load before, so it reaches 0 only if a 0 was really written and
    // read.
    store.LoadAll(back.refs);
    EXPECT_EQ(*FindOption(name)->intField(back.refs), 0);
  }
}

TEST(CRegStore, RefusedWritesAreReportedAndTheRestStillSaved) {
  MapBackend backend;
  backend.refused = {"x", "EXPENT", "Mode1"};
  CRegStore store(backend);
  // A refused write returns -1 and a successful one 0. LastResult describes the latest call only,
  // so it goes back to kOk after the write of y.
  EXPECT_EQ(store.WriteInt("x", 1), -1);
  EXPECT_EQ(store.LastResult(), CRegStore::kCannotWrite);
  EXPECT_EQ(store.WriteInt("y", 1), 0);
  EXPECT_EQ(store.LastResult(), CRegStore::kOk);
  EXPECT_EQ(store.WriteString("EXPENT", "a"), -1);
  const char bytes[4] = {1, 0, 0, 0};
  EXPECT_EQ(store.WriteBinary("Mode1", bytes, 4), -1);
  EXPECT_EQ(store.LastResult(), CRegStore::kCannotWrite);
  Options o;
  o.options.UPP = 0;
  store.SaveAll(o.refs);
  // The refused entry is absent altogether, with no empty value in its place.
  EXPECT_EQ(backend.values.count("EXPENT"), 0u);
  EXPECT_EQ(backend.values["UPP"].data, "0");  // written after the refused ones
}

}  // namespace
}  // namespace tabulon

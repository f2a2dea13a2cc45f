/*
 * Pins the option table against hand-written copies of what it must hold: the settings-store
 * names, the condition-file keywords, the rule for storing each option and the starting values.
 * The two lists at the top are compared position by position, so moving an entry fails just as a
 * wrong one does. The field test resolves each table entry to an address inside one set of option
 * objects and checks that no address comes up twice. The defaults test changes HOME for the whole
 * process while it runs and puts it back before it ends.
 */
#include "core/option_table.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <set>

#include "core/codec.h"
#include "core/data_file.h"

namespace tabulon {
namespace {

// The settings-store load and save order, group by group.
const std::vector<std::string> kRegistryOrder = {
    "PosLeft",  "PosTop",     "PosRigh",   "PosBottom", "DIR",       "UPP",      "ZENUPP",     "DATE",
    "BACK",     "FORE",       "ZERO",      "COMENT",    "CHAR",      "SAVEMODE", "FILESAVE",   "FILE1",
    "FILE2",    "NULL",       "DELQUOT",   "CHKDELIM",  "LISTMODE",  "SCROFF",   "VIEWDLG",    "CTLREAD",
    "CTLWRITE", "ONMEMORY",   "LOADCLEAR", "DETAILINF", "VIEWPRG",   "VIEWAPL",  "FILENUM",    "MAXOUTNUM",
    "EDITNUM",  "VIEW2TITLE", "VIEW2DISP", "VIEW2ADD1", "VIEW2ADD2", "KIND1",    "KIND2",      "EXECMODE",
    "SIMPLE",   "DIFDISP",    "NONDISP",   "INF",       "LINE  ",    "EXPENT",   "DIRSEARCH1", "DIRSEARCH2",
    "DIRFILE",  "DIRKIND",    "Mode1",     "ZENHAN",  // our own options, after every other
    "CSVQUOTE", "HEADER",     "CODE1",     "CODE2"};

// One expected row of the condition-file table. The keyword and the option name are kept apart
// because neither follows from the other: DIFF= sets DIFDISP, INFOUT= sets INF and UPPZEN= sets
// ZENUPP.
struct Keyword {
  const char* keyword;
  const char* option;
  // Also settles whether the table entry must carry a boolError text: the Bool rows must, the
  // others must not.
  CifForm form;
  CifGroup group;
};
// The condition-file keywords in the order they are tested and written.
const Keyword kKeywords[] = {
    {"FILE1=", "FILE1", CifForm::String, CifGroup::Files},
    {"FILE2=", "FILE2", CifForm::String, CifGroup::Files},
    {"KIND1=", "KIND1", CifForm::Int, CifGroup::Files},
    {"KIND2=", "KIND2", CifForm::Int, CifGroup::Files},
    {"SORT1=", "SORT1", CifForm::List, CifGroup::Files},
    {"SORT2=", "SORT2", CifForm::List, CifGroup::Files},
    {"KEYCOL=", "KEYCOL", CifForm::String, CifGroup::Files},
    {"DATACOL=", "DATACOL", CifForm::String, CifGroup::Files},
    {"SIMPLE=", "SIMPLE", CifForm::Bool, CifGroup::Mode},
    {"DIFF=", "DIFDISP", CifForm::Bool, CifGroup::Mode},
    {"NODISP=", "NONDISP", CifForm::Bool, CifGroup::Mode},
    {"INFOUT=", "INF", CifForm::Bool, CifGroup::Mode},
    {"LINEOUT=", "LINE", CifForm::Bool, CifGroup::Mode},
    {"EXPENT=", "EXPENT", CifForm::String, CifGroup::Mode},
    {"EXEMODE=", "EXECMODE", CifForm::Int, CifGroup::Mode},
    {"DIR=", "DIR", CifForm::String, CifGroup::Options},
    {"VIEWPRG=", "VIEWPRG", CifForm::Int, CifGroup::Options},
    {"VIEWAPL=", "VIEWAPL", CifForm::String, CifGroup::Options},
    {"FILENUM=", "FILENUM", CifForm::Int, CifGroup::Options},
    {"MAXOUTNUM=", "MAXOUTNUM", CifForm::Int, CifGroup::Options},
    {"EDITNUM=", "EDITNUM", CifForm::Int, CifGroup::Options},
    {"LISTMODE=", "LISTMODE", CifForm::Int, CifGroup::Options},
    {"CHKDELIM=", "CHKDELIM", CifForm::Int, CifGroup::Options},
    {"CTLREAD=", "CTLREAD", CifForm::Int, CifGroup::Options},
    {"CTLWRITE=", "CTLWRITE", CifForm::Int, CifGroup::Options},
    {"ONMEMORY=", "ONMEMORY", CifForm::Int, CifGroup::Options},
    {"LOADCLEAR=", "LOADCLEAR", CifForm::Int, CifGroup::Options},
    {"DETAILINF=", "DETAILINF", CifForm::Int, CifGroup::Options},
    {"SCROFF=", "SCROFF", CifForm::Int, CifGroup::Options},
    {"VIEWDLG==", "VIEWDLG", CifForm::Int, CifGroup::Options},
    {"SAVEMODE=", "SAVEMODE", CifForm::Int, CifGroup::Options},
    {"FILESAVE=", "FILESAVE", CifForm::Int, CifGroup::Options},
    {"UPP=", "UPP", CifForm::Int, CifGroup::Options},
    {"UPPZEN=", "ZENUPP", CifForm::Int, CifGroup::Options},
    {"DATE=", "DATE", CifForm::Int, CifGroup::Options},
    {"FORE=", "FORE", CifForm::Int, CifGroup::Options},
    {"BACK=", "BACK", CifForm::Int, CifGroup::Options},
    {"ZERO=", "ZERO", CifForm::Int, CifGroup::Options},
    {"DELQUOT=", "DELQUOT", CifForm::Int, CifGroup::Options},
    {"COMENT=", "COMENT", CifForm::Int, CifGroup::Options},
    {"CHAR=", "CHAR", CifForm::String, CifGroup::Options},
    {"NULL=", "NULL", CifForm::Int, CifGroup::Options},
    {"VIEW2TITLE=", "VIEW2TITLE", CifForm::Int, CifGroup::Detail},
    {"VIEW2DISP=", "VIEW2DISP", CifForm::Int, CifGroup::Detail},
    {"VIEW2ADD1=", "VIEW2ADD1", CifForm::String, CifGroup::Detail},
    {"VIEW2ADD2=", "VIEW2ADD2", CifForm::String, CifGroup::Detail},
    {"DIRSEARCH1=", "DIRSEARCH1", CifForm::String, CifGroup::Directory},
    {"DIRSEARCH2=", "DIRSEARCH2", CifForm::String, CifGroup::Directory},
    {"DIRFILE=", "DIRFILE", CifForm::String, CifGroup::Directory},
    {"DIRKIND", "DIRKIND", CifForm::Int, CifGroup::Directory},
    {"AUTOEXEC=", "AUTOEXEC", CifForm::Int, CifGroup::Always},
    {"ADIREXEC=", "ADIREXEC", CifForm::Int, CifGroup::Always},
    {"AMATCH=", "AMATCH", CifForm::Int, CifGroup::Always},
    {"ZENHAN=", "ZENHAN", CifForm::Bool, CifGroup::Options},  // our own, last
    {"CSVQUOTE=", "CSVQUOTE", CifForm::Bool, CifGroup::Options},
    {"HEADER=", "HEADER", CifForm::Bool, CifGroup::Options},
    {"CODE1=", "CODE1", CifForm::Int, CifGroup::Files},
    {"CODE2=", "CODE2", CifForm::Int, CifGroup::Files},
};

// Whole vectors are compared, so a missing, extra or swapped value fails.
TEST(OptionTable, RegistryValuesInLoadOrder) {
  std::vector<std::string> got;
  // Takes regName rather than name, since the two can differ: the option LINE is stored as "LINE
  // ", with two trailing blanks. An entry without a regName must not turn up here, because a
  // std::string cannot be built from a null pointer.
  for (const OptionDef* d : RegistryOrder()) got.push_back(d->regName);
  EXPECT_EQ(got, kRegistryOrder);
}

TEST(OptionTable, RegistryRules) {
  // The three sets name the exceptions; an option in none of them is expected to be Always. A new
  // option with another rule therefore fails until it is added to its set.
  const std::set<std::string> fileSave = {"FILE1", "FILE2"};
  const std::set<std::string> saveMode = {"KIND1",   "KIND2", "EXECMODE", "SIMPLE",     "DIFDISP",    "NONDISP",
                                          "INF",     "LINE",  "EXPENT",   "DIRSEARCH1", "DIRSEARCH2", "DIRFILE",
                                          "DIRKIND", "CODE1", "CODE2"};  // encodings go with the kinds
  // AUTOEXEC, ADIREXEC and AMATCH are still condition-file keywords; TOFILE is in neither of the
  // expected lists above.
  const std::set<std::string> never = {"SORT1",  "SORT2",    "KEYCOL",   "DATACOL",
                                       "TOFILE", "AUTOEXEC", "ADIREXEC", "AMATCH"};
  for (const OptionDef& d : OptionTable()) {
    SCOPED_TRACE(d.name);
    // The sets share no name, so the order of the tests does not matter. KEYCOL, for example,
    // falls through the first two and gives Never, while DIR falls through all three and gives
    // Always.
    const RegRule want = fileSave.count(d.name)   ? RegRule::FileSave
                         : saveMode.count(d.name) ? RegRule::SaveMode
                         : never.count(d.name)    ? RegRule::Never
                                                  : RegRule::Always;
    EXPECT_EQ(d.regRule, want);
    // Holds in both directions: a Never option has no store name, and an option with any other
    // rule has one.
    EXPECT_EQ(d.regName == nullptr, want == RegRule::Never);
  }
  // A Binary option lives in an integer field like Int and Flag ones, so only its type tells it
  // apart.
  EXPECT_EQ(FindOption("Mode1")->type, OptType::Binary);
}

TEST(OptionTable, KeywordsFormsAndGroupsInOrder) {
  const auto& order = ConditionOrder();
  // Must stop the test on a mismatch: the loop runs to the table's size and would read past the
  // end of kKeywords if the table were longer.
  ASSERT_EQ(order.size(), std::size(kKeywords));
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(kKeywords[i].keyword);
    // Compares the characters; a plain == on two const char pointers would compare addresses.
    EXPECT_STREQ(order[i]->keyword, kKeywords[i].keyword);
    EXPECT_STREQ(order[i]->name, kKeywords[i].option);
    EXPECT_EQ(order[i]->form, kKeywords[i].form);
    EXPECT_EQ(order[i]->group, kKeywords[i].group);
    EXPECT_EQ(order[i]->boolError != nullptr, kKeywords[i].form == CifForm::Bool);
  }
}

TEST(OptionTable, EveryOptionReachesItsOwnField) {
  CAppOptions options;
  CDataFile a, b;
  CDirOptions dir;
  // The first data file serves the options ending in 1 and the second those ending in 2, as the
  // KIND1 and SORT2 checks below show. Swapping a and b here would break them.
  OptionRefs refs{options, a, b, dir};
  std::set<const void*> seen;
  for (const OptionDef& d : OptionTable()) {
    SCOPED_TRACE(d.name);
    // Takes the first accessor that is set and falls back to listField without testing it, so each
    // entry needs at least one of the three. Converting to void pointers lets fields of different
    // types go into one set.
    const void* field = d.intField      ? static_cast<const void*>(d.intField(refs))
                        : d.stringField ? static_cast<const void*>(d.stringField(refs))
                                        : static_cast<const void*>(d.listField(refs));
    // insert reports false in second when the address is already there, which means an earlier
    // entry resolved to the same field.
    EXPECT_TRUE(seen.insert(field).second) << "two options share a field";
    // Together with the next two checks this ties each type to a single accessor, so code that
    // switches on type can call the matching one without a null test.
    EXPECT_EQ(d.intField != nullptr, d.type == OptType::Int || d.type == OptType::Flag || d.type == OptType::Binary);
    EXPECT_EQ(d.stringField != nullptr, d.type == OptType::String);
    EXPECT_EQ(d.listField != nullptr, d.type == OptType::List);
    // Compares addresses, not contents: if two entries shared a name, FindOption could return only
    // one of them and the other would fail here.
    EXPECT_EQ(FindOption(d.name), &d);
  }
  EXPECT_EQ(FindOption("KIND1")->intField(refs), &a.kind);
  EXPECT_EQ(FindOption("SORT2")->listField(refs), &b.columnOrder);
  EXPECT_EQ(FindOption("DIRKIND")->intField(refs), &dir.DIRKIND);
  // The member has a trailing underscore because NULL is a standard macro; the option name keeps
  // the bare word.
  EXPECT_EQ(FindOption("NULL")->intField(refs), &options.NULL_);
  EXPECT_EQ(FindOption("nosuch"), nullptr);
}

TEST(OptionSet, Defaults) {
  // Built before HOME is touched below, so the plain values are checked on an object made in the
  // process's own environment.
  const CAppOptions o;
  const std::pair<std::int32_t, std::int32_t> ints[] = {
      {o.PosLeft, 0},    {o.PosTop, 0},       {o.PosRigh, 750},  {o.PosBottom, 530}, {o.EXECMODE, 0}, {o.SIMPLE, 0},
      {o.DIFDISP, 1},    {o.NONDISP, 1},      {o.INF, 1},        {o.LINE, 0},        {o.TOFILE, 0},   {o.VIEWPRG, 0},
      {o.FILENUM, 1000}, {o.MAXOUTNUM, 5000}, {o.EDITNUM, 1000}, {o.LISTMODE, 0},    {o.CHKDELIM, 0}, {o.CTLREAD, 1},
      {o.CTLWRITE, 1},   {o.ONMEMORY, 1},     {o.LOADCLEAR, 1},  {o.DETAILINF, 1},   {o.SCROFF, 0},   {o.VIEWDLG, 0},
      {o.SAVEMODE, 1},   {o.FILESAVE, 0},     {o.UPP, 1},        {o.ZENUPP, 1},      {o.DATE, 0},     {o.FORE, 0},
      {o.BACK, 0},       {o.ZERO, 0},         {o.DELQUOT, 0},    {o.COMENT, 0},      {o.NULL_, 0},    {o.VIEW2TITLE, 0},
      {o.VIEW2DISP, 0},  {o.AUTOEXEC, 0},     {o.ADIREXEC, 0},   {o.AMATCH, 0},      {o.Mode1, 0}};
  // A failure prints only the index. The rows above hold six pairs each, so index 12 is the first
  // pair of the third row, FILENUM.
  for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(ints[i].first, ints[i].second) << i;
  // DIR starts at the home folder (the Windows default ".\\" names no folder here).
  const char* home = std::getenv("HOME");
  // Copied because a later setenv may overwrite or free the text getenv returned. After this, home
  // is only tested for null.
  const std::string saved = home ? home : "";
  // A slash is added only when the folder lacks one, and an empty HOME gives the current folder
  // instead of the root.
  for (const auto& [value, want] :
       {std::pair{"/home/someone", "/home/someone/"}, std::pair{"/root/", "/root/"}, std::pair{"", "./"}}) {
    ::setenv("HOME", value, 1);
    // A new object for each value, because DIR is worked out from HOME during construction. EXPECT
    // rather than ASSERT lets the test go on to restore HOME after a failure.
    EXPECT_EQ(CAppOptions{}.DIR, want) << value;
  }
  // A HOME that was not set is removed again, which differs from setting it to an empty text.
  if (home)
    ::setenv("HOME", saved.c_str(), 1);
  else
    ::unsetenv("HOME");
  EXPECT_TRUE(o.KEYCOL.empty() && o.DATACOL.empty() && o.EXPENT.empty() && o.CHAR.empty() && o.VIEWAPL.empty());
  const CDirOptions dir;
  EXPECT_EQ(dir.DIRFILE, "*.txt");
  EXPECT_EQ(dir.DIRKIND, 0);
  // The text is held in Shift-JIS, so it is converted before being compared with the UTF-8
  // literal.
  EXPECT_EQ(SjisToUtf8(AllColumnsText()), "全項目");
}

}  // namespace
}  // namespace tabulon

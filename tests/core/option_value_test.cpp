/*
 * Checks how single option values are judged and taken in: which integers an option allows, which
 * choices it can list, and how text becomes a stored value or a reason for refusal. Options are
 * looked up by name in the table, and the setter writes through the references to the option and
 * file objects. Its cases run in order on the same objects, so the checks after the loop also show
 * that a refusal leaves the last accepted value alone.
 */
#include "core/option_value.h"

#include <gtest/gtest.h>

#include "core/codec.h"
#include "core/data_file.h"

namespace tabulon {
namespace {

// Kinds outside 1 to 4 give an empty string instead of failing, on both sides of the range.
TEST(CommentCharFor, EachKindItsOwnCharacter) {
  const std::pair<std::int32_t, const char*> cases[] = {{0, ""},  {1, "#"}, {2, "@"}, {3, "!"},
                                                        {4, "*"}, {5, ""},  {-1, ""}};
  for (const auto& [kind, want] : cases) EXPECT_EQ(CommentCharFor(kind), want) << kind;
}

// Covers both ways of limiting a value. COMENT has a range, 0 to 4, so -1 is refused; FILENUM has
// a list in which -1 is itself a choice, while 250 lies between two choices and is refused.
TEST(IsAllowedValue, FlagsRangesAndLists) {
  struct Case {
    const char* option;
    std::int32_t value;
    bool allowed;
  };
  const Case cases[] = {
      {"UPP", 0, true},        {"UPP", 1, true},           {"UPP", 2, false},           {"COMENT", 4, true},
      {"COMENT", 5, false},    {"COMENT", -1, false},      {"FILENUM", -1, true},       {"FILENUM", 5000, true},
      {"FILENUM", 250, false}, {"MAXOUTNUM", 65535, true}, {"MAXOUTNUM", 50000, false}, {"EXECMODE", 2, true},
      {"EXECMODE", 3, false},
  };
  for (const Case& c : cases) {
    const OptionDef* def = FindOption(c.option);
    // Stops before the dereference below when the name is not in the table.
    ASSERT_NE(def, nullptr) << c.option;
    EXPECT_EQ(IsAllowedValue(*def, c.value), c.allowed) << c.option << " " << c.value;
  }
}

// An empty result does not mean that any value will do: a range gives one as well as an option
// without choices.
TEST(ListedChoices, ListsInOrderRangesNone) {
  // The order is the table's own and not sorted by value: -1 comes last.
  EXPECT_EQ(ListedChoices(*FindOption("FILENUM")), (std::vector<std::int32_t>{100, 1000, 5000, 10000, -1}));
  EXPECT_EQ(ListedChoices(*FindOption("MAXOUTNUM")), (std::vector<std::int32_t>{1000, 5000, 10000, 65535}));
  EXPECT_TRUE(ListedChoices(*FindOption("COMENT")).empty());  // a range
  EXPECT_TRUE(ListedChoices(*FindOption("KEYCOL")).empty());  // no choices
}

TEST(SetOptionFromText, TakesValuesAndRefusesWithAReason) {
  CAppOptions options;
  CDataFile a, b;
  CDirOptions dir;
  OptionRefs refs{options, a, b, dir};
  struct Case {
    const char* option;
    const char* text;
    bool ok;
    const char* error;  // UTF-8; the start of the reason
  };
  const Case cases[] = {
      {"COMENT", "3", true, ""},
      {"COMENT", "+4", true, ""},
      {"COMENT", "7", false, "COMENT に指定できる値は 0-4 です（7）。"},
      {"COMENT", "3x", false, "COMENT には整数を指定して下さい（3x）。"},
      {"UPP", "2", false, "UPP に指定できる値は 0, 1 です（2）。"},
      {"SORT1", "3,1", true, ""},
      {"SORT1", "3,,1", false, "SORT1 には列番号をカンマで区切って指定して下さい（3,,1）。"},
      {"KEYCOL", "all", true, ""},
      {"KEYCOL", "1,x", false, "KEYCOL には「全項目」または列番号をカンマで区切って指定して下さい（1,x）。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + "=" + c.text);
    std::string error;
    EXPECT_EQ(SetOptionFromText(*FindOption(c.option), refs, c.text, error), c.ok);
    // An accepted value must leave the reason empty; a refused one names the option and repeats
    // the offending text.
    EXPECT_EQ(SjisToUtf8(error), c.error);
  }
  // Left by "+4", so the refused 7 and 3x after it changed nothing. Columns 3 and 1 likewise
  // outlive the refused "3,,1".
  EXPECT_EQ(options.COMENT, 4);
  EXPECT_EQ(a.columnOrder, (std::vector<std::int32_t>{3, 1}));
  // The word all is stored as the standard all-columns text, not as typed, and the refused "1,x"
  // does not replace it.
  EXPECT_EQ(options.KEYCOL, AllColumnsText());
}

}  // namespace
}  // namespace tabulon

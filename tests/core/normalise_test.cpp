/*
 * Exercises the path from a raw record to its key and compare texts: single fields are normalised
 * under option switches, chosen columns are joined, columns are reordered, and column lists are
 * checked against two files. Shift-JIS cases hold their expectations in UTF-8, so texts are
 * converted on the way in and back on the way out. The record tests share a fixture whose options
 * are set before each build, while a randomised test compares two ways of building the same key.
 */
#include "core/normalise.h"

#include <gtest/gtest.h>

#include <random>

#include "core/codec.h"
#include "core/data_file.h"
#include "support/fakes.h"

namespace tabulon {
namespace {

// The defaults switch everything off, so an empty initialiser leaves a field unchanged. UPP and
// ZENUPP work the other way round from the rest: 0 turns folding on and 1 turns it off. Designated
// initialisers in the table must follow the declaration order here.
struct Opt {
  int NULL_ = 0, DELQUOT = 0, FORE = 0, BACK = 0, ZERO = 0, DATE = 0, ZENHAN = 0, UPP = 1, ZENUPP = 1;
};

// A switch added to Opt must be copied here too, or the rows that set it would run with the
// default from CAppOptions.
CAppOptions Make(const Opt& o) {
  CAppOptions a;
  a.NULL_ = o.NULL_;
  a.DELQUOT = o.DELQUOT;
  a.FORE = o.FORE;
  a.BACK = o.BACK;
  a.ZERO = o.ZERO;
  a.DATE = o.DATE;
  a.ZENHAN = o.ZENHAN;
  a.UPP = o.UPP;
  a.ZENUPP = o.ZENUPP;
  return a;
}

TEST(NormaliseField, Table) {
  struct Case {
    const char* name;
    Opt opt;
    const char* in;  // UTF-8
    const char* out;
  };
  // Rows that combine switches pin the order of the steps: width conversion, then quotes, then
  // blanks, then zeros or dates, then upper case. For example, a quoted a with a blank on either
  // side keeps its quotes, because they are looked for while the blanks are still outside them.
  // Trimming a field made only of blanks leaves one blank, and stripping zeros from 000 leaves one
  // zero.
  const Case cases[] = {
      {"NULL 0 keeps empty even with ZERO", {.NULL_ = 0, .ZERO = 1}, "", ""},
      {"ZERO leaves one zero", {.ZERO = 1}, "000", "0"},
      {"NULL 2 with ZERO", {.NULL_ = 2, .ZERO = 1}, "", "0"},
      {"NULL 1 with FORE", {.NULL_ = 1, .FORE = 1}, "", " "},
      {"three blanks with FORE", {.NULL_ = 1, .FORE = 1}, "   ", " "},
      {"NULL 0 and FORE: blanks", {.FORE = 1}, "   ", " "},
      {"NULL other value stays empty", {.NULL_ = 5, .FORE = 1}, "", ""},
      {"BACK empties to blank", {.BACK = 1}, "  ", " "},
      {"FORE and ZERO", {.FORE = 1, .ZERO = 1}, " 007", "7"},
      {"ZERO without FORE", {.ZERO = 1}, " 007", " 007"},
      {"sign keeps zeros", {.ZERO = 1}, "-007", "-007"},
      {"letter keeps zeros", {.ZERO = 1}, "A007", "A007"},
      {"DELQUOT", {.DELQUOT = 1}, "\"abc\"", "abc"},
      {"DELQUOT inner quote", {.DELQUOT = 1}, "\"ab\"c\"", "ab\"c"},
      {"DELQUOT one-sided", {.DELQUOT = 1}, "\"abc", "\"abc"},
      {"quotes before blanks", {.DELQUOT = 1, .FORE = 1, .BACK = 1}, " \"a\" ", "\"a\""},
      {"DELQUOT then FORE", {.DELQUOT = 1, .FORE = 1}, "\" a\"", "a"},
      {"full-width blank stays", {.FORE = 1, .BACK = 1}, "　a　", "　a　"},
      {"TAB stays", {.FORE = 1, .BACK = 1}, "\ta\t", "\ta\t"},
      {"UPP 0 ZENUPP 1 folds full width too", {.UPP = 0, .ZENUPP = 1}, "aｂｃ", "AＢＣ"},
      {"UPP 1 ZENUPP 0", {.UPP = 1, .ZENUPP = 0}, "abcａｂｃ", "abcＡＢＣ"},
      {"UPP 0 Greek", {.UPP = 0}, "αβ", "ΑΒ"},
      {"ZENUPP 0 leaves Greek", {.ZENUPP = 0}, "αβ", "αβ"},
      {"DATE after trims", {.FORE = 1, .DATE = 1}, " 2020/1/5", "20200105"},
      {"DATE needs FORE", {.DATE = 1}, " 2020/1/5", " 2020/1/5"},
      {"DATE in quotes", {.DELQUOT = 1, .DATE = 1}, "\"H01.02.03\"", "19890203"},
      {"DATE then UPP", {.DATE = 1, .UPP = 0}, "h01.02.03", "19890203"},
      {"nothing on", {}, " a ", " a "},
      {"ZENHAN off leaves widths", {}, "ｶﾞｽＡ", "ｶﾞｽＡ"},
      {"ZENHAN joins marks", {.ZENHAN = 1}, "ｶﾞｽ", "ガス"},
      {"ZENHAN before UPP", {.ZENHAN = 1, .UPP = 0}, "ａｂｃ", "ABC"},
      {"ZENHAN before ZENUPP", {.ZENHAN = 1, .ZENUPP = 0}, "ａｂ", "ab"},
      {"ZENHAN before the blank steps", {.FORE = 1, .BACK = 1, .ZENHAN = 1}, "　ａ　", "a"},
      {"ZENHAN before ZERO", {.ZERO = 1, .ZENHAN = 1}, "００７", "7"},
      {"ZENHAN before DATE", {.DATE = 1, .ZENHAN = 1}, "２０２０／１／５", "20200105"},
      {"ZENHAN before DELQUOT", {.DELQUOT = 1, .ZENHAN = 1}, "＂ｶ＂", "カ"},
  };
  const CDateConverter dates;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CAppOptions options = Make(c.opt);
    // The field is changed in place, so each row needs its own string.
    std::string field = Sjis(c.in);
    NormaliseField(field, options, dates);
    EXPECT_EQ(SjisToUtf8(field), c.out);
  }
}

class KeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file.columnCount = 3;
    file.delimiter = ',';
  }
  // Key and compare value of record with KEYCOL / DATACOL as number lists.
  std::pair<std::string, std::string> Build(std::string_view record, std::vector<std::int32_t> keys,
                                            std::vector<std::int32_t> compares, bool all = false) {
    CKeyBuilder builder(options, dates);
    // Both outputs start with old text to prove that BuildKey replaces it instead of appending,
    // even when a column list is empty.
    std::string key = "stale", compare = "stale";
    // The separator is worked out here from CHKDELIM, so a test must set that option before it
    // calls Build.
    const KeyLayout layout{all, std::move(keys), std::move(compares), JoinSeparator(options.CHKDELIM)};
    builder.BuildKey(record, file, layout, key, compare);
    return {SjisToUtf8(key), SjisToUtf8(compare)};
  }
  CAppOptions options;
  CDateConverter dates;
  CDataFile file;
};

// Field 2 is a blank, x and a blank. FORE removes the leading blank and UPP 0 folds the letter,
// but BACK is off, so the trailing blank stays in the compare value.
TEST_F(KeyTest, WorkedExample) {
  options.CHKDELIM = 1;
  options.UPP = 0;
  options.FORE = 1;
  EXPECT_EQ(Build("a01, x ,b", {1, 3}, {2}), std::make_pair(std::string("A01+B"), std::string("X ")));
}

// Columns are joined in list order and repeats are kept: {3, 1} gives b before a, and {2, 2} gives
// x twice. Key and compare value use the same separator; 0 and the unlisted value 9 join with
// nothing.
TEST_F(KeyTest, SeparatorsAndLists) {
  struct Case {
    int chkdelim;
    std::vector<std::int32_t> keys, compares;
    std::string key, compare;
  };
  const Case cases[] = {
      {0, {1, 3}, {2}, "ab", "x"}, {1, {1, 3}, {2}, "a+b", "x"}, {2, {3, 1}, {2, 2}, "b,a", "x,x"},
      {3, {1, 3}, {}, "a\tb", ""}, {9, {1, 2}, {3}, "ax", "b"},  {1, {}, {}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chkdelim);
    options.CHKDELIM = c.chkdelim;
    EXPECT_EQ(Build("a,x,b", c.keys, c.compares), std::make_pair(c.key, c.compare));
  }
}

// Without a separator, different records can give the same key: a and b join to ab, and so do ab
// and an empty field. With all columns selected, the empty lists are ignored and the compare value
// also covers the whole record.
TEST_F(KeyTest, AllColumnsCollideWithoutSeparator) {
  file.columnCount = 2;
  EXPECT_EQ(Build("a,b", {}, {}, true).first, "ab");
  EXPECT_EQ(Build("ab,", {}, {}, true).first, "ab");
  EXPECT_EQ(Build("ab,", {}, {}, true).second, "ab");
  options.CHKDELIM = 1;
  EXPECT_EQ(Build("a,b", {}, {}, true).first, "a+b");
}

// Columns the record lacks are treated as empty fields and normalised like the others. With NULL_
// 1 each becomes one blank, so a alone gives a, blank, blank joined by plus signs; with NULL_ 2 a
// missing column becomes 0.
TEST_F(KeyTest, ShortRecordsArePaddedWithNormalisedFields) {
  options.NULL_ = 1;
  options.CHKDELIM = 1;
  EXPECT_EQ(Build("a", {1, 2, 3}, {3}), std::make_pair(std::string("a+ + "), std::string(" ")));
  options.NULL_ = 2;
  EXPECT_EQ(Build("a", {2}, {}).first, "0");
}

TEST_F(KeyTest, ColumnOrder) {
  // Key column numbers refer to positions after reordering. Here column 1 is the old third field,
  // column 2 the old first, and column 3 asks for a fifth field that does not exist, so it is
  // empty and the key is ba.
  file.columnOrder = {3, 1, 5};
  EXPECT_EQ(Build("a,x,b", {1, 2, 3}, {}).first, "ba");
  EXPECT_EQ(ApplyColumnOrder(file, {"a", "x", "b"}), (std::vector<std::string>{"b", "a", ""}));
  file.columnOrder = {0, -1, 2};  // as a condition file may give them: no crash, empty texts
  EXPECT_EQ(ApplyColumnOrder(file, {"a", "x"}), (std::vector<std::string>{"", "", "x"}));
  // An empty order means the fields keep their own order, not that there are no columns.
  file.columnOrder.clear();
  EXPECT_EQ(ApplyColumnOrder(file, {"a", "x"}), (std::vector<std::string>{"a", "x"}));
}

TEST(KeyView, GivesBuildKeyOnlysKeyAndOutlivesTheNextKey) {
  // Random records and options: the view is the key BuildKeyOnly builds, and it
  // still holds after the same builder keys the next record, whether it points
  // into the record (a single column left as it is) or into the key buffer.
  std::mt19937 rng(1217);
  // The pool mixes blanks, quotes, dates, wide characters and a lone Shift-JIS lead byte, which
  // ends up directly before a delimiter or the end of the record.
  const std::string pieces[] = {"k1",         " k1",        "k1 ",        "00",     "",         "\"x\"",
                                "\"a,b\"",    "\"p\"\"q\"", "2024/01/02", "R6.1.2", Sjis("ｶﾞ"), Sjis("ａｂ"),
                                Sjis("髙﨑"), "\x82",       "\xED\x40",   "abc"};
  // The same for a file read in UTF-8, with characters Shift-JIS lacks.
  const std::string utf8Pieces[] = {"k1", " k1", "ｋ１", "", "\"x\"", "2024/01/02", "ｶﾞ", "髙﨑纊", "𠮷", "😀", "ａｂ"};
  const auto pick = [&](const auto& pool) -> const auto& { return pool[rng() % std::size(pool)]; };
  // Column 5 lies beyond the largest column count drawn below, and {2, 1, 2} repeats a column.
  const std::vector<std::int32_t> keyLists[] = {{1}, {2}, {3}, {5}, {1, 2}, {2, 1, 2}};
  // The empty order is listed twice so that half the rounds, on average, run without reordering.
  const std::vector<std::int32_t> orders[] = {{}, {}, {2, 1}, {3, 1, 5}};
  for (int round = 0; round < 3000; ++round) {
    CAppOptions options;
    // Each flag is 1 in about a quarter of the rounds. For UPP and ZENUPP that means folding is on
    // in the other three quarters.
    for (std::int32_t* flag : {&options.UPP, &options.ZENUPP, &options.FORE, &options.BACK, &options.ZERO,
                               &options.DELQUOT, &options.DATE, &options.ZENHAN})
      *flag = static_cast<std::int32_t>(rng() % 4 == 0);
    options.NULL_ = static_cast<std::int32_t>(rng() % 3 == 0 ? rng() % 4 : 0);
    options.CHKDELIM = static_cast<std::int32_t>(rng() % 3);
    const CDateConverter dates;
    CDataFile file;
    file.delimiter = ",\t|"[rng() % 3];
    file.columnCount = 1 + static_cast<std::int32_t>(rng() % 4);
    file.quoted = rng() % 4 == 0;
    file.columnOrder = pick(orders);
    const bool utf8 = rng() % 3 == 0;
    file.encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
    const KeyLayout layout{rng() % 8 == 0, pick(keyLists), {}, JoinSeparator(options.CHKDELIM)};
    // The number of fields is drawn independently of columnCount, so records come out both shorter
    // and longer than the file's column count.
    const auto record = [&] {
      std::string r;
      for (std::int32_t f = 0, n = 1 + static_cast<std::int32_t>(rng() % 4); f < n; ++f) {
        if (f) r += file.delimiter;
        r += utf8 ? pick(utf8Pieces) : pick(pieces);
      }
      return r;
    };
    // The records must stay alive as named strings, since a view may point straight into them.
    const std::string first = record(), second = record();
    CKeyBuilder builder(options, dates), plain(options, dates);
    std::string firstKey = "stale", secondKey = "stale", want, wantSecond;
    // Both views are taken before either is checked, so a first view resting on memory that the
    // second call reuses would show up as a mismatch. The expected keys come from a separate
    // builder, which leaves this one's state alone.
    const std::string_view view = builder.KeyView(first, file, layout, firstKey);
    const std::string_view next = builder.KeyView(second, file, layout, secondKey);
    plain.BuildKeyOnly(first, file, layout, want);
    plain.BuildKeyOnly(second, file, layout, wantSecond);
    SCOPED_TRACE(testing::PrintToString(first) + " then " + testing::PrintToString(second));
    ASSERT_EQ(view, want);
    ASSERT_EQ(next, wantSecond);
    // Addresses are compared as integers because ordering pointers into unrelated buffers is not
    // specified by the language.
    const auto within = [](std::string_view part, std::string_view whole) {
      const auto at = reinterpret_cast<std::uintptr_t>(part.data()),
                 begin = reinterpret_cast<std::uintptr_t>(whole.data());
      return !part.empty() && at >= begin && at + part.size() <= begin + whole.size();
    };
    // Matching text is not enough: a non-empty view must lie inside its own record or its own key
    // buffer, not in storage held by the builder.
    ASSERT_TRUE(view.empty() || within(view, first) || within(view, firstKey));
  }
}

TEST(CheckColumnLists, RefusesColumnsOutsideEitherFile) {
  CAppOptions options;
  CDataFile a, b;
  a.columnCount = 3;
  b.columnCount = 2;
  struct Case {
    std::string keycol, datacol;
    std::vector<std::int32_t> orderB;
    int simple;
    bool ok;
    std::string message;
  };
  // A column must exist in both files, so 3 is refused for B, which has two. A trailing comma
  // counts as an entry of 0, and a number too large for 32 bits is reported with all its digits
  // instead of wrapping into range.
  const Case cases[] = {
      {"1", "2", {}, 0, true, ""},
      {"1",
       "3",
       {},
       0,
       false,
       "比較項目の列番号 3 はファイルBにありません（列は 1 から 2 までです）。\n列を選び直して下さい。"},
      {"0",
       "",
       {},
       0,
       false,
       "キー項目の列番号 0 はファイルAにありません（列は 1 から 3 までです）。\n列を選び直して下さい。"},
      {"1,",
       "",
       {},
       0,
       false,
       "キー項目の列番号 0 はファイルAにありません（列は 1 から 3 までです）。\n列を選び直して下さい。"},
      {"99999999999",
       "",
       {},
       0,
       false,
       "キー項目の列番号 99999999999 はファイルAにありません（列は 1 から 3 までです）。\n列を選び直して下さい。"},
      {"3", "", {2, 1, 1}, 0, true, ""},  // B has three columns after its order
      {"", "", {}, 0, true, ""},          // empty lists: every key empty
      {"全項目", "9", {}, 0, true, ""},   // DATACOL is not used with all columns
      {"9", "9", {}, 1, true, ""},        // simple matching uses no columns
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keycol + "/" + c.datacol);
    options.KEYCOL = Sjis(c.keycol);
    options.DATACOL = Sjis(c.datacol);
    options.SIMPLE = c.simple;
    b.columnOrder = c.orderB;
    // A new recorder for each row keeps earlier errors out; an accepted row must record none and a
    // refused row exactly one.
    test::RecordingMessages messages;
    EXPECT_EQ(CheckColumnLists(options, a, b, messages), c.ok);
    if (c.ok)
      EXPECT_TRUE(messages.errors.empty());
    else
      EXPECT_EQ(messages.errors, std::vector<std::string>{c.message});
  }
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

TEST(FieldNormaliser, SplitsWithNormalisedPadding) {
  CAppOptions o;
  o.NULL_ = 1;
  o.UPP = 0;
  o.FORE = 1;
  const CDateConverter dates;
  const FieldNormaliser normaliser(o, dates);
  // The first field loses its blank and is folded to A. The empty second field and the missing
  // fourth both become one blank through NULL_ 1, and FORE does not remove it.
  EXPECT_EQ(SplitFields(" a,,b", 4, ',', &normaliser), (std::vector<std::string>{"A", " ", "B", " "}));
}

}  // namespace
}  // namespace tabulon

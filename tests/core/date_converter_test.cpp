/*
 * Checks how dates in Western, era-name and era-letter forms are recognised and rewritten as eight
 * digits, year first. The table test sends each row through NormaliseDate, where a field that is
 * not accepted has to come back unchanged. The other tests look at what lies beneath: the time
 * that ParseDate extracts, its refusal of long input, and the era list that gives an era year its
 * Western year.
 */
#include "core/date_converter.h"

#include <gtest/gtest.h>

#include "core/codec.h"

namespace tabulon {
namespace {

// Equal strings mean the field is expected to stay as it is, because it is no acceptable date or,
// as with "20200105", because it already has the output form.
struct Case {
  const char* in;  // UTF-8, converted to Shift-JIS
  const char* out;
};

// Every row: the field before and after NormaliseDate.
const Case kCases[] = {
    // Western forms.
    {"2020/1/5", "20200105"},
    {"2020/01/05", "20200105"},
    {"2020.1.5", "20200105"},
    {"2020年1月5日", "20200105"},
    {"20200105", "20200105"},
    {"2020/01/05 13:45:10", "20200105"},
    {"2020/01/05   13:45:10", "2020/01/05   13:45:10"},  // 21 bytes: too long
    {"2020/1/05  13:45:10", "20200105"},                 // blank run of two, 19 bytes
    {"2020/01/05 13:45", "2020/01/05 13:45"},
    {"2020/01/05 24:00:00", "2020/01/05 24:00:00"},
    {"2020/01/05 23:60:00", "2020/01/05 23:60:00"},
    {"2020/02/30", "2020/02/30"},
    {"2019/02/29", "2019/02/29"},
    {"1900/02/29", "1900/02/29"},
    {"2000/02/29", "20000229"},
    {"2024/02/29", "20240229"},
    {"0202/01/05", "0202/01/05"},
    {"999/01/01", "999/01/01"},
    {"12345678", "12345678"},
    {"1234567", "1234567"},
    {"2020/1/", "2020/1/"},
    {"2020/13/01", "2020/13/01"},
    {"2020/-1/01", "2020/-1/01"},
    {" 2020/01/05", " 2020/01/05"},
    {"\"2020/01/05\"", "\"2020/01/05\""},
    {"2020.01.05xyz", "20200105"},   // bytes after the pattern are ignored
    {"2020/01/05x", "2020/01/05x"},  // 11 bytes with "/"
    {"", ""},
    // Era names.
    {"平成01年02月03日", "19890203"},
    {"平成 1年 2月 3日", "19890203"},
    {"平成1年2月3日", "平成1年2月3日"},
    {"平成元年02月03日", "平成元年02月03日"},
    {"昭和64年01月07日", "19890107"},
    {"明治45年07月29日", "19120729"},
    {"大正15年12月24日", "19261224"},
    {"明治01年01月01日", "18680101"},
    {"平成01年01月01日", "19890101"},  // the era's start day is not checked
    {"令和01年05月01日", "20190501"},
    {"令和01年05月02日", "20190502"},
    {"令和05年04月01日", "20230401"},
    {"令和 5年 4月 1日", "20230401"},
    {"令和元年05月01日", "令和元年05月01日"},  // as 平成元年: 元 is no number
    {"令和01年04月30日", "20190430"},          // the era's start day is not checked
    {"平成", "平成"},
    // Era letters.
    {"H01.02.03", "19890203"},
    {"h01.02.03", "19890203"},
    {"S64.01.07", "19890107"},
    {"M45.07.29", "19120729"},
    {"t15.12.24", "19261224"},
    {"H1.2.3", "H1.2.3"},
    {"R01.05.01", "20190501"},
    {"R05.04.01", "20230401"},
    {"r05.04.01", "20230401"},
    {"R5.4.1", "R5.4.1"},
    {"abc", "abc"},
    {"H01-02-03", "H01-02-03"},
};

TEST(CDateConverter, NormaliseTable) {
  const CDateConverter dates;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.in);
    // Length is counted in Shift-JIS bytes: 平成01年02月03日 takes 16 there but 21 in UTF-8, more than
    // the 19 of the longest accepted row.
    std::string field = Sjis(c.in);
    dates.NormaliseDate(field);
    EXPECT_EQ(SjisToUtf8(field), c.out);
  }
}

TEST(CDateConverter, LengthLimitAndTime) {
  const CDateConverter dates;
  ParsedDate d;
  EXPECT_TRUE(dates.ParseDate("2020/01/05 13:45:10", d));
  // The parts are read before the refused calls below, so nothing here depends on what a refusal
  // leaves in d.
  EXPECT_EQ(d.hour, 13);
  EXPECT_EQ(d.minute, 45);
  EXPECT_EQ(d.second, 10);
  // 10 + 10 = 20 bytes, one more than the 19-byte form accepted above.
  const std::string twenty = "2020/01/05" + std::string(10, 'x');
  EXPECT_FALSE(dates.ParseDate(twenty, d));
  EXPECT_FALSE(dates.ParseDate(std::string(100000, '1'), d));
}

// Year 1 of an era is its start year, so 昭和64 becomes 1926 + 64 - 1 = 1989.
TEST(CDateConverter, EraTableFromStartDates) {
  const CDateConverter dates;
  const int want[][3] = {{1868, 9, 8}, {1912, 7, 30}, {1926, 12, 25}, {1989, 1, 8}, {2019, 5, 1}};
  // ASSERT ends the test on a wrong size, before the indexing below could run past the end.
  ASSERT_EQ(dates.Eras().size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(dates.Eras()[i].startYear, want[i][0]);
    EXPECT_EQ(dates.Eras()[i].startMonth, want[i][1]);
    EXPECT_EQ(dates.Eras()[i].startDay, want[i][2]);
  }
  EXPECT_EQ(SjisToUtf8(dates.Eras()[3].name), "平成");
  EXPECT_EQ(dates.Eras()[3].letter, "H");
  EXPECT_EQ(SjisToUtf8(dates.Eras()[4].name), "令和");
  EXPECT_EQ(dates.Eras()[4].letter, "R");
}

}  // namespace
}  // namespace tabulon

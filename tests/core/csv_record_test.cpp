#include "core/csv_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabulon {
namespace {

std::vector<std::string> Fields(std::string_view record, char delimiter = ',',
                                TextEncoding encoding = TextEncoding::ShiftJis) {
  std::vector<std::string_view> views;
  SplitQuotedFields(record, delimiter, encoding, views);
  return {views.begin(), views.end()};
}

TEST(SplitQuotedFields, Rfc4180Corners) {
  struct Case {
    const char* name;
    std::string record;
    char delimiter;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"plain", "a,b,c", ',', {"a", "b", "c"}},
      {"delimiter inside quotes", "\"x,y\",z", ',', {"\"x,y\"", "z"}},
      {"doubled quote inside", "\"say \"\"hi\"\"\",1", ',', {"\"say \"\"hi\"\"\"", "1"}},
      {"empty quoted field", "\"\",a", ',', {"\"\"", "a"}},
      {"quote inside an unquoted field", "ab\"c,d", ',', {"ab\"c", "d"}},
      {"quote at the end of a field", "ab\",d", ',', {"ab\"", "d"}},
      {"text after the closing quote", "\"ab\"c,d", ',', {"\"ab\"c", "d"}},
      {"line end inside quotes", "\"a\r\nb\",c", ',', {"\"a\r\nb\"", "c"}},
      {"empty fields", ",,", ',', {"", "", ""}},
      {"empty record", "", ',', {""}},
      {"tab", "\"a\tb\"\tc", '\t', {"\"a\tb\"", "c"}},
      // 表 is 0x95 0x7C in Shift-JIS: its second byte is "|".
      {"Shift-JIS second byte is the delimiter", "\x95\x7C|x", '|', {"\x95\x7C", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Fields(c.record, c.delimiter), c.want) << c.name;
  // In UTF-8 every byte of a multi-byte character is 0x80 or more.
  EXPECT_EQ(Fields("\"\xE9\xAB\x99,\xF0\x9F\x98\x80\",x", ',', TextEncoding::Utf8),
            (std::vector<std::string>{"\"\xE9\xAB\x99,\xF0\x9F\x98\x80\"", "x"}));
}

TEST(FindQuotedRecordEnd, RecordsSpanLinesInsideQuotes) {
  const std::string text = "a,\"x\r\ny\",b\r\nc,d\n\"open,\ne\n";
  QuotedRecordEnd r = FindQuotedRecordEnd(text, 0, ',', TextEncoding::ShiftJis);
  EXPECT_EQ(text.substr(0, r.end), "a,\"x\r\ny\",b");
  EXPECT_FALSE(r.unterminated);
  r = FindQuotedRecordEnd(text, r.next, ',', TextEncoding::ShiftJis);
  EXPECT_EQ(text.substr(text.find("c,d"), r.end - text.find("c,d")), "c,d");
  const std::size_t openAt = r.next;
  r = FindQuotedRecordEnd(text, openAt, ',', TextEncoding::ShiftJis);
  // The quote never closes: the record runs to the end, and says so.
  EXPECT_TRUE(r.unterminated);
  EXPECT_EQ(r.end, text.size());
  EXPECT_EQ(r.next, text.size());
  // A last record without a line end; a CR before the end is not part of it.
  const std::string last = "k,v\r";
  r = FindQuotedRecordEnd(last, 0, ',', TextEncoding::ShiftJis);
  EXPECT_EQ(r.end, 3u);
  EXPECT_FALSE(r.unterminated);
}

TEST(UnquoteField, TakesOffThePairAndUndoesDoubling) {
  const std::pair<const char*, const char*> cases[] = {
      {"\"a,b\"", "a,b"}, {"\"say \"\"hi\"\"\"", "say \"hi\""},
      {"\"\"", ""},       {"plain", "plain"},
      {"ab\"c", "ab\"c"}, {"\"ab\"c", "abc"},
      {"\"open", "open"}, {"\"\x95\x7C\"", "\x95\x7C"},
  };
  for (const auto& [field, want] : cases) EXPECT_EQ(UnquoteField(field), want) << field;
}

}  // namespace
}  // namespace tabulon

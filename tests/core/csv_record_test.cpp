/*
 * Checks the rule for quoted records and fields, first on worked examples and then by comparing
 * faster ways of applying it with the plain one. FindQuotedRecordEnd finds where a record stops,
 * SplitQuotedFields cuts it into fields with their quotes still on, and UnquoteField takes the
 * quotes off. The comparison on random text uses the first two as its reference, so the example
 * tests must hold before its result means much.
 */
#include "core/csv_record.h"

#include <gtest/gtest.h>

#include <random>

#include "core/line_walk.h"

#include <string>
#include <vector>

namespace tabulon {
namespace {

// Copies the views into strings, since views own no text and the record passed in may be a
// temporary.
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
  // A quote opens a field only as its first byte: ab"c,d splits at the comma as if the quote were
  // a letter. After a closing quote further text still belongs to the same field, so "ab"c stays
  // whole.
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
  // The end excludes the CR LF and next lies past it: the first record takes bytes 0 to 9, so end
  // is 10 and next is 12. The CR LF between the quotes does not stop it.
  QuotedRecordEnd r = FindQuotedRecordEnd(text, 0, ',', TextEncoding::ShiftJis);
  EXPECT_EQ(text.substr(0, r.end), "a,\"x\r\ny\",b");
  EXPECT_FALSE(r.unterminated);
  r = FindQuotedRecordEnd(text, r.next, ',', TextEncoding::ShiftJis);
  EXPECT_EQ(text.substr(text.find("c,d"), r.end - text.find("c,d")), "c,d");
  const std::size_t openAt = r.next;
  r = FindQuotedRecordEnd(text, openAt, ',', TextEncoding::ShiftJis);
  // The quote never closes: the record runs to the end, and says so.
  EXPECT_TRUE(r.unterminated);
  // With the quote still open both positions are the text's size, 25 here, so a caller moving on
  // to next stops there.
  EXPECT_EQ(r.end, text.size());
  EXPECT_EQ(r.next, text.size());
  // A last record without a line end keeps a CR, as a last line does.
  const std::string last = "k,v\r";
  r = FindQuotedRecordEnd(last, 0, ',', TextEncoding::ShiftJis);
  // All four bytes belong to the record, because a CR is taken off only when a line feed follows
  // it.
  EXPECT_EQ(r.end, 4u);
  EXPECT_FALSE(r.unterminated);
}

TEST(UnquoteField, TakesOffThePairAndUndoesDoubling) {
  // Fields without a leading quote come back unchanged. Text after the closing quote is kept, so
  // "ab"c gives abc, and a quote that never closes is dropped from the front alone.
  const std::pair<const char*, const char*> cases[] = {
      {"\"a,b\"", "a,b"}, {"\"say \"\"hi\"\"\"", "say \"hi\""},
      {"\"\"", ""},       {"plain", "plain"},
      {"ab\"c", "ab\"c"}, {"\"ab\"c", "abc"},
      {"\"open", "open"}, {"\"\x95\x7C\"", "\x95\x7C"},
  };
  for (const auto& [field, want] : cases) EXPECT_EQ(UnquoteField(field, TextEncoding::ShiftJis), want) << field;
}

// Text made of the bytes that matter to the quoting rule, quotes most of all;
// 0x81 and 0x95 are lead bytes, 0x7C ("|") and 0x22 can follow them.
std::string AwkwardText(std::mt19937& rng, std::size_t length) {
  // A braced list of characters has no terminating zero, so the last index is sizeof minus 1. The
  // quote fills three of the 13 places and the bar two, which makes them more frequent than the
  // other bytes.
  static const char kBytes[] = {'a', ',', '|', '\t', '"', '"', '"', '\r', '\n', '\x81', '\x95', '\x7C', ' '};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 1);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += kBytes[pick(rng)];
  return text;
}

struct PlainRecord {
  std::size_t start, end;
  int fields;
  // Needed to compare whole vectors of records with EXPECT_EQ.
  bool operator==(const PlainRecord&) const = default;
};

TEST(QuotedFastPaths, AgreeWithThePlainRuleOnAwkwardText) {
  // The fixed seed makes a failing round come back on the next run.
  std::mt19937 rng(20261217);
  for (int round = 0; round < 4000; ++round) {
    const std::string text = AwkwardText(rng, rng() % 150);
    // The delimiter changes with period three and the encoding with period two, so six rounds in a
    // row cover each pairing once.
    const char delimiter = ",|\t"[round % 3];
    const TextEncoding encoding = round % 2 ? TextEncoding::Utf8 : TextEncoding::ShiftJis;
    SCOPED_TRACE(testing::PrintToString(text) + " delimiter " + delimiter);
    // Records the plain way, and each one's fields.
    std::vector<PlainRecord> plain;
    // The largest size_t stands for "no quote left open", the same value WalkQuotedRecords returns
    // in that case.
    std::size_t open = static_cast<std::size_t>(-1);
    std::vector<std::string_view> fields;
    for (std::size_t pos = 0; pos < text.size();) {
      const QuotedRecordEnd r = FindQuotedRecordEnd(text, pos, delimiter, encoding);
      if (r.unterminated) {
        open = pos;
        break;
      }
      SplitQuotedFields(std::string_view(text).substr(pos, r.end - pos), delimiter, encoding, fields);
      plain.push_back({pos, r.end, static_cast<int>(fields.size())});
      pos = r.next;
    }
    // The loader's block walk.
    std::vector<PlainRecord> walked;
    // The walk reports each record's bounds and field count through the callback and returns where
    // an unclosed record began. If there is one, only that position is compared, not the records.
    const std::size_t walkOpen = WalkQuotedRecords(text, delimiter, encoding == TextEncoding::ShiftJis,
                                                   [&](std::size_t start, std::size_t end, bool, int n) {
                                                     walked.push_back({start, end, n});
                                                   });
    EXPECT_EQ(walkOpen, open);
    if (open == static_cast<std::size_t>(-1)) {
      EXPECT_EQ(walked, plain);
    }
    // Line by line, as a file is streamed.
    std::size_t lineStart = 0, recordStart = 0, r = 0;
    bool quoted = false;
    while (lineStart < text.size()) {
      std::size_t lf = text.find('\n', lineStart);
      const bool last = lf == std::string::npos;
      if (last) lf = text.size();
      const bool wasOpen = quoted;
      // Carries the open-quote state from line to line. A line that starts with no quote open
      // begins a record, and one that leaves none open completes it, which must match the next
      // plain record's start.
      quoted = QuoteOpenAfter(std::string_view(text).substr(lineStart, lf - lineStart), wasOpen, delimiter, encoding);
      if (!wasOpen) recordStart = lineStart;
      if (!quoted) {
        // Stops the test before plain is indexed past its end.
        ASSERT_LT(r, plain.size());
        EXPECT_EQ(recordStart, plain[r++].start);
      }
      // After a last line without a line feed this is one past the size, which still ends the
      // loop.
      lineStart = lf + 1;
    }
    EXPECT_EQ(quoted, open != static_cast<std::size_t>(-1));
    // The engine's split, with every count and every number of fields needed.
    for (const PlainRecord& p : plain) {
      const std::string_view record = std::string_view(text).substr(p.start, p.end - p.start);
      SplitQuotedFields(record, delimiter, encoding, fields);
      // Goes one past the record's own number of fields, to see that a missing field becomes an
      // empty view.
      for (int count = 1; count <= p.fields + 1; ++count) {
        for (int needed : {1, count - 1, count}) {
          // The filler shows which slots the split left alone: those from the needed number on
          // must still read "unset".
          std::vector<std::string_view> fast(static_cast<std::size_t>(count), "unset");
          int normalised = 0;
          // The callback must run once for each slot filled, missing fields included. For "a,b"
          // with count 3 and needed 3 that is three calls, giving a, b and an empty view.
          SplitQuotedFieldsWith(
              record, count, delimiter, encoding, fast, [&](std::string_view&) { ++normalised; }, needed);
          // When count is 1, count - 1 asks for 0 fields, and then no slot is filled.
          const int set = std::min(std::max(needed, 0), count);
          EXPECT_EQ(normalised, set);
          for (int i = 0; i < count; ++i) {
            const std::string_view want = i >= set ? std::string_view("unset")
                                          : i < p.fields - 1 || (i == p.fields - 1)
                                              ? fields[static_cast<std::size_t>(i)]
                                              : std::string_view();
            // The last field kept takes no more than its own text: the rest is dropped.
            EXPECT_EQ(fast[static_cast<std::size_t>(i)], want) << "count " << count << " needed " << needed;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tabulon

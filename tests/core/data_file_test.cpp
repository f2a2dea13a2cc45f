/*
 * Checks loading a file from its first bytes to the records it keeps: finding the delimiter and
 * encoding, cutting records, counting columns, and reporting failures or a user's refusal. The
 * tests write real files or pipes, call Load with fakes for the messages and the window, and then
 * compare the file's counts, its kept records and what BeginRead, ReadRecord and EndRead deliver.
 * Many run twice, with ONMEMORY on and off, since both ways must give the same records. Load
 * returns 1 for success, 0 when the user declines and -1 on failure.
 */
#include "core/data_file.h"

#include <gtest/gtest.h>
#include <chrono>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "core/codec.h"
#include "core/sjis_text.h"
#include "support/fakes.h"

namespace tabulon {
namespace {

using test::RecordingMessages;
using test::RecordingWindow;

// Enough memory for any file, so that a load asks no question about it.
std::uint64_t Plenty() { return UINT64_MAX; }
// Little enough that even an 8-byte file is more than a third of it and brings up the question.
std::uint64_t Scarce() { return 10; }

class LoadTest : public test::TempDirTest {
 protected:
  // Loads bytes as file which with the given kind; returns the load's result.
  int LoadBytes(const std::string& bytes, std::int32_t kind = 0, int which = 1, bool count = true) {
    // Rewrites the same path and loads into the same object, so repeated calls within a test also
    // show that nothing of the previous load remains. The encoding choice in file.code is not
    // touched here.
    file.path = Write("data.csv", bytes);
    file.kind = kind;
    return Load(which, file, count, ctx);
  }
  // Reads through the path a match would use, in place of looking at the kept records. The
  // argument picks memory or file for this reading and may differ from the ONMEMORY the load used.
  std::vector<std::string> ReadAll(bool onMemory) {
    std::vector<std::string> out;
    EXPECT_TRUE(file.BeginRead(onMemory, messages));
    std::string_view r;
    for (std::int64_t i = 0; file.ReadRecord(i, r); ++i) out.emplace_back(r);
    file.EndRead();
    return out;
  }

  CAppOptions options;
  RecordingMessages messages;
  RecordingWindow window;
  // Must stay below options, messages and window, which it refers to: members are initialised in
  // the order they are declared.
  LoadContext ctx{options, messages, &window, &Plenty};
  CDataFile file;
};

TEST_F(LoadTest, DelimiterDetection) {
  std::string elevenPlain;
  for (int i = 0; i < 11; ++i) elevenPlain += "plain line\n";
  struct Case {
    std::string name, bytes;
    std::int32_t kind;
    char want;
  };
  const Case cases[] = {
      {"tab wins over comma", "a,b\tc\n", 0, '\t'},
      {"comma", "x\na,b\n", 0, ','},
      {"bar", "a|b\n", 0, '|'},
      {"trail 0x7C is no bar", Sjis("ポポ") + "\n", 0, '\n'},
      {"twelfth line too late", elevenPlain + "a,b\n", 0, '\n'},
      {"empty lines count among eleven", std::string(10, '\n') + "x\na,b\n", 0, '\n'},
      {"within eleven", std::string(10, '\n') + "a,b\n", 0, ','},
      {"unknown kind detects", "a\tb\n", 7, '\t'},
      {"CSV kind", "a\tb\n", 1, ','},
      {"TAB kind", "a,b\n", 2, '\t'},
      {"Text kind", "a,b\n", 3, '\n'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(LoadBytes(c.bytes, c.kind), 1);
    EXPECT_EQ(file.delimiter, c.want);
  }
}

TEST_F(LoadTest, RecordsLineEndsAndCounts) {
  struct Case {
    std::string name, bytes;
    std::int32_t kind;
    std::vector<std::string> records;
    std::int32_t columns;
  };
  // Empty lines, with or without a CR, are no records, but a line with one space is. The column
  // count is that of the widest record. A byte 0x1A ends the data, so the three fields after it do
  // not raise the count from 2. A lone lead byte must not swallow the line feed that follows it.
  const Case cases[] = {
      {"empty file", "", 0, {}, 0},
      {"only empty lines", "\n\r\n\n", 0, {}, 0},
      {"blank line is a record", "a,b\n \n", 1, {"a,b", " "}, 2},
      {"widest record counts", "a,b,c\r\na,b,c,d,e\r\na,b,c,d\r\n", 1, {"a,b,c", "a,b,c,d,e", "a,b,c,d"}, 5},
      {"quoted delimiter", "\"a,b\",c\n", 1, {"\"a,b\",c"}, 2},
      {"text kind is one column", "a,b,c\n", 3, {"a,b,c"}, 1},
      {"last line without LF", "a\nb", 0, {"a", "b"}, 1},
      {"lone CR stays", "a\rb\r\n", 0, {"a\rb"}, 1},
      {"0x1A ends the file",
       "a,b\n\x1A"
       "c,d,e\n",
       1,
       {"a,b"},
       2},
      {"0x1A inside a line",
       "ab\x1A"
       "cd\n",
       0,
       {"ab"},
       1},
      {"NUL bytes are kept", std::string("a\0b,c\n", 6), 1, {std::string("a\0b,c", 5)}, 2},
      {"lone lead byte at line end", "ab\x82\nc,d\n", 0, {"ab\x82", "c,d"}, 2},
  };
  // Files here stay below a hundred records, so even without ONMEMORY the kept records are the
  // whole file.
  for (bool onMemory : {true, false}) {
    options.ONMEMORY = onMemory;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (onMemory ? " (in memory)" : " (from file)"));
      ASSERT_EQ(LoadBytes(c.bytes, c.kind), 1);
      EXPECT_EQ(file.recordCount, static_cast<std::int32_t>(c.records.size()));
      EXPECT_EQ(file.columnCount, c.columns);
      ASSERT_EQ(file.KeptCount(), c.records.size());
      for (std::size_t i = 0; i < c.records.size(); ++i) EXPECT_EQ(file.Kept(i), c.records[i]);
      EXPECT_EQ(ReadAll(onMemory), c.records);
    }
  }
}

TEST_F(LoadTest, QuotedRecordsSpanLinesAndCountTheirFields) {
  options.CSVQUOTE = 1;
  struct Case {
    std::string name, bytes;
    std::int32_t kind;
    std::vector<std::string> records;
    std::int32_t columns;
  };
  // A line end inside quotes belongs to the field, and so does an empty line there, while an empty
  // line between records is still dropped. A doubled quote does not close the field, so the comma
  // after it is text and that record has one column. Kind 3 ignores quotes and cuts at line ends.
  const Case cases[] = {
      {"delimiter inside quotes", "\"a,b\",c\nd,e\n", 1, {"\"a,b\",c", "d,e"}, 2},
      {"CR LF inside quotes is the field's", "k,\"x\r\ny\"\r\nk2,z\r\n", 1, {"k,\"x\r\ny\"", "k2,z"}, 2},
      {"empty line inside quotes", "k,\"x\n\ny\"\n\nk2\n", 1, {"k,\"x\n\ny\"", "k2"}, 2},
      {"quote inside an unquoted field is a character", "ab\"c,d\ne,\"f\ne\"\n", 1, {"ab\"c,d", "e,\"f\ne\""}, 2},
      {"doubled quote stays open", "\"a\"\",b\nc\"\n", 1, {"\"a\"\",b\nc\""}, 1},
      // 表 is 0x95 0x7C: its second byte is not the delimiter, nor is 0x81 0x22's a quote.
      {"Shift-JIS second bytes", "\x95\x7C|\"x|y\"\n", 0, {"\x95\x7C|\"x|y\""}, 2},
      {"tab file", "\"a\tb\"\tc\n", 2, {"\"a\tb\"\tc"}, 2},
      {"text kind reads lines", "\"a\nb\"\n", 3, {"\"a", "b\""}, 1},
      {"one column, no delimiter found", "\"a\nb\"\nc\n", 0, {"\"a\nb\"", "c"}, 1},
      {"last record without LF keeps its CR", "a,\"b\nc\"\r", 1, {"a,\"b\nc\"\r"}, 2},
  };
  for (bool onMemory : {true, false}) {
    options.ONMEMORY = onMemory;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (onMemory ? " (in memory)" : " (from file)"));
      ASSERT_EQ(LoadBytes(c.bytes, c.kind), 1);
      EXPECT_EQ(file.recordCount, static_cast<std::int32_t>(c.records.size()));
      EXPECT_EQ(file.columnCount, c.columns);
      ASSERT_EQ(file.KeptCount(), c.records.size());
      for (std::size_t i = 0; i < c.records.size(); ++i) EXPECT_EQ(file.Kept(i), c.records[i]);
      EXPECT_EQ(ReadAll(onMemory), c.records);
    }
  }
  // Off, the same bytes are lines as they always were.
  options.CSVQUOTE = 0;
  ASSERT_EQ(LoadBytes("k,\"x\r\ny\"\r\n", 1), 1);
  // The line end inside the quotes now cuts the record in two.
  EXPECT_EQ(file.recordCount, 2);
  EXPECT_FALSE(file.quoted);
}

TEST_F(LoadTest, UnclosedQuoteNamesTheRecordWhereItBegan) {
  options.CSVQUOTE = 1;
  for (bool onMemory : {true, false}) {
    options.ONMEMORY = onMemory;
    SCOPED_TRACE(onMemory ? "in memory" : "from file");
    // The empty line is not counted, so a,b is the first record and the one opened by c,"d is the
    // second. It swallows the rest of the file, and the load fails without keeping even the good
    // first record.
    ASSERT_EQ(LoadBytes("a,b\n\nc,\"d\ne,f\ng,h\n"), -1);
    EXPECT_EQ(file.loadError, LoadError::Unterminated);
    EXPECT_EQ(file.recordCount, 0);
    EXPECT_EQ(file.KeptCount(), 0u);
    // The format is just "%s", so the record number must come from the function's own message.
    const std::string text = SjisToUtf8(LoadFailureText(file, "%s"));
    EXPECT_NE(text.find("data.csv"), std::string::npos) << text;
    EXPECT_NE(text.find("2件目"), std::string::npos) << text;
  }
}

TEST_F(LoadTest, HeaderNamesTheColumnsAndStaysTheFirstRecord) {
  options.HEADER = 1;
  ASSERT_EQ(LoadBytes(Sjis("商品コード,\"支店\",\"\"\"名\"\"\"\n1,2,3\n"), 1), 1);
  EXPECT_TRUE(file.header);
  // The header counts as a record and is kept with its quotes; ColumnNames works out the names
  // from it.
  EXPECT_EQ(file.recordCount, 2);
  EXPECT_EQ(file.Kept(0), Sjis("商品コード,\"支店\",\"\"\"名\"\"\""));
  // Without quoting a name loses its outer quotes only.
  EXPECT_EQ(file.ColumnNames(), (std::vector<std::string>{Sjis("商品コード"), Sjis("支店"), Sjis("\"\"名\"\"")}));
  options.CSVQUOTE = 1;
  ASSERT_EQ(LoadBytes(Sjis("商品コード,\"支,店\",\"\"\"名\"\"\"\n1,2,3\n"), 1), 1);
  // With quoting on the doubled quotes are undone as well, so """名""" gives "名" where it gave
  // ""名"" before, and the comma within 支,店 no longer splits the name.
  EXPECT_EQ(file.ColumnNames(), (std::vector<std::string>{Sjis("商品コード"), Sjis("支,店"), Sjis("\"名\"")}));
  // Fewer names than columns: the rest are empty.
  ASSERT_EQ(LoadBytes("a\n1,2\n", 1), 1);
  // The list is as long as the column count, which the second line raises to 2.
  EXPECT_EQ(file.ColumnNames(), (std::vector<std::string>{"a", ""}));
  options.HEADER = 0;
  ASSERT_EQ(LoadBytes("a\n1,2\n", 1), 1);
  EXPECT_TRUE(file.ColumnNames().empty());
}

TEST_F(LoadTest, EncodingFoundOrNamedAndUtf8RecordsSplitByTheirOwnRule) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string name, bytes;
    std::int32_t code;
    TextEncoding want;
    std::vector<std::string> records;
    std::int32_t columns;
  };
  // Code 0 looks at the bytes, 1 names Shift-JIS and 2 names UTF-8. ASCII alone fits both and is
  // taken as Shift-JIS. A byte-order mark is removed from the first record when it decides the
  // encoding. In the row naming Shift-JIS, 0x82 is a lead byte and takes the comma with it, so no
  // delimiter is found and there is one column.
  const Case cases[] = {
      {"byte-order mark", bom + "k,v\r\n", 0, TextEncoding::Utf8, {"k,v"}, 2},
      {"valid UTF-8 with kana", "あ,い\nう\n", 0, TextEncoding::Utf8, {"あ,い", "う"}, 2},
      {"plain ASCII stays Shift-JIS", "k,v\n", 0, TextEncoding::ShiftJis, {"k,v"}, 2},
      {"Shift-JIS bytes", Sjis("あ,い\n"), 0, TextEncoding::ShiftJis, {Sjis("あ,い")}, 2},
      {"named UTF-8", "k,v\n", 2, TextEncoding::Utf8, {"k,v"}, 2},
      // Named Shift-JIS: the mark is bytes of the record, and あ's bytes pair as Shift-JIS does.
      {"named Shift-JIS", bom + "\xE3\x81\x82,x\n", 1, TextEncoding::ShiftJis, {bom + "\xE3\x81\x82,x"}, 1},
      {"invalid byte in UTF-8", "\xFF,a\n", 2, TextEncoding::Utf8, {"\xFF,a"}, 2},
      {"emoji and 𠮷",
       "\xF0\x9F\x98\x80|\xF0\xA0\xAE\xB7\n",
       0,
       TextEncoding::Utf8,
       {"\xF0\x9F\x98\x80|\xF0\xA0\xAE\xB7"},
       2},
  };
  for (bool onMemory : {true, false}) {
    options.ONMEMORY = onMemory;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (onMemory ? " (in memory)" : " (from file)"));
      file.code = c.code;
      ASSERT_EQ(LoadBytes(c.bytes), 1);
      // The first is the encoding of the bytes in the file, the second that of the records handed
      // out. They agree here because nothing has converted the records.
      EXPECT_EQ(file.fileEncoding, c.want);
      EXPECT_EQ(file.encoding, c.want);
      EXPECT_EQ(file.columnCount, c.columns);
      ASSERT_EQ(file.KeptCount(), c.records.size());
      for (std::size_t i = 0; i < c.records.size(); ++i) EXPECT_EQ(file.Kept(i), c.records[i]);
      EXPECT_EQ(ReadAll(onMemory), c.records);
    }
  }
  file.code = 0;
}

TEST_F(LoadTest, LongHeaderNamesAreCutOnTheirOwnCharacters) {
  options.HEADER = 1;
  std::string longName;
  for (int i = 0; i < 100; ++i) longName += "あ";  // 300 bytes in UTF-8, 200 in Shift-JIS
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "Shift-JIS");
    const std::string bytes = "k," + longName + "\r\n1,2\r\n";
    // In UTF-8 the 86th あ would take bytes 256 to 258, so a plain cut at 256 would leave its first
    // byte alone at the end of the name. The Shift-JIS name has 200 bytes and stays whole.
    ASSERT_EQ(LoadBytes(utf8 ? bytes : Sjis(bytes)), 1);
    const std::string name = file.ColumnNames()[1];
    // 256 bytes at most before the mark: 85 characters of three bytes, or all 100 of two.
    EXPECT_EQ(name, utf8 ? longName.substr(0, 255) + "…" : Sjis(longName));
  }
}

TEST_F(LoadTest, AShiftJisFileHeldInUtf8ReadsConverted) {
  for (bool onMemory : {true, false}) {
    SCOPED_TRACE(onMemory ? "in memory" : "from file");
    options.ONMEMORY = onMemory;
    // 髙 in its NEC-selected code shows as the character; an undecodable byte travels.
    ASSERT_EQ(LoadBytes(Sjis("k,あ\r\n") + "\xEE\xE0,\xA0x\r\n"), 1);
    // Converts the records already kept and makes later reads convert too. The file on disk does
    // not change, so fileEncoding stays Shift-JIS while encoding becomes UTF-8.
    ASSERT_TRUE(HoldInUtf8(file));
    EXPECT_EQ(file.fileEncoding, TextEncoding::ShiftJis);
    EXPECT_EQ(file.encoding, TextEncoding::Utf8);
    const std::vector<std::string> want = {"k,あ", SjisToUtf8("\xEE\xE0,\xA0x")};
    EXPECT_EQ(want[1].substr(0, 3), "髙");
    ASSERT_EQ(file.KeptCount(), 2u);
    EXPECT_EQ(file.Kept(0), want[0]);
    EXPECT_EQ(file.Kept(1), want[1]);
    EXPECT_EQ(ReadAll(onMemory), want);
    // A second call must leave the records alone: converting UTF-8 bytes again as if they were
    // Shift-JIS would garble them.
    EXPECT_TRUE(HoldInUtf8(file));  // once is enough
    EXPECT_EQ(file.Kept(0), want[0]);
  }
  // Enough records for the two halves to be converted on two threads.
  options.ONMEMORY = 1;
  std::string many;
  for (int i = 0; i < 10000; ++i) many += std::to_string(i) + Sjis(",髙橋ｶﾅ\r\n");
  ASSERT_EQ(LoadBytes(many), 1);
  ASSERT_TRUE(HoldInUtf8(file));
  ASSERT_EQ(file.KeptCount(), 10000u);
  // 4999 and 5000 lie on either side of the middle, where the two halves meet; 0 and 9999 are the
  // outer ends.
  for (const std::size_t i : {0u, 4999u, 5000u, 9999u}) EXPECT_EQ(file.Kept(i), std::to_string(i) + ",髙橋ｶﾅ") << i;
}

// Room for the kept records is planned from the first mebibyte: a file whose
// lines grow shorter after it, or that has blank lines between records (which
// need the wider form of kept spans), must still keep every record.
TEST_F(LoadTest, KeepsEveryRecordWhereTheStartMisleadsThePlan) {
  options.ONMEMORY = 1;
  for (const bool blankLines : {false, true}) {
    // One line of 'x' fills the first mebibyte, so a plan drawn from it expects very few records,
    // and 300000 short ones follow.
    std::string bytes(1 << 20, 'x');
    bytes += ",long\n";
    for (int i = 0; i < 300000; ++i) {
      bytes += std::to_string(i) + Sjis(",髙\r\n");
      // Puts the blank lines between records 150000 and 150001, which is why those two are checked
      // below.
      if (blankLines && i == 150000) bytes += "\n\n";
    }
    ASSERT_EQ(LoadBytes(bytes), 1);
    ASSERT_EQ(file.KeptCount(), 300001u);
    // The 'x' bytes plus the five of ",long".
    EXPECT_EQ(file.Kept(0).size(), (1u << 20) + 5);
    for (const int i : {0, 1, 150000, 150001, 299999})
      EXPECT_EQ(file.Kept(static_cast<std::size_t>(i) + 1), std::to_string(i) + Sjis(",髙")) << i;
  }
}

TEST_F(LoadTest, WithoutMemoryKeepsFirstHundredButReadsAll) {
  options.ONMEMORY = 0;
  std::string bytes;
  for (int i = 1; i <= 250; ++i) {
    bytes.append("r").append(std::to_string(i)).append(",x\n");
    // Blank lines after each fiftieth record must not shift the numbering: r100 is still the
    // hundredth record, though a blank line comes before it.
    if (i % 50 == 0) bytes.append("\n");
  }
  ASSERT_EQ(LoadBytes(bytes), 1);
  EXPECT_EQ(file.recordCount, 250);
  ASSERT_EQ(file.KeptCount(), 100u);
  EXPECT_EQ(file.Kept(0), "r1,x");
  EXPECT_EQ(file.Kept(99), "r100,x");
  // Without memory the file is read again from disk, so the records past the first hundred turn up
  // as well.
  const auto all = ReadAll(false);
  ASSERT_EQ(all.size(), 250u);
  EXPECT_EQ(all[249], "r250,x");
  // The engine's ONMEMORY at match time decides; the kept records are all there is.
  EXPECT_EQ(ReadAll(true).size(), 100u);
}

TEST_F(LoadTest, CountingOffGivesOneColumn) {
  ASSERT_EQ(LoadBytes("a,b,c\n", 1, 1, false), 1);
  // One column is reported although the line has three fields. The records are counted all the
  // same.
  EXPECT_EQ(file.columnCount, 1);
  EXPECT_EQ(file.recordCount, 1);
}

TEST_F(LoadTest, UnopenableFiles) {
  for (bool onMemory : {true, false}) {
    SCOPED_TRACE(onMemory);
    options.ONMEMORY = onMemory;
    // Kind 0 has to look into the file for a delimiter before loading, while kind 1 does not, so
    // failure is tried on both ways in.
    for (std::int32_t kind : {0, 1}) {
      file.path = Path("missing.csv");
      file.kind = kind;
      // A stale count from an earlier load, which the failed one must reset.
      file.recordCount = 7;
      EXPECT_EQ(Load(1, file, true, ctx), -1);
      EXPECT_EQ(file.recordCount, 0);
      // Linux lets a directory be opened for reading and fails at the read, so a check of the open
      // alone would not catch it.
      file.path = dir_.string();  // a directory given as a file
      EXPECT_EQ(Load(1, file, true, ctx), -1);
      EXPECT_EQ(file.KeptCount(), 0u);
    }
  }
  EXPECT_TRUE(window.loaded.empty());
  EXPECT_TRUE(messages.errors.empty());  // the loader itself says nothing
}

TEST_F(LoadTest, PipeIsReadOnceAndKeptWhateverOnMemorySays) {
  // Kind detection and the load share one reading: a second open of a pipe would
  // find it empty, or find only what the first reading left.
  std::string content;
  for (int i = 1; i <= 250; ++i) content += "k" + std::to_string(i) + "\tv\r\n";
  for (bool onMemory : {true, false}) {
    SCOPED_TRACE(onMemory);
    options.ONMEMORY = onMemory;
    // Each round needs a new name, since mkfifo fails on a path that already exists.
    const std::string fifo = Path(onMemory ? "pipe1" : "pipe2");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs a thread of
    // its own.
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << content; });
    file.path = fifo;
    file.kind = 0;
    // The result is kept and checked after the join. An ASSERT failing before it would leave the
    // test with the thread still joinable, and its destructor would end the program.
    const int result = Load(1, file, true, ctx);
    writer.join();
    ASSERT_EQ(result, 1);
    EXPECT_EQ(file.delimiter, '\t');
    EXPECT_EQ(file.recordCount, 250);
    EXPECT_EQ(file.columnCount, 2);
    // With ONMEMORY off a plain file would keep a hundred records. A pipe cannot be read a second
    // time, so its 250 are kept and ReadAll is served from them.
    EXPECT_TRUE(file.HeldWhole());
    const std::vector<std::string> records = ReadAll(onMemory);
    ASSERT_EQ(records.size(), 250u);
    EXPECT_EQ(records[249], "k250\tv");
  }
}

TEST_F(LoadTest, FifoWaitsForItsWriterUntilTheUserCallsItOff) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  file.path = fifo;
  // Nobody writes: the window is asked again and again, and its "no" declines the load.
  struct Impatient : RecordingWindow {
    int asked = 0, ended = 0;
    std::string path;
    bool KeepWaitingForWriter(const std::string& p) override {
      path = p;
      // Answers yes four times and no on the fifth question.
      return ++asked < 5;
    }
    void EndWaitForWriter() override { ++ended; }
  } impatient;
  ctx.window = &impatient;
  // Calling off the wait counts as declining, so the result is 0 and no error message appears.
  EXPECT_EQ(Load(1, file, true, ctx), 0);
  EXPECT_EQ(impatient.asked, 5);
  EXPECT_EQ(impatient.path, fifo);  // the window can name the file it waits for
  // However many questions were asked, the window is told once that the waiting is over.
  EXPECT_EQ(impatient.ended, 1);
  EXPECT_TRUE(messages.errors.empty());
  // A writer that comes long after the reader (here past several of the window's
  // questions) is read in full, not taken for an empty pipe.
  impatient.asked = -1000;
  // Starting from -1000 the window would say yes about a thousand times, so the load ends because
  // the writer arrives and not because patience runs out.
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    std::ofstream(fifo, std::ios::binary) << "k1,1\nk2,2\n";
  });
  // EXPECT rather than ASSERT, so that the join below is reached even when the load fails.
  EXPECT_EQ(Load(1, file, true, ctx), 1);
  writer.join();
  EXPECT_EQ(file.recordCount, 2);
  // At least four questions were asked during the 700 milliseconds, so the load really did wait.
  EXPECT_GT(impatient.asked, -1000 + 3);
}

TEST_F(LoadTest, ReadErrorIsAFailureNotAnEnd) {
  // Reading this file fails with EIO at its first byte.
  for (bool onMemory : {true, false}) {
    SCOPED_TRACE(onMemory);
    options.ONMEMORY = onMemory;
    file.path = "/proc/self/mem";
    file.kind = 1;
    EXPECT_EQ(Load(1, file, true, ctx), -1);
    EXPECT_EQ(file.loadError, LoadError::Read);
    // A read error brings its own message and ignores the format given. The format is used when
    // the file could not be opened, as the second half shows.
    EXPECT_EQ(SjisToUtf8(LoadFailureText(file, Sjis("%s は開けません"))),
              "ファイル(/proc/self/mem)の読み込み中にエラーが発生しました。");
  }
  file.path = Path("missing.csv");
  EXPECT_EQ(Load(1, file, true, ctx), -1);
  EXPECT_EQ(file.loadError, LoadError::Open);
  EXPECT_EQ(SjisToUtf8(LoadFailureText(file, Sjis("%s は開けません"))), file.path + " は開けません");
}

TEST_F(LoadTest, BeginReadReportsUnopenableFile) {
  options.ONMEMORY = 0;
  ASSERT_EQ(LoadBytes("a\n"), 1);
  // The load has finished with the file, but reading without memory opens it again, so removing it
  // now makes BeginRead fail.
  std::filesystem::remove(file.path);
  EXPECT_FALSE(file.BeginRead(false, messages));
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_EQ(messages.errors[0], "ファイル(" + file.path + ")オープンエラー");
  std::string_view r;
  // After a failed BeginRead a read returns false, so a loop over the records ends at once.
  EXPECT_FALSE(file.ReadRecord(0, r));
  EXPECT_TRUE(file.BeginRead(true, messages));  // in memory nothing is opened
}

TEST_F(LoadTest, MemoryQuestion) {
  ctx.availableMemory = &Scarce;
  // A stale count, to see that a declined load resets it just as a failed one does.
  file.recordCount = 3;
  // No answer has been prepared, and the fake then declines. The file has 8 bytes, far more than a
  // third of 10.
  ASSERT_EQ(LoadBytes("a,b\nc,d\n"), 0);  // declined
  EXPECT_EQ(file.KeptCount(), 0u);
  EXPECT_EQ(file.recordCount, 0);
  ASSERT_EQ(messages.questions.size(), 1u);
  EXPECT_EQ(messages.questions[0], "全件メモリに読み込めない可能性があります。続行しますか？");
  messages.answers = {true};
  EXPECT_EQ(LoadBytes("a,b\nc,d\n"), 1);
  EXPECT_EQ(file.recordCount, 2);
  options.ONMEMORY = 0;  // streaming never asks
  EXPECT_EQ(LoadBytes("a,b\n"), 1);
  // One question from the declined load and one from the accepted load; the streaming load added
  // none.
  EXPECT_EQ(messages.questions.size(), 2u);
}

// The question comes when the file is more than a third of the memory at hand:
// at exactly a third it is not asked.
std::uint64_t g_available = 0;
// Reads a global, so the loop below can change the amount without putting a new function into ctx.
std::uint64_t Available() { return g_available; }

TEST_F(LoadTest, MemoryQuestionComesPastAThirdOfWhatIsAvailable) {
  const std::string bytes = "a,b\nc,d\ne,f\n";  // 12 bytes
  ctx.availableMemory = &Available;
  // For 12 bytes the limit is 36: a third of 36 is exactly 12, which is not exceeded, while 35 and
  // 24 fall short.
  for (const auto& [available, asked] : {std::pair<std::uint64_t, bool>{36, false}, {35, true}, {24, true}}) {
    SCOPED_TRACE(available);
    g_available = available;
    messages.questions.clear();
    // Set again for each round so that a question is answered yes and the load goes on to succeed.
    messages.answers = {true};
    ASSERT_EQ(LoadBytes(bytes), 1);
    EXPECT_EQ(messages.questions.size(), asked ? 1u : 0u);
  }
}

TEST_F(LoadTest, ShowsResultsAndClearsColumnsUnderLoadClear) {
  // Takes no part in the load; its order must survive when the loaded file's is cleared.
  CDataFile a;
  a.columnOrder = {2, 1};
  file.columnOrder = {3, 1};
  options.KEYCOL = "1";
  options.DATACOL = "2";
  // The first half relies on LOADCLEAR being on from the start. Loading as file 2 clears that
  // file's column order, sets both column texts to 全項目 and shows the new texts in the window once.
  ASSERT_EQ(LoadBytes("k,v\nk2,v2\n", 0, 2), 1);
  ASSERT_EQ(window.loaded.size(), 1u);
  EXPECT_EQ(window.loaded[0].which, 2);
  EXPECT_EQ(window.loaded[0].name, "data.csv");
  EXPECT_EQ(window.loaded[0].records, 2);
  EXPECT_EQ(window.loaded[0].columns, 2);
  EXPECT_TRUE(file.columnOrder.empty());
  EXPECT_EQ(a.columnOrder, (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(SjisToUtf8(options.KEYCOL), "全項目");
  EXPECT_EQ(SjisToUtf8(options.DATACOL), "全項目");
  ASSERT_EQ(window.columnTexts.size(), 1u);
  // Each wait the window was told to begin must also be ended.
  EXPECT_EQ(window.waits, window.waitEnds);

  // With the option off the user's column text and order survive a new load, even into a file with
  // fewer columns than the order names.
  options.LOADCLEAR = 0;
  options.KEYCOL = "1";
  file.columnOrder = {3, 1};
  ASSERT_EQ(LoadBytes("k,v\n"), 1);
  EXPECT_EQ(options.KEYCOL, "1");
  EXPECT_EQ(file.columnOrder, (std::vector<std::int32_t>{3, 1}));
}

TEST_F(LoadTest, CommentLinesAreRecords) {
  ASSERT_EQ(LoadBytes("#head\nk1,a\n\n#mid\nk2,b\n"), 1);
  // Lines starting with # count like others; only the empty line is left out, which puts "#mid" at
  // index 2.
  EXPECT_EQ(file.recordCount, 4);
  EXPECT_EQ(file.Kept(2), "#mid");
}

TEST_F(LoadTest, ReleaseForgetsTheFile) {
  struct Viewer : IContentViewer {
    int closed = 0;
    void Close() override { ++closed; }
  } viewer;
  ASSERT_EQ(LoadBytes("a\n"), 1);
  file.columnOrder = {1};
  file.viewer = &viewer;
  file.viewerOpen = true;
  // An open viewer must be closed along with the file, since the records it could be showing are
  // let go here.
  file.Release();
  EXPECT_EQ(viewer.closed, 1);
  EXPECT_FALSE(file.viewerOpen);
  EXPECT_TRUE(file.path.empty());
  EXPECT_TRUE(file.columnOrder.empty());
  EXPECT_EQ(file.KeptCount(), 0u);
}

TEST_F(LoadTest, RecordsJustBelowAndAboveSixteenMebibytes) {
  // Kept records are packed while each is shorter than 16 MiB; one that is not
  // turns the file over to full spans, before or after other records.
  const std::size_t limit = std::size_t{1} << 24;
  // The lengths are 16777215, 16777216 and 16777221 bytes: the longest that still packs, the first
  // that does not, and one clearly past it.
  for (const std::size_t size : {limit - 1, limit, limit + 5}) {
    // A long record in front makes the change before other records are stored; in second place it
    // comes when "small" is already packed and has to be carried over.
    for (const bool longFirst : {true, false}) {
      SCOPED_TRACE(std::to_string(size) + (longFirst ? ", first" : ", second"));
      std::string big(size, 'y');
      // Marked ends reveal a wrong start or a shortened length without comparing 16 MiB of text.
      big[0] = 'B';
      big.back() = 'E';
      const std::string bytes = longFirst ? big + "\nsmall\nlast\n" : "small\n" + big + "\nlast\n";
      options.ONMEMORY = 1;
      ASSERT_EQ(LoadBytes(bytes, 3), 1);
      ASSERT_EQ(file.KeptCount(), 3u);
      const std::string_view longOne = file.Kept(longFirst ? 0 : 1);
      EXPECT_EQ(longOne.size(), size);
      EXPECT_EQ(longOne.front(), 'B');
      EXPECT_EQ(longOne.back(), 'E');
      EXPECT_EQ(file.Kept(longFirst ? 1 : 0), "small");
      EXPECT_EQ(file.Kept(2), "last");
    }
  }
}

TEST_F(LoadTest, HugeLineAndBinaryData) {
  const std::size_t hugeSize = 100u << 20;
  {
    // The block frees this string before the load, so the test does not hold another 100 MiB
    // beside the loader's own.
    std::string bytes = "a\n";
    bytes.append(hugeSize, 'x');
    // The one comma lies in the long line and gives it two columns, which the count must pick up
    // there.
    bytes[60] = ',';
    bytes.append("\nb\n");
    file.path = Write("huge.csv", bytes);
  }
  for (bool onMemory : {true, false}) {
    options.ONMEMORY = onMemory;
    ASSERT_EQ(Load(1, file, true, ctx), 1);
    EXPECT_EQ(file.recordCount, 3);
    EXPECT_EQ(file.columnCount, 2);
    ASSERT_TRUE(file.BeginRead(onMemory, messages));
    std::string_view r;
    std::vector<std::size_t> sizes;
    // Keeps sizes instead of calling ReadAll, which would copy the 100 MiB record.
    for (std::int64_t i = 0; file.ReadRecord(i, r); ++i) sizes.push_back(r.size());
    file.EndRead();
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, hugeSize, 1}));
  }
  std::string binary;
  // 7919 is odd, so 256 steps in a row give each byte value once and the data holds each value 16
  // times.
  for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
  options.ONMEMORY = 1;
  ASSERT_EQ(LoadBytes(binary), 1);
  // The bytes include 0x1A, which ends the data: it comes at i = 134, before the first line feed
  // at i = 150. The load must still succeed and keep what comes before it.
  EXPECT_GE(file.recordCount, 1);
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// The loader counts fields in its own walk over the buffer; it must agree with
// CountFields on every line, whatever the quotes, lead bytes and line ends.
TEST_F(LoadTest, ColumnCountAgreesWithCountFields) {
  // Lead bytes alone and with trails (one a delimiter), half-width kana, and runs
  // of plain bytes, some lines crossing a 64-byte block of the walk; half the
  // rounds are one line, where a miscounted field cannot hide behind another
  // line's count.
  const char* const pieces[] = {
      ",",    "\"",       "a",     "\r",   "\n", "\x82", "\x83", "|", "\t", " ", "abcdefghijklm",
      "\xB1", "\x82\xA0", "\x83|", "\x83,"};
  std::mt19937 rng(7);
  for (int round = 0; round < 600; ++round) {
    std::string bytes;
    // Every third round may reach 119 bytes and so cross a 64-byte block; the others stay short.
    const std::size_t length = rng() % (round % 3 == 0 ? 120 : 40);
    while (bytes.size() < length) {
      const std::string piece = pieces[rng() % std::size(pieces)];
      // Even rounds draw again instead of taking a line feed, which keeps them to one line.
      if (round % 2 == 0 && piece == "\n") continue;
      bytes += piece;
    }
    // Kinds 1 and 2 count by comma and by tab, so the same bytes test both delimiters.
    for (std::int32_t kind : {1, 2}) {
      ASSERT_EQ(LoadBytes(bytes, kind), 1);
      std::int32_t want = 0;
      // Works out the widest record with CountFields from the kept text. With no records it stays
      // 0, which is what the loader reports for an empty file.
      for (std::size_t i = 0; i < file.KeptCount(); ++i)
        want = std::max(want, static_cast<std::int32_t>(CountFields(file.Kept(i), file.delimiter)));
      ASSERT_EQ(file.columnCount, want) << testing::PrintToString(bytes);
    }
  }
}

}  // namespace
}  // namespace tabulon

#include "core/pass_notes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/fakes.h"

namespace tabulon {
namespace {

class PassNotesTest : public test::TempDirTest {
 protected:
  // Loads a file of n one-column records into memory.
  void LoadRecords(CDataFile& file, const char* name, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "r" + std::to_string(i) + "\n";
    file.path = Write(name, text);
    CAppOptions options;
    options.ONMEMORY = 1;
    options.LOADCLEAR = 0;
    test::RecordingMessages messages;
    LoadContext ctx{options, messages};
    ASSERT_EQ(Load(1, file, true, ctx), 1);
    ASSERT_TRUE(file.ReadsFromMemory());
  }
  void SetUp() override {
    TempDirTest::SetUp();
    LoadRecords(base, "base.txt", 200);
    LoadRecords(other, "other.txt", 150);
  }
  // One base record's note: it found record found (-1: none), equal or not.
  struct Found {
    std::int64_t base;
    std::int32_t found;
    bool equal;
    int worker;
  };
  // Notes the first pass and says whether the notes answer the second.
  bool NoteAll(CPassNotes& notes, bool keepAgreed, const std::vector<Found>& found) {
    notes.Expect(true);
    if (!notes.Start(base, other).note) return false;
    notes.Begin(base, other, keepAgreed);
    for (const Found& f : found) {
      // Noted one record at a time, at its place in a chunk that starts at 0.
      std::vector<std::int32_t> at(static_cast<std::size_t>(f.base) + 1, -1);
      std::vector<std::uint8_t> same(at.size(), 1);
      at.back() = f.found;
      same.back() = f.equal ? 1 : 0;
      notes.Note(0, at.data(), same.data(), at.size() - 1, at.size(), f.worker);
    }
    notes.Finish(true, true);
    return notes.Start(other, base).answer;
  }

  CDataFile base, other;
};

TEST_F(PassNotesTest, EachRecordOfTheOtherFileGetsWhatFoundIt) {
  // Records of the other file found equal, found unequal, and not found, noted
  // on both threads; agreed finders kept or not.
  const std::vector<Found> found = {{3, 10, true, 0}, {4, 64, false, 1}, {150, 63, true, 1}, {199, 149, false, 0}};
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "agreed finders kept" : "agreed finders not kept");
    CPassNotes notes;
    ASSERT_TRUE(NoteAll(notes, keep, found));
    EXPECT_EQ(notes.NoteOf(10), keep ? 3 : CPassNotes::kAgreed);
    EXPECT_EQ(notes.NoteOf(63), keep ? 150 : CPassNotes::kAgreed);
    EXPECT_EQ(notes.NoteOf(64), 4 | CPassNotes::kUnequal);
    EXPECT_EQ(notes.NoteOf(149), 199 | CPassNotes::kUnequal);
    for (const std::int64_t none : {0, 9, 11, 62, 65, 148}) EXPECT_EQ(notes.NoteOf(none), -1) << none;
  }
}

TEST_F(PassNotesTest, ARecordFoundTwiceLeavesTheSecondPassToItsOwnSearch) {
  // Found twice on one thread or once on each, equal or not: the notes cannot
  // say which of the two the second pass's own search would find.
  const std::vector<std::vector<Found>> clashes = {
      {{3, 10, true, 0}, {5, 10, true, 0}},
      {{3, 10, true, 0}, {5, 10, true, 1}},
      {{3, 10, false, 1}, {120, 10, true, 0}},
      {{3, 10, false, 0}, {120, 10, false, 1}},
  };
  for (const auto& clash : clashes) {
    for (const bool keep : {true, false}) {
      CPassNotes notes;
      EXPECT_FALSE(NoteAll(notes, keep, clash))
          << "workers " << clash[0].worker << " and " << clash[1].worker << (keep ? ", kept" : ", not kept");
    }
  }
}

}  // namespace
}  // namespace tabulon

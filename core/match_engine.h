#pragma once
// Matches two loaded data files: builds a key table from the other file, sorts it,
// walks the base file and reports differences or agreements through the report writer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_options.h"
#include "core/base_lookup.h"
#include "core/data_file.h"
#include "core/date_converter.h"
#include "core/key_table.h"
#include "core/pass_context.h"
#include "core/pass_notes.h"
#include "core/pod_vector.h"
#include "core/record_index.h"
#include "core/ports.h"
#include "core/report_writer.h"
#include "core/run_kinds.h"
#include "core/shared_keys.h"

namespace tabulon {

// What a run needs from the program around it.
struct EngineContext {
  CAppOptions& options;
  CDataFile& fileA;
  CDataFile& fileB;
  const CDateConverter& dates;
  IMessagePort& messages;
  IProgressPort& progress;
  IResultText& view;
  IResultFileChooser* chooser = nullptr;
  IScreenSaver* screenSaver = nullptr;
  // How a report of Shift-JIS data (first) and of UTF-8 data (second) goes out.
  ReportRecode recodeSjis = ReportRecode::None, recodeUtf8 = ReportRecode::None;
};

// Why a pass ended before the last base record.
enum class PassStop : std::uint8_t {
  None,
  Cancelled,    // at the progress window
  ScreenLimit,  // the result view reached MAXOUTNUM lines
  WriteFailed,  // the report did not reach its file
  Error,        // a file could not be read, or memory ran out (after a message)
};

struct PassResult {
  std::int32_t output = 0;  // result lines written
  PassStop stop = PassStop::None;
  bool Stopped() const { return stop != PassStop::None; }
};

struct RunOutcome {
  bool ran = false;                // the passes started (the command was not refused or cancelled)
  std::int64_t output = 0;         // result lines of all passes
  PassStop stop = PassStop::None;  // why the last pass run stopped early
  bool failed = false;             // the result file was not written (a write failed, or an error)
  bool Stopped() const { return stop != PassStop::None; }
  bool Error() const { return stop == PassStop::Error; }
  // Files whose records share keys, A before B, each once; only what completed
  // passes found. The report says nothing of it.
  struct FileSharedKeys {
    const CDataFile* file;
    SharedKeys keys;
  };
  std::vector<FileSharedKeys> sharedKeys;
};

// The warning for a file whose records share keys (Shift-JIS, one line).
std::string SharedKeysText(const CDataFile& file, const SharedKeys& keys);

// What every run sets up around its passes and undoes after them: the report
// writer, the progress window and the screen saver.
class CRunScope {
 public:
  explicit CRunScope(EngineContext& ctx);
  CRunScope(const CRunScope&) = delete;
  CRunScope& operator=(const CRunScope&) = delete;
  // Restores the screen saver and closes the progress window.
  ~CRunScope();
  // Opens the report (with TOFILE, the result file the user chooses), then shows
  // the progress window and switches the screen saver off. False when the report
  // cannot be opened: nothing else has begun.
  bool Begin();
  CReportWriter& Writer() { return m_writer; }
  // Finishes the report; after an error the chosen result file is left as it was.
  // False when the report did not reach its file.
  bool CloseReport(bool error);

 private:
  EngineContext& m_ctx;
  CReportWriter m_writer;
  bool m_begun = false;
  bool m_screenOff = false;
};

class CMatchEngine {
 public:
  explicit CMatchEngine(EngineContext& ctx);

  // The extract commands: checks, result destination, progress, and one or two
  // passes by EXECMODE.
  RunOutcome RunCommand(Extract mode);

  // One pass with base looked up in other, into writer.
  PassResult RunPass(Extract mode, IProgressPort& progress, CDataFile& base, CDataFile& other, bool showSummary,
                     CReportWriter& writer);
  // Records handled between two looks at the progress window (at least 1), and
  // the fewest in a chunk that two threads share. The report is the same for any
  // values; tests make them small.
  void SetChunkRecords(std::size_t records, std::size_t twoThreadMinimum) {
    m_chunk = records > 0 ? records : 1;
    m_twoThreadMinimum = twoThreadMinimum;
  }

 private:
  // Both files held in one encoding: UTF-8 when either is UTF-8, else as read.
  // False, after a message, when that fails.
  bool PrepareEncodings(CDataFile& a, CDataFile& b);
  PassResult Pass(Extract mode, IProgressPort& progress, CDataFile& base, CDataFile& other, bool showSummary,
                  CReportWriter& writer);
  // The end of a pass that ran to its lookups' end or stopped in them: its footer,
  // the report flushed (a failure stops it), and its summary (showSummary).
  void EndPass(PassResult& result, std::int32_t hidden, const std::string& start, const msg::ReportTexts& texts,
               bool showSummary, CReportWriter& writer);
  // The lookup phase: every base record judged and its line written in order.
  PassResult LookUp(PassContext& pass, IProgressPort& progress, CDataFile& base, const CDataFile& other,
                    CBaseLookup::Plan plan, bool fromNotes, CReportWriter& writer, std::int32_t& hidden);
  // The line of the chunk's record j (record k of the file) written, after the
  // progress window is served when k reaches serveAt (which then moves on by
  // step); false when the pass stops there.
  bool WriteRecord(const CBaseLookup& lookup, std::size_t j, std::int64_t k, std::int32_t step, std::int64_t& serveAt,
                   IProgressPort& progress, CReportWriter& writer, PassResult& result, std::int32_t& hidden);

  EngineContext& m_ctx;
  // What is known of a file's shared keys; the sorted table's count is exact and
  // wins over the base file's count by hash.
  struct SharedOf {
    const CDataFile* file = nullptr;
    SharedKeys keys;
    bool exact = false;
  };
  void NoteShared(const CDataFile& file, SharedKeys keys, bool exact);
  SharedOf m_shared[2];
  CSharedKeyCounter m_counter;
  bool m_countBaseKeys = false;  // the base file's keys are counted in this run
  bool m_passFollows = false;    // another pass of the run follows this one if it completes
  CKeyTable m_table;
  // Instead of the table where the other file is in memory and its keys all
  // differ: no keys held, each built again from its record when found.
  CRecordIndex m_index;
  CPassNotes m_notes;
  std::size_t m_chunk = 16384;
  std::size_t m_twoThreadMinimum = 2048;
};

}  // namespace tabulon

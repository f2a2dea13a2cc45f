#pragma once
// Matches two loaded data files: builds a key table from the other file, sorts it,
// walks the base file and reports differences or agreements through the report writer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_options.h"
#include "core/data_file.h"
#include "core/date_converter.h"
#include "core/key_table.h"
#include "core/pod_vector.h"
#include "core/record_index.h"
#include "core/ports.h"
#include "core/report_writer.h"
#include "core/shared_keys.h"

namespace tabulon {

// Modes of a run.
inline constexpr int kExtractAgreements = 0;
inline constexpr int kExtractDifferences = 1;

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
};

struct RunOutcome {
  bool ran = false;        // the passes started (the command was not refused or cancelled)
  std::int64_t output = 0; // result lines of all passes
  bool stopped = false;    // a pass was cancelled, hit the screen limit or stopped on an error
  bool error = false;      // a pass stopped on an error (a file it could not read, no memory)
  bool failed = false;     // the result file was not written (a write failed, or an error)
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

  // Commands 1040 (kExtractDifferences) and 1042 (kExtractAgreements): checks, result
  // destination, progress, and one or two passes by EXECMODE (outside 0-2: as 0).
  RunOutcome RunCommand(int mode);

  // One pass with base searched in other. Returns the output count; stopped tells
  // whether it was cancelled, stopped by the screen line limit, could not read a
  // file, ran out of memory, or could not write the result file.
  int RunPass(int mode, IProgressPort& progress, CDataFile& base, CDataFile& other, bool showSummary, bool& stopped,
              CReportWriter& writer);
  // The last pass stopped on an error (a file it could not read, out of memory),
  // after a message: its report must not replace an earlier one.
  bool StoppedOnError() const { return m_error; }
  // Records handled between two looks at the progress window (at least 1), and
  // the fewest in a chunk that two threads share. The report is the same for any
  // values; tests make them small.
  void SetChunkRecords(std::size_t records, std::size_t twoThreadMinimum) {
    m_chunk = records > 0 ? records : 1;
    m_twoThreadMinimum = twoThreadMinimum;
  }

 private:
  int Pass(int mode, IProgressPort& progress, CDataFile& base, CDataFile& other, bool showSummary, bool& stopped,
           CReportWriter& writer);
  struct Exception {
    std::string text;
    bool wildcard;
  };
  // What the lookup of one base record decided.
  enum class Verdict : std::uint8_t { Skip, Hidden, Line };
  // Up to count records from index first on into records (copies hold them when
  // they come from a file); returns how many there were.
  static std::size_t ReadChunk(CDataFile& file, std::int64_t first, std::size_t count,
                               std::vector<std::string_view>& records, std::vector<std::string>& copies);
  bool IsComment(std::string_view record) const;
  // The EXPENT entries, cut once; Excepted tests a value against them.
  void PrepareExceptions();
  bool Excepted(std::string_view value) const;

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
  CKeyTable m_table;
  // Instead of the table where the other file is in memory and its keys all
  // differ: no keys held, each built again from its record when found.
  CRecordIndex m_index;
  // Both ways, the first pass notes which base record found each record of the
  // other file. Where each was found by one record at most, keys in the other
  // file all differ and no exception values are set, that is all the second pass
  // needs: the record the classic search would find for it is that one, and
  // equality of compare values does not depend on which side asks. The second
  // pass then builds no table and looks nothing up.
  struct Mirror {
    bool note = false;    // the coming pass is a first one that notes
    bool usable = false;  // the notes answer the pass of other against base
    const CDataFile* base = nullptr;
    const CDataFile* other = nullptr;
    // Per record of other: the base record that found it, with kUnequal added
    // where their compare values differ; -1: none. One array, so that noting a
    // record touches one place in memory.
    PodVector<std::int32_t> counterpart;
    static constexpr std::int32_t kUnequal = 1 << 30;  // base records number fewer
  };
  Mirror m_mirror;
  std::size_t m_chunk = 16384;
  // Fewer records than this in a chunk are not worth a second thread.
  std::size_t m_twoThreadMinimum = 2048;
  std::vector<Exception> m_exceptions;
  bool m_error = false;
};

}  // namespace tabulon

#pragma once
// A loaded data file (A or B): its path and kind, the delimiter and counts found by
// the last load, the user's column order, and the records kept in memory.

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_options.h"
#include "core/kept_spans.h"
#include "core/line_reader.h"
#include "core/page_buffer.h"
#include "core/pod_vector.h"
#include "core/ports.h"
#include "core/text_encoding.h"

namespace tabulon {

// Stored as a plain signed value (KIND1, KIND2, condition files); any other value
// loads like Auto.
enum class FileKind : std::int32_t { Auto = 0, Csv = 1, Tab = 2, Text = 3 };

// Why the last load failed. Unterminated: a quoted field (CSVQUOTE) never closes.
enum class LoadError { None, Open, Read, Memory, Cancelled, Unterminated };

// Records kept when ONMEMORY is off: enough for the content viewer.
inline constexpr std::int32_t kKeptWithoutMemory = 100;

// Reads a file's records one after another: lines, or with quoting, records that
// take in the next lines while a quoted field is open.
class RecordStream {
 public:
  // encoding is the file's; toUtf8 converts each Shift-JIS record as it is read.
  bool Open(const std::string& path, bool quoted, char delimiter, TextEncoding encoding = TextEncoding::ShiftJis,
            bool toUtf8 = false);
  // The next record (empty ones included); false at the end, when reading failed
  // (Failed), or at a quoted field that never closes (Unterminated).
  bool Next(std::string_view& record);
  bool Failed() const { return m_lines.Failed(); }
  bool Unterminated() const { return m_unterminated; }
  const struct stat& Info() const { return m_lines.Info(); }

 private:
  LineReader m_lines;
  std::string m_joined, m_converted;
  TextEncoding m_encoding = TextEncoding::ShiftJis;
  bool m_toUtf8 = false;
  bool m_first = true;  // a UTF-8 byte-order mark before the first record is no part of it
  bool m_quoted = false;
  bool m_unterminated = false;
  char m_delimiter = ',';
};

class CDataFile {
 public:
  CDataFile() = default;
  CDataFile(const CDataFile&) = delete;
  CDataFile& operator=(const CDataFile&) = delete;

  std::string path;  // native path; empty when no file is chosen
  std::int32_t recordCount = 0;
  std::int32_t columnCount = 0;
  std::int32_t kind = 0;  // a FileKind value
  char delimiter = ',';
  std::vector<std::int32_t> columnOrder;  // 1-based; empty = natural order
  IContentViewer* viewer = nullptr;
  bool viewerOpen = false;
  LoadError loadError = LoadError::None;  // set by the last load
  // How the last load read the file: quoted fields by RFC 4180 (CSVQUOTE, for
  // any kind but plain lines), and the first record as the columns' names (HEADER).
  bool quoted = false;
  bool header = false;
  std::int32_t unterminatedAt = 0;  // with LoadError::Unterminated: the record it began
  // CODE1 / CODE2: 0 finds the encoding, 1 Shift-JIS, 2 UTF-8.
  std::int32_t code = 0;
  // The encoding of the file as the last load found it, and the one its records
  // are held and read in: a Shift-JIS file matched with a UTF-8 one is held in
  // UTF-8 (HoldInUtf8).
  TextEncoding fileEncoding = TextEncoding::ShiftJis;
  TextEncoding encoding = TextEncoding::ShiftJis;

  // The fields of a kept or read record, exactly count of them, by the file's own
  // split (quoted fields keep their quotes).
  std::vector<std::string> SplitRecord(std::string_view record, int count) const;
  // With header, the names of the first record (quotes taken off, each name cut
  // for display); otherwise none.
  std::vector<std::string> ColumnNames() const;

  std::size_t KeptCount() const { return m_kept.size(); }
  std::string_view Kept(std::size_t i) const {
    const CKeptSpans::Span s = m_kept[i];
    return {m_base + s.offset, static_cast<std::size_t>(s.length)};
  }

  // Fetches where Kept(i) lies into the cache, ahead of its use.
  void PrefetchKept(std::size_t i) const { m_kept.Prefetch(i); }
  // Fetches Kept(i)'s bytes into the cache, its first and its last line (most
  // records are shorter than two), ahead of comparing or splitting them. Reads
  // where it lies: fetched with PrefetchKept before, that is at hand.
  void PrefetchKeptBytes(std::size_t i) const {
    const std::string_view r = Kept(i);
    __builtin_prefetch(r.data());
    if (!r.empty()) __builtin_prefetch(r.data() + r.size() - 1);
  }

  // Forgets the file: closes its viewer, empties kept records, column order and path.
  void Release();
  // Closes the content viewer if one is open.
  void CloseViewer();

  // Record reading for the matching engine. onMemory is ONMEMORY at the time of
  // matching. BeginRead reports a file it cannot open through messages.
  bool BeginRead(bool onMemory, IMessagePort& messages);
  // With onMemory, kept record index (0-based); otherwise the next non-empty line of
  // the file. The view stays valid until the next call. False at the end, and when
  // the file turned out to differ from the one loaded or could not be read (after a
  // message; ReadFailed then tells).
  bool ReadRecord(std::int64_t index, std::string_view& record);
  void EndRead();
  bool ReadFailed() const { return m_readFailed; }
  // After BeginRead: records come from memory (Kept), so any thread may read any
  // of them at once.
  bool ReadsFromMemory() const { return m_readFromMemory; }
  // A file that is not a regular file (a pipe, process substitution) can be read
  // only once, so all of it stays in memory whatever ONMEMORY says.
  bool HeldWhole() const { return m_heldWhole; }

 private:
  friend struct DataFileLoader;
  friend int Load(int which, CDataFile& file, bool countFields, struct LoadContext& ctx);
  friend bool HoldInUtf8(CDataFile& file);
  // What identifies the file as loaded, to notice a change before reading it again.
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t mtimeSec = 0, mtimeNsec = 0;
    bool operator==(const Identity&) const = default;
  };
  static Identity IdentityOf(const struct stat& st);
  void ClearKept();
  void ReportReadProblem(const std::string& format);

  PageBuffer m_whole;  // the file's bytes when every record is kept
  std::string m_some;  // the first records' bytes otherwise
  const char* m_base = nullptr;
  CKeptSpans m_kept;  // each kept record's place in m_base
  bool m_readFromMemory = true;
  bool m_heldWhole = false;
  bool m_readFailed = false;
  Identity m_identity;
  std::int64_t m_recordsRead = 0;
  IMessagePort* m_messages = nullptr;  // for problems found while reading
  std::unique_ptr<RecordStream> m_reader;
};

// Everything a load needs besides the file.
struct LoadContext {
  CAppOptions& options;
  IMessagePort& messages;
  IMainWindowPort* window = nullptr;
  std::uint64_t (*availableMemory)() = nullptr;  // nullptr: the system's figure
};

// Loads file (path and kind set) as file which (1 = A, 2 = B). countFields asks for
// the column count. Returns 1 loaded, 0 declined (at the memory question, or the
// wait for a pipe's writer called off), -1 when the file cannot be opened or read.
int Load(int which, CDataFile& file, bool countFields, LoadContext& ctx);
// A file of the pair is UTF-8: a Shift-JIS one is then held and read in UTF-8,
// its records converted through the codec (bytes that do not decode travel as
// private-use characters). False, after a message, when memory runs out.
bool HoldInUtf8(CDataFile& file);
// Whether the pair is matched in UTF-8.
inline bool PairInUtf8(const CDataFile& a, const CDataFile& b) {
  return a.fileEncoding == TextEncoding::Utf8 || b.fileEncoding == TextEncoding::Utf8;
}

// Loads A and B at once, one on a second thread, where that is safe: both are
// regular files, together small enough that neither load asks about memory. Each
// load has its own context, which must not touch windows (the caller shows what
// the loads report once both are done). False, with nothing loaded, otherwise.
bool LoadBothAtOnce(CDataFile& fileA, CDataFile& fileB, LoadContext& ctxA, LoadContext& ctxB, int& resultA,
                    int& resultB);

// The delimiter a kind stands for; Auto (and unknown kinds) detect it from the first
// eleven lines of reader. Returns false when Auto has no readable file.
char DetectDelimiter(std::int32_t kind, LineReader* reader, TextEncoding encoding = TextEncoding::ShiftJis);
// The same, for a file already held in memory.
char DetectDelimiter(std::int32_t kind, std::string_view text, TextEncoding encoding = TextEncoding::ShiftJis);

// The message for a failed load (Shift-JIS): openFormat (one %s for the path) when
// the file could not be opened, else the read or memory failure.
std::string LoadFailureText(const CDataFile& file, const std::string& openFormat);

// A native path as Shift-JIS for messages and displays; characters Shift-JIS cannot
// carry show as "?".
std::string PathForDisplay(const std::string& nativePath);
// Shift-JIS text as a message quotes it: past limit bytes it is cut on a character
// boundary and ends in "…", so a damaged file cannot fill the screen.
// UTF-8 text (encoding) is cut on its own characters and ends in a UTF-8 "…".
std::string CutForMessage(std::string_view text, std::size_t limit = 200,
                          TextEncoding encoding = TextEncoding::ShiftJis);
// A native path as a message names it: PathForDisplay, cut as CutForMessage cuts.
std::string PathForMessage(const std::string& nativePath);
// The file name and extension of a native path, as PathForDisplay shows them.
std::string NameForDisplay(const std::string& nativePath);

}  // namespace tabulon

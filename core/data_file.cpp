#include "core/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <new>
#include <optional>

#include "core/messages.h"
#include "core/codec.h"
#include "core/csv_record.h"
#include "core/line_walk.h"
#include "core/sjis_text.h"
#include "core/str_format.h"
#include "core/sys_memory.h"
#include "core/two_cores.h"
#include "core/utf8_text.h"

namespace tabulon {

void CDataFile::CloseViewer() {
  if (viewerOpen && viewer) viewer->Close();
  viewerOpen = false;
}

void CDataFile::ClearKept() {
  m_kept.release();
  m_whole.Reset();
  m_some.clear();
  m_some.shrink_to_fit();
  m_base = nullptr;
  m_heldWhole = false;
}

void CDataFile::Release() {
  CloseViewer();
  ClearKept();
  columnOrder.clear();
  path.clear();
}

CDataFile::Identity CDataFile::IdentityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, static_cast<std::int64_t>(st.st_mtim.tv_sec),
          static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

void CDataFile::ReportReadProblem(const std::string& format) {
  m_readFailed = true;
  if (m_messages) m_messages->Error(StrFormatS(format, PathForMessage(path).c_str()));
}

bool CDataFile::BeginRead(bool onMemory, IMessagePort& messages) {
  m_messages = &messages;
  m_readFailed = false;
  m_recordsRead = 0;
  m_readFromMemory = onMemory || m_heldWhole;
  if (m_readFromMemory) return true;
  m_reader = std::make_unique<RecordStream>();
  if (!m_reader->Open(path, quoted, delimiter, fileEncoding, encoding != fileEncoding)) {
    m_reader.reset();
    ReportReadProblem(msg::Load().openError);
    return false;
  }
  // The key table and the report rest on the counts of the load: a file changed
  // since then would give a silently wrong report.
  if (!(IdentityOf(m_reader->Info()) == m_identity)) {
    m_reader.reset();
    ReportReadProblem(msg::Load().changed);
    return false;
  }
  return true;
}

bool CDataFile::ReadRecord(std::int64_t index, std::string_view& record) {
  if (m_readFromMemory) {
    if (index < 0 || static_cast<std::uint64_t>(index) >= KeptCount()) return false;
    record = Kept(static_cast<std::size_t>(index));
    return true;
  }
  if (!m_reader || m_readFailed) return false;
  std::string_view line;
  while (m_reader->Next(line)) {
    if (!line.empty()) {
      ++m_recordsRead;
      record = line;
      return true;
    }
  }
  // A quote that now never closes is a change as well: the load found it closed.
  if (m_reader->Failed())
    ReportReadProblem(msg::Load().readError);
  else if (m_reader->Unterminated() || m_recordsRead != recordCount)
    ReportReadProblem(msg::Load().changed);
  return false;
}

void CDataFile::EndRead() { m_reader.reset(); }

bool RecordStream::Open(const std::string& path, bool quoted, char delimiter, TextEncoding encoding, bool toUtf8) {
  m_quoted = quoted;
  m_delimiter = delimiter;
  m_encoding = encoding;
  m_toUtf8 = toUtf8 && encoding == TextEncoding::ShiftJis;
  m_first = true;
  m_unterminated = false;
  // A record's CR LF inside quotes is its own; only the one that ends it goes.
  if (quoted) m_lines.KeepCarriageReturns();
  return m_lines.Open(path);
}

bool RecordStream::Next(std::string_view& record) {
  std::string_view line;
  if (!m_lines.Next(line)) return false;
  if (m_first && m_encoding == TextEncoding::Utf8) line.remove_prefix(Utf8BomLength(line));
  m_first = false;
  if (m_quoted) {
    bool open = QuoteOpenAfter(line, false, m_delimiter, m_encoding);
    if (open) {
      m_joined.assign(line);
      while (open) {
        if (!m_lines.EndedByLf() || !m_lines.Next(line)) {
          m_unterminated = !m_lines.Failed();
          return false;
        }
        open = QuoteOpenAfter(line, true, m_delimiter, m_encoding);
        m_joined += '\n';
        m_joined.append(line);
      }
      line = m_joined;
    }
    if (m_lines.EndedByLf() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  if (m_toUtf8) {
    m_converted = SjisToUtf8(line);
    line = m_converted;
  }
  record = line;
  return true;
}

std::vector<std::string> CDataFile::SplitRecord(std::string_view record, int count) const {
  std::vector<std::string> fields;
  if (quoted)
    SplitQuotedFieldsWith(record, count, delimiter, encoding, fields, [](std::string&) {});
  else if (encoding == TextEncoding::Utf8)
    SplitUtf8FieldsWith(record, count, delimiter, fields, [](std::string&) {});
  else
    fields = SplitFields(record, count, delimiter);
  return fields;
}

std::vector<std::string> CDataFile::ColumnNames() const {
  std::vector<std::string> names;
  if (!header || KeptCount() == 0 || columnCount <= 0) return names;
  names = SplitRecord(Kept(0), columnCount);
  for (std::string& name : names) {
    // Quoted or not, a name is shown without its quotes.
    if (name.size() >= 2 && name.front() == '"' && (quoted || name.back() == '"'))
      name = quoted ? UnquoteField(name, encoding) : name.substr(1, name.size() - 2);
    name = CutForMessage(name, 256, encoding);
  }
  return names;
}

std::string LoadFailureText(const CDataFile& file, const std::string& openFormat) {
  if (file.loadError == LoadError::Unterminated)
    return StrFormatS(msg::Load().unterminatedQuote, PathForMessage(file.path).c_str(), file.unterminatedAt);
  const std::string& format = file.loadError == LoadError::Read     ? msg::Load().readError
                              : file.loadError == LoadError::Memory ? msg::Load().noMemory
                                                                    : openFormat;
  return StrFormatS(format, PathForMessage(file.path).c_str());
}

namespace {
TextEncoding EncodingOf(std::int32_t code, std::string_view bytes, bool whole);
constexpr std::size_t kReadPiece = 16u << 20;

std::size_t LikelyLineCount(std::string_view text) {
  // Counting every line would be a walk of its own over a large file; the lines
  // of its first mebibyte, scaled up, are room enough for most, and reserved
  // room costs nothing until it is written. A file with more lines grows.
  constexpr std::size_t kSample = std::size_t{1} << 20;
  const std::size_t sample = std::min(text.size(), kSample);
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.begin() + sample, '\n')) + 1;
  return sample == text.size() ? lines : lines * (text.size() / sample + 1) + 16;
}

}  // namespace

// The reading step of a load, with access to the kept-record storage.
struct DataFileLoader {
  CDataFile& file;
  bool count;                         // compute the column count
  bool quoting;                       // CSVQUOTE
  bool autoKind;                      // the delimiter is found from the file
  IMainWindowPort* window = nullptr;  // asked whether to go on waiting for a pipe's writer

  // Counts one record of the given number of fields.
  void Count(int fields) {
    if (!count)
      file.columnCount = 1;
    else if (fields > file.columnCount)
      file.columnCount = fields;
    ++file.recordCount;
  }

  // Reads the whole file into one buffer and keeps every record as a span of it.
  // A file that is not a regular file is read this way whatever ONMEMORY says, and
  // its delimiter is found in the buffer (it cannot be read a second time).
  bool ReadWhole(bool detect) {
    struct stat st;
    std::function<bool()> keepWaiting;
    if (window) keepWaiting = [this] { return window->KeepWaitingForWriter(file.path); };
    const int fd = OpenForReading(file.path, st, keepWaiting);
    const bool cancelled = fd < 0 && errno == ECANCELED;  // before the window can change errno
    if (window) window->EndWaitForWriter();
    if (fd < 0) return Fail(cancelled ? LoadError::Cancelled : LoadError::Open);
    PageBuffer buffer;
    std::size_t size = 0;
    LoadError error = LoadError::None;
    if (!buffer.Reserve(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : (1u << 16)))
      error = LoadError::Memory;
    while (error == LoadError::None) {
      // The file grew while we read it, or it is not a regular file.
      if (size == buffer.capacity() && !buffer.Reserve(buffer.capacity() * 2, size)) {
        error = LoadError::Memory;
        break;
      }
      // A few megabytes a read, so that a long load can show how far it got and be
      // called off between them.
      const ssize_t n = ::read(fd, buffer.data() + size, std::min(buffer.capacity() - size, kReadPiece));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = LoadError::Read;
      if (n <= 0) break;
      size += static_cast<std::size_t>(n);
      // Reading is the first half of the progress, splitting the second.
      if (!Going(size / 2, S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0))
        error = LoadError::Cancelled;
    }
    ::close(fd);
    if (error != LoadError::None) return Fail(error);
    file.m_identity = CDataFile::IdentityOf(st);

    std::string_view text = CutAtEndOfFileMark(std::string_view(buffer.data(), size));
    // The whole file is at hand: its encoding is found from all of it.
    const TextEncoding before = file.fileEncoding;
    file.fileEncoding = EncodingOf(file.code, text, true);
    file.encoding = file.fileEncoding;
    if (file.fileEncoding == TextEncoding::Utf8) text.remove_prefix(Utf8BomLength(text));
    if (detect || (autoKind && before != file.fileEncoding))
      file.delimiter = DetectDelimiter(file.kind, text, file.fileEncoding);
    file.quoted = quoting && file.kind != static_cast<std::int32_t>(FileKind::Text);
    if (!file.m_kept.reserve(LikelyLineCount(text))) throw std::bad_alloc();
    m_text = text;
    if (file.quoted) {
      if (!SplitQuoted(text)) return Fail(m_stopped ? LoadError::Cancelled : LoadError::Unterminated);
    } else if (count) {
      SplitCounting(text);
    } else {
      SplitOnly(text);
    }
    if (m_stopped) return Fail(LoadError::Cancelled);
    const std::size_t skipped = static_cast<std::size_t>(text.data() - buffer.data());
    file.m_whole = std::move(buffer);
    file.m_base = file.m_whole.data() + skipped;
    return true;
  }

  bool Fail(LoadError error) {
    file.loadError = error;
    return false;
  }

  // The window asked on (done of all bytes), false once it calls the load off.
  bool Going(std::uint64_t done, std::uint64_t all) {
    if (window && !m_stopped && !window->KeepLoading(file.path, done, all)) m_stopped = true;
    return !m_stopped;
  }
  bool m_stopped = false;
  std::string_view m_text;  // the text being split

  // Every so many records the window is asked on; once called off, the rest of
  // the split keeps nothing.
  bool Splitting(const char* at) {
    if (m_stopped) return false;
    if ((file.recordCount & 0x3FFFF) == 0x3FFFF && !m_text.empty())
      Going(m_text.size() / 2 + static_cast<std::uint64_t>(at - m_text.data()) / 2, m_text.size());
    return !m_stopped;
  }

  // Records a line [start, end) of the buffer; a CR before its LF is not part of it.
  void Line(const char* base, std::size_t start, std::size_t end, bool endedByLf, int fields) {
    std::size_t len = end - start;
    if (endedByLf && len > 0 && base[end - 1] == '\r') --len;
    if (len == 0) return;  // empty lines are neither counted nor kept
    if (!Splitting(base + start)) return;
    Count(fields);
    file.m_kept.push_back(start, len);
  }

  int QuotedFieldCount(std::string_view record) {
    SplitQuotedFields(record, file.delimiter, file.fileEncoding, m_fields);
    return static_cast<int>(m_fields.size());
  }
  std::vector<std::string_view> m_fields;

  void SplitOnly(std::string_view text) {
    const char* base = text.data();
    std::size_t pos = 0;
    while (pos < text.size()) {
      const char* lf = static_cast<const char*>(std::memchr(base + pos, '\n', text.size() - pos));
      const std::size_t end = lf ? static_cast<std::size_t>(lf - base) : text.size();
      Line(base, pos, end, lf != nullptr, 1);
      pos = end + 1;
    }
  }

  // Splits lines and counts their fields in one walk; the counting follows
  // CountFields exactly (a lead byte right before the LF is a byte of its own).
  void SplitCounting(std::string_view text) {
    WalkLines(
        text, file.delimiter,
        [&](std::size_t start, std::size_t end, bool endedByLf, int fields) {
          Line(text.data(), start, end, endedByLf, fields);
        },
        file.fileEncoding == TextEncoding::ShiftJis);
  }

  // Records by the quoting rule; false, with the record named, at a quote that
  // never closes.
  bool SplitQuoted(std::string_view text) {
    const std::size_t open = WalkQuotedRecords(text, file.delimiter, file.fileEncoding == TextEncoding::ShiftJis,
                                               [&](std::size_t start, std::size_t end, bool, int fields) {
                                                 if (end == start || !Splitting(text.data() + start)) return;
                                                 Count(fields);
                                                 file.m_kept.push_back(start, end - start);
                                               });
    if (open == static_cast<std::size_t>(-1)) return true;
    file.unterminatedAt = file.recordCount + 1;
    return false;
  }

  // Streams the file and keeps only its first records.
  bool ReadStreaming() {
    file.quoted = quoting && file.kind != static_cast<std::int32_t>(FileKind::Text);
    RecordStream reader;
    if (!reader.Open(file.path, file.quoted, file.delimiter, file.fileEncoding)) return Fail(LoadError::Open);
    const bool utf8 = file.fileEncoding == TextEncoding::Utf8;
    std::string_view line;
    while (reader.Next(line)) {
      if (line.empty()) continue;
      Count(!count        ? 1
            : file.quoted ? QuotedFieldCount(line)
            : utf8        ? CountFieldsUtf8(line, file.delimiter)
                          : CountFields(line, file.delimiter));
      if (file.recordCount <= kKeptWithoutMemory) {
        file.m_kept.push_back(file.m_some.size(), line.size());
        file.m_some.append(line);
      }
    }
    if (reader.Failed()) return Fail(LoadError::Read);
    if (reader.Unterminated()) {
      file.unterminatedAt = file.recordCount + 1;
      return Fail(LoadError::Unterminated);
    }
    file.m_identity = CDataFile::IdentityOf(reader.Info());
    file.m_base = file.m_some.data();
    return true;
  }
};

namespace {

// The delimiter of the first of at most eleven lines that holds TAB, "," or "|".
template <typename NextLine>
char DetectFrom(NextLine&& next, TextEncoding encoding) {
  // In UTF-8 no byte of a longer character is ASCII.
  const auto has = [encoding](std::string_view line, char c) {
    return encoding == TextEncoding::Utf8 ? line.find(c) != std::string_view::npos : FindCharMb(line, c) >= 0;
  };
  std::string_view line;
  for (int n = 0; n < 11 && next(line); ++n) {
    if (has(line, '\t')) return '\t';
    if (has(line, ',')) return ',';
    if (has(line, '|')) return '|';
  }
  return '\n';
}

// The encoding CODE1 / CODE2 names, or the one found in the bytes.
TextEncoding EncodingOf(std::int32_t code, std::string_view bytes, bool whole) {
  if (code == 1) return TextEncoding::ShiftJis;
  if (code == 2) return TextEncoding::Utf8;
  return DetectTextEncoding(bytes, whole);
}

// The encoding of a file from its first 64 KiB (all of it when it is shorter).
TextEncoding EncodingOfFile(std::int32_t code, const std::string& path) {
  if (code == 1 || code == 2) return EncodingOf(code, {}, true);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return TextEncoding::ShiftJis;
  std::string head(1u << 16, '\0');
  std::size_t got = 0;
  while (got < head.size()) {
    const ssize_t n = ::pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  const bool whole = got < head.size();
  head.resize(got);
  return EncodingOf(code, CutAtEndOfFileMark(head), whole || head.find('\x1A') != std::string::npos);
}

bool FixedDelimiter(std::int32_t kind, char& delimiter) {
  switch (static_cast<FileKind>(kind)) {
    case FileKind::Csv:
      delimiter = ',';
      return true;
    case FileKind::Tab:
      delimiter = '\t';
      return true;
    case FileKind::Text:
      delimiter = '\n';
      return true;
    default:
      return false;
  }
}

}  // namespace

char DetectDelimiter(std::int32_t kind, LineReader* reader, TextEncoding encoding) {
  char fixed;
  if (FixedDelimiter(kind, fixed)) return fixed;
  if (!reader || !reader->IsOpen()) return 0;
  return DetectFrom([&](std::string_view& line) { return reader->Next(line); }, encoding);
}

char DetectDelimiter(std::int32_t kind, std::string_view text, TextEncoding encoding) {
  char fixed;
  if (FixedDelimiter(kind, fixed)) return fixed;
  std::size_t pos = 0;
  return DetectFrom(
      [&](std::string_view& line) {
        if (pos >= text.size()) return false;
        std::size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos) lf = text.size();
        line = text.substr(pos, lf - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos = lf + 1;
        return true;
      },
      encoding);
}

int Load(int which, CDataFile& file, bool countFields, LoadContext& ctx) {
  file.ClearKept();
  file.CloseViewer();
  file.recordCount = 0;
  file.columnCount = 0;
  file.loadError = LoadError::None;
  file.m_identity = {};
  file.quoted = false;
  file.header = ctx.options.HEADER != 0;
  file.unterminatedAt = 0;
  file.fileEncoding = file.encoding = TextEncoding::ShiftJis;

  struct stat st;
  const bool exists = ::stat(file.path.c_str(), &st) == 0;
  // A pipe or process substitution can be read only once: it is read whole, and
  // its delimiter is found in what was read.
  const bool once = exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  const bool onMemory = ctx.options.ONMEMORY != 0;
  const bool detect = file.kind != static_cast<std::int32_t>(FileKind::Csv) &&
                      file.kind != static_cast<std::int32_t>(FileKind::Tab) &&
                      file.kind != static_cast<std::int32_t>(FileKind::Text);
  LineReader preliminary;
  if (!once) {
    const bool havePreliminary = preliminary.Open(file.path);
    if (onMemory) {
      if (!havePreliminary) {
        file.loadError = LoadError::Open;
        return -1;
      }
      const std::uint64_t size = static_cast<std::uint64_t>(preliminary.Info().st_size);
      const std::uint64_t available = ctx.availableMemory ? ctx.availableMemory() : CommittableMemory();
      if (size > available / 3 && !ctx.messages.AskYesNo(msg::Load().memoryQuestion)) return 0;
    }
    if (detect && !havePreliminary) {
      file.loadError = LoadError::Open;
      return -1;
    }
    file.fileEncoding = file.encoding = EncodingOfFile(file.code, file.path);
    // A first line with no end in sight (a file of NULs) can outgrow memory.
    try {
      file.delimiter = DetectDelimiter(file.kind, &preliminary, file.fileEncoding);
    } catch (const std::bad_alloc&) {
      file.loadError = LoadError::Memory;
      return -1;
    }
    preliminary.Close();
  } else if (!detect) {
    file.delimiter = DetectDelimiter(file.kind, std::string_view());
  }
  if (once) file.fileEncoding = file.encoding = EncodingOf(file.code, {}, false);

  if (ctx.window) ctx.window->BeginWait();
  DataFileLoader loader{file,
                        countFields && file.kind != static_cast<std::int32_t>(FileKind::Text),
                        ctx.options.CSVQUOTE != 0,
                        detect,
                        ctx.window,
                        {}};
  bool read = false;
  try {
    read = (onMemory || once) ? loader.ReadWhole(once && detect) : loader.ReadStreaming();
  } catch (const std::bad_alloc&) {
    file.loadError = LoadError::Memory;
  }
  if (!read) {
    if (file.loadError == LoadError::None) file.loadError = LoadError::Open;
    file.ClearKept();
    file.recordCount = 0;
    file.columnCount = 0;
    if (ctx.window) ctx.window->EndWait();
    // The user called off the wait for a pipe's writer: declined, as at the memory question.
    return file.loadError == LoadError::Cancelled ? 0 : -1;
  }
  file.m_heldWhole = once;
  if (ctx.window) {
    ctx.window->ShowFileLoaded(which, NameForDisplay(file.path), file.recordCount, file.columnCount);
  }
  if (ctx.options.LOADCLEAR != 0) {
    file.columnOrder.clear();
    ResetColumnChoice(ctx.options);
    if (ctx.window) ctx.window->ShowColumnTexts(ctx.options.KEYCOL, ctx.options.DATACOL);
  }
  if (ctx.window) ctx.window->EndWait();
  return 1;
}

namespace {

// The size of a regular file; nullopt for anything else.
std::optional<std::uint64_t> RegularFileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace

bool LoadBothAtOnce(CDataFile& fileA, CDataFile& fileB, LoadContext& ctxA, LoadContext& ctxB, int& resultA,
                    int& resultB) {
  // Pipes stay one after the other (the same pipe named twice must be read in
  // order), and so do files big enough for a load to ask about memory: the
  // questions come one at a time.
  const std::optional<std::uint64_t> sizeA = RegularFileSize(fileA.path), sizeB = RegularFileSize(fileB.path);
  if (!sizeA || !sizeB || *sizeA + *sizeB > CommittableMemory() / 3) return false;
  // A viewer is a window: it is closed here, not on the second thread.
  fileA.CloseViewer();
  fileB.CloseViewer();
  return RunAside([&] { resultB = Load(2, fileB, true, ctxB); }, [&] { resultA = Load(1, fileA, true, ctxA); });
}

bool HoldInUtf8(CDataFile& file) {
  if (file.encoding == TextEncoding::Utf8) return true;
  // Each record converted on its own, the two halves on two threads, each into a
  // buffer with room for the most a record can grow to (four bytes a byte: pages
  // never written cost nothing).
  struct Half {
    std::size_t from = 0, to = 0;
    PageBuffer buffer;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    std::size_t size = 0;
  };
  const std::size_t n = file.KeptCount();
  Half halves[2];
  halves[0].to = halves[1].from = n / 2;
  halves[1].to = n;
  const auto convert = [&file](Half& h) {
    std::uint64_t bytes = 0;
    for (std::size_t i = h.from; i < h.to; ++i) bytes += file.Kept(i).size();
    if (!h.buffer.Reserve(static_cast<std::size_t>(bytes) * 4 + 1)) throw std::bad_alloc();
    h.spans.reserve(h.to - h.from);
    for (std::size_t i = h.from; i < h.to; ++i) {
      const std::size_t length = SjisToUtf8At(file.Kept(i), h.buffer.data() + h.size);
      h.spans.emplace_back(h.size, length);
      h.size += length;
    }
  };
  try {
    if (n < 4096 || !RunAside([&] { convert(halves[1]); }, [&] { convert(halves[0]); })) {
      convert(halves[0]);
      convert(halves[1]);
    }
    // The second half joins the first.
    if (!halves[0].buffer.Reserve(halves[0].size + halves[1].size + 1, halves[0].size)) throw std::bad_alloc();
    if (halves[1].size) std::memcpy(halves[0].buffer.data() + halves[0].size, halves[1].buffer.data(), halves[1].size);
    halves[1].buffer.Reset();
    file.m_kept.release();
    file.m_whole = std::move(halves[0].buffer);
    file.m_base = file.m_whole.data();
    file.m_some.clear();
    file.m_some.shrink_to_fit();
    if (!file.m_kept.reserve(n)) throw std::bad_alloc();
    for (const auto& [offset, length] : halves[0].spans) file.m_kept.push_back(offset, length);
    for (const auto& [offset, length] : halves[1].spans) file.m_kept.push_back(halves[0].size + offset, length);
  } catch (const std::bad_alloc&) {
    // Half held in one encoding and half in the other is no file to match.
    file.ClearKept();
    file.loadError = LoadError::Memory;
    return false;
  }
  file.encoding = TextEncoding::Utf8;
  return true;
}

std::string PathForDisplay(const std::string& nativePath) {
  if (auto sjis = Utf8ToSjis(nativePath)) return *sjis;
  return Sjis(nativePath);
}

std::string CutForMessage(std::string_view text, std::size_t limit, TextEncoding encoding) {
  if (text.size() <= limit) return std::string(text);
  const bool utf8 = encoding == TextEncoding::Utf8;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = utf8 ? NextCharUtf8(text, end) : NextChar(text, end);
    if (next > limit) break;
    end = next;
  }
  static const std::string ellipsis = Sjis("…");
  return std::string(text.substr(0, end)) + (utf8 ? std::string("…") : ellipsis);
}

std::string PathForMessage(const std::string& nativePath) { return CutForMessage(PathForDisplay(nativePath)); }

std::string NameForDisplay(const std::string& nativePath) {
  return PathParts(PathForDisplay(nativePath), kPathName | kPathExt);
}

}  // namespace tabulon

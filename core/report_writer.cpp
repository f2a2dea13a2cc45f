/*
 * Turns a run's results into report lines and carries them to the result view, a result file or
 * standard output. The static builders just return text; Write takes such text, recodes it if
 * asked, and either appends it to the view at once or gathers it in a buffer with CR LF line ends.
 * Flush empties that buffer, and Close or Abandon settles what becomes of the file. Open has to
 * come first, as it picks the destination the others branch on. They share one failure flag: once
 * it is set, Write and Flush return false and Close gives up the file.
 */
#include "core/report_writer.h"

#include "core/text_encoding.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "core/messages.h"
#include "core/codec.h"
#include "core/data_file.h"
#include "core/file_io.h"
#include "core/str_format.h"

namespace tabulon {
namespace {

// Buffered bytes that trigger a flush. Write checks this after appending its whole text, so the
// buffer can grow past it by one call's worth.
constexpr std::size_t kFlushAt = 1u << 20;

// The program's own texts, converted once.

const char* OnOff(std::int32_t v) { return v != 0 ? "ON" : "OFF"; }

// As "%08lld" prints it, without a formatted print: a report line has two.
std::string Number8(std::int64_t n) {
  // The sign counts towards the width of eight: -5 gives "-0000005".
  if (n < 0) return StrFormat("%08lld", static_cast<long long>(n));
  char digits[24];
  char* const end = digits + sizeof digits;
  char* p = end;
  // Digits are laid down from the right, so no reversal is needed: 1234 leaves "1234" at the end
  // of the array and the padding below puts four zeros before it. A number of nine digits or more
  // gets no padding and is not cut.
  for (auto u = static_cast<std::uint64_t>(n); p == end || u != 0; u /= 10) *--p = static_cast<char>('0' + u % 10);
  while (end - p < 8) *--p = '0';
  return std::string(p, end);
}

}  // namespace

// Options, view and message port are kept by reference, so they must outlive the writer. TOFILE is
// read once, in Open, while CSVQUOTE is read again at each Write to a file.
CReportWriter::CReportWriter(const CAppOptions& options, IResultText& view, IResultFileChooser* chooser,
                             IMessagePort& messages)
    : m_options(options), m_view(view), m_chooser(chooser), m_messages(messages) {}

// A writer dropped without Close leaves the chosen file as it was (m_file abandons).
CReportWriter::~CReportWriter() = default;

bool CReportWriter::Open() {
  m_toFile = m_options.TOFILE != 0;
  m_failed = false;
  if (!m_toFile) return true;
  // Having no chooser counts as a cancelled choice: Open returns false without a message.
  const std::optional<ResultTarget> target = m_chooser ? m_chooser->ChooseResultFile() : std::nullopt;
  if (!target) return false;
  if (target->standardOutput) {
    m_standardOutput = true;
    return true;
  }
  m_path = target->path;
  // This has to precede m_file.Open, so that a refused path is not opened for writing at all.
  for (const std::string& input : m_inputs) {
    if (!input.empty() && SameFile(input, m_path)) {
      m_messages.Error(InputTargetText(m_path));
      return false;
    }
  }
  // The report is written beside the chosen file and takes its place when complete,
  // so a run that fails half-way never leaves a truncated report under that name.
  if (!m_file.Open(m_path)) {
    m_messages.Error(StrFormatS(msg::Report().cannotOpen, PathForMessage(m_path).c_str()));
    return false;
  }
  return true;
}

bool CReportWriter::Write(std::string_view text) {
  if (m_failed) return false;
  // Declared out here because text is a view: after a conversion it points into this string, which
  // must live until the end of the call.
  std::string recoded;
  if (m_recode == ReportRecode::SjisToUtf8) {
    recoded = SjisToUtf8(text);
    text = recoded;
  } else if (m_recode == ReportRecode::Utf8ToSjis) {
    const std::optional<std::string> sjis = Utf8ToSjis(text);
    if (!sjis) {
      // The whole text of this call is dropped, along with what is still buffered, so a report
      // held back for standard output leaves nothing behind to be sent.
      m_failed = true;
      m_buffer.clear();
      const std::int64_t line = m_linesWritten + 1;
      m_messages.Error(StrFormatS(msg::Report().notSjis, static_cast<long long>(line)));
      return false;
    }
    recoded = *sjis;
    text = recoded;
  }
  // The view gets plain LF and is not buffered.
  if (!m_toFile) {
    m_linesWritten += std::count(text.begin(), text.end(), '\n');
    m_view.Append(std::string(text));
    return true;
  }
  // A quoted field's own CR LF (CSVQUOTE) is written as it stands, not as CR CR LF.
  // Appended a line at a time: a report of millions of lines is too long to go
  // byte by byte while both threads wait for the next chunk.
  const bool keepCrLf = m_options.CSVQUOTE != 0;
  // Each round copies one line without its LF, then adds the line end. "a\nb" appends "a", CR LF
  // and "b", then stops with m_lastByte at 'b', so the next call carries on the same line.
  for (std::size_t pos = 0; pos < text.size();) {
    const void* lf = std::memchr(text.data() + pos, '\n', text.size() - pos);
    const std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
    if (end > pos) {
      m_buffer.append(text.data() + pos, end - pos);
      // Kept in a member since a CR may end one call's text and its LF begin the next. An empty
      // line skips this and leaves the earlier byte in place.
      m_lastByte = text[end - 1];
    }
    if (!lf) break;
    m_buffer += keepCrLf && m_lastByte == '\r' ? std::string_view("\n") : std::string_view("\r\n");
    m_lastByte = '\n';
    ++m_linesWritten;
    pos = end + 1;
  }
  // Nothing reaches standard output before the whole report is known to convert.
  if (m_recode == ReportRecode::Utf8ToSjis && m_standardOutput) return true;
  return m_buffer.size() < kFlushAt || Flush();
}

bool CReportWriter::Flush() {
  // With no open destination there is nothing to push, so the answer is just whether an earlier
  // write failed. Output to the view leaves here.
  if (!m_toFile || (!m_standardOutput && !m_file.IsOpen())) return !m_failed;
  if (m_failed) return false;
  if (!m_buffer.empty()) {
    const bool written = m_standardOutput ? WriteAll(STDOUT_FILENO, m_buffer) : m_file.Write(m_buffer);
    if (!written) {
      ReportWriteFailure();
      return false;
    }
  }
  m_buffer.clear();
  return true;
}

std::string CReportWriter::InputTargetText(const std::string& path) {
  return StrFormatS(msg::Report().isInput, PathForMessage(path).c_str());
}

// Empty for the view and for standard output, neither of which occupies a file.
std::vector<std::string> CReportWriter::OwnFiles() const {
  std::vector<std::string> own;
  if (!m_toFile || m_standardOutput) return own;
  own.push_back(m_path);
  if (!m_file.TempPath().empty()) own.push_back(m_file.TempPath());
  return own;
}

void CReportWriter::ReportWriteFailure() {
  // The first failure wins: a later one neither repeats the message nor replaces it.
  if (m_failed) return;
  m_failed = true;
  m_buffer.clear();
  const std::string name = m_standardOutput ? msg::Report().standardOutput : PathForMessage(m_path);
  m_messages.Error(StrFormatS(msg::Report().writeFailed, name.c_str()));
}

bool CReportWriter::Close() {
  if (!m_toFile) return !m_failed;
  // The result can be ignored, as a failed flush sets m_failed, which is tested below.
  if (!m_failed) Flush();
  if (m_standardOutput || !m_file.IsOpen()) return !m_failed;
  if (m_failed) {
    m_file.Abandon();
    return false;
  }
  // Reached only with every buffered byte handed over, since Commit puts the new file in the place
  // of the chosen one.
  const bool finished = m_file.Commit();
  if (!finished) ReportWriteFailure();
  return finished;
}

void CReportWriter::Abandon() {
  // What went to standard output is gone already; the rest follows it there.
  if (m_standardOutput) {
    // After a failure this sends nothing, as Flush returns before it writes.
    Flush();
    return;
  }
  m_buffer.clear();
  m_file.Abandon();
}

std::string CReportWriter::TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
  return StrFormat("%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                   tm.tm_sec);
}

// The encoding is told by the address of t, not its content: a copy of the UTF-8 texts would be
// treated as Shift-JIS. OptionEchoLine decides the same way.
std::string CReportWriter::HeaderLine(Extract mode, const std::string& basePath, std::int32_t baseCount,
                                      const std::string& otherPath, std::int32_t otherCount, const std::string& start,
                                      const msg::ReportTexts& t) {
  // A UTF-8 report shows a path as it is, where it is UTF-8 itself.
  const bool utf8 = &t == &msg::ReportUtf8();
  const auto shown = [utf8](const std::string& path) {
    if (!utf8) return PathForDisplay(path);
    return IsValidUtf8(path, true) ? path : SjisToUtf8(PathForDisplay(path));
  };
  std::string line = "# <";
  line += shown(basePath);
  line += StrFormat("(%d) -> ", baseCount);
  line += shown(otherPath);
  line += StrFormat("(%d)", otherCount);
  line += mode == Extract::Differences ? t.diffHeader : t.agreeHeader;
  line += start;
  line += '\n';
  return line;
}

std::string CReportWriter::OptionEchoLine(const CAppOptions& o, const msg::ReportTexts& t) {
  const bool utf8 = &t == &msg::ReportUtf8();
  std::string line = t.onMemory;
  line += OnOff(o.ONMEMORY);
  line += t.simple;
  line += OnOff(o.SIMPLE);
  line += t.difDisp;
  line += OnOff(o.DIFDISP);
  line += t.nonDisp;
  line += OnOff(o.NONDISP);
  line += o.LINE != 0 ? t.lineOut : t.itemOut;
  line += t.keyCols;
  // The column settings are held in Shift-JIS, so they are converted only for a UTF-8 line.
  line += utf8 ? SjisToUtf8(o.KEYCOL) : o.KEYCOL;
  line += t.compareCols;
  line += utf8 ? SjisToUtf8(o.DATACOL) : o.DATACOL;
  line += ")\n";
  return line;
}

// With LINE on, the record stands alone. Otherwise, for key K and values a and b, LISTMODE 0 gives
// "[K]\t<a>,<b>" and other modes "K\ta,b"; without a counterpart, t.none takes the place of the
// values.
std::string CReportWriter::InfoPart(const CAppOptions& o, std::string_view record, std::string_view key,
                                    std::string_view baseCompare, std::string_view otherCompare, bool found,
                                    const msg::ReportTexts& t) {
  std::string info;
  info.reserve(record.size() + key.size() + baseCompare.size() + otherCompare.size() + t.none.size() + 8);
  if (o.LINE != 0) {
    info.append(record);
  } else if (found) {
    const bool brackets = o.LISTMODE == 0;
    info.append(brackets ? "[" : "").append(key).append(brackets ? "]\t<" : "\t");
    info.append(baseCompare).append(brackets ? ">,<" : ",").append(otherCompare).append(brackets ? ">" : "");
  } else if (o.LISTMODE == 0) {
    info.append("[").append(key).append("]\t<").append(t.none).append(">");
  } else {
    info.append(key).append("\t").append(t.none);
  }
  info += '\n';
  return info;
}

std::string CReportWriter::ResultLine(const CAppOptions& o, Extract mode, std::int64_t baseNumber,
                                      std::int64_t otherNumber, std::string_view info, const msg::ReportTexts& t) {
  if (o.INF == 0) return std::string(info);
  // A record without a counterpart gets the difference heading even in an agreement run.
  const std::string& head = (otherNumber >= 0 && mode == Extract::Agreements) ? t.agree : t.diff;
  std::string line;
  line.reserve(head.size() + t.none.size() + info.size() + 32);
  line += head;
  line += Number8(baseNumber);
  line += "):(";
  line += otherNumber >= 0 ? Number8(otherNumber) : t.none;
  line += ")\t";
  // No line end is added here: info brings its own from InfoPart.
  line.append(info);
  return line;
}

// Returns a reference into t, so it is valid only as long as t is.
const std::string& CReportWriter::StopLine(const msg::ReportTexts& t) { return t.stop; }

std::string CReportWriter::FooterLine(std::int32_t output, std::int32_t hidden, const std::string& end,
                                      const msg::ReportTexts& t) {
  // The footer text is itself the format, so its conversions must match two 32-bit integers and a
  // string, in this order.
  return StrFormatS(t.footer, output, hidden, end.c_str());
}

std::string CReportWriter::SummaryText(std::int32_t output, const std::string& start, const std::string& end) {
  return StrFormatS(msg::Report().summary, output, start.c_str(), end.c_str());
}

}  // namespace tabulon

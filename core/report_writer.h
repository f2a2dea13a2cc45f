#pragma once
// The report of a run: every line the matching engine and the directory comparison
// write, where they go (the result view or a result file), and the screen line count.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_options.h"
#include "core/messages.h"
#include "core/file_io.h"
#include "core/ports.h"
#include "core/run_kinds.h"

namespace tabulon {

// How report text goes out: as the run made it, or converted for a reader that
// wants the other encoding (a terminal, --report-encoding).
enum class ReportRecode : std::uint8_t { None, SjisToUtf8, Utf8ToSjis };

class CReportWriter {
 public:
  CReportWriter(const CAppOptions& options, IResultText& view, IResultFileChooser* chooser, IMessagePort& messages);
  CReportWriter(const CReportWriter&) = delete;
  CReportWriter& operator=(const CReportWriter&) = delete;
  ~CReportWriter();

  // With TOFILE on, chooses and opens the result file; false when the user cancels
  // or it cannot be opened (then after a message). With TOFILE off, true.
  bool Open();
  // Files the run reads (native paths): a result file that is one of them, by any
  // name, is refused at Open, as writing it would replace the input.
  void GuardInputs(std::vector<std::string> paths) { m_inputs = std::move(paths); }
  // The refusal of a result file that is an input (path native), for every check of it.
  static std::string InputTargetText(const std::string& path);
  // Finishes the result file: a file written in full replaces the chosen path; after
  // a failed write the chosen path is left as it was. False when anything failed.
  bool Close();
  // Finishes a run that stopped on an error: the chosen path is left as it was.
  void Abandon();
  // Appends text (lines ending with LF) to the view, or to the file with CR LF.
  // False once a write to the result file has failed; the failure is reported once.
  bool Write(std::string_view text);
  // Set before Open. Utf8ToSjis refuses a character Shift-JIS cannot hold: the
  // write fails, with a message, and standard output gets nothing at all (it is
  // kept until Close for that).
  void SetRecode(ReportRecode recode) { m_recode = recode; }
  ReportRecode Recode() const { return m_recode; }
  // Pushes buffered file output to the disk; false (after a message) when it fails.
  bool Flush();
  bool Failed() const { return m_failed; }
  bool ToFile() const { return m_toFile; }
  // The files an open result file occupies: the chosen file and the one the report
  // is written into until Close.
  std::vector<std::string> OwnFiles() const;

  // Lines of the result view's text: line breaks plus one.
  std::int64_t ScreenLineCount() const { return m_view.LineCount(); }

  // The current local time as "%04d/%02d/%02d %02d:%02d:%02d".
  static std::string TimeStamp();

  // Line builders; paths as native paths. texts is msg::Report() (Shift-JIS) or
  // msg::ReportUtf8(), and the lines are in the same encoding.
  static std::string HeaderLine(Extract mode, const std::string& basePath, std::int32_t baseCount,
                                const std::string& otherPath, std::int32_t otherCount, const std::string& start,
                                const msg::ReportTexts& texts = msg::Report());
  static std::string OptionEchoLine(const CAppOptions& options, const msg::ReportTexts& texts = msg::Report());
  // found: the counterpart exists (the compare values are then shown).
  static std::string InfoPart(const CAppOptions& options, std::string_view record, std::string_view key,
                              std::string_view baseCompare, std::string_view otherCompare, bool found,
                              const msg::ReportTexts& texts = msg::Report());
  // otherNumber < 0: no counterpart.
  static std::string ResultLine(const CAppOptions& options, Extract mode, std::int64_t baseNumber,
                                std::int64_t otherNumber, std::string_view info,
                                const msg::ReportTexts& texts = msg::Report());
  static const std::string& StopLine(const msg::ReportTexts& texts = msg::Report());
  static std::string FooterLine(std::int32_t output, std::int32_t hidden, const std::string& end,
                                const msg::ReportTexts& texts = msg::Report());
  static std::string SummaryText(std::int32_t output, const std::string& start, const std::string& end);

 private:
  void ReportWriteFailure();

  const CAppOptions& m_options;
  IResultText& m_view;
  IResultFileChooser* m_chooser;
  IMessagePort& m_messages;
  bool m_toFile = false;
  bool m_failed = false;
  bool m_standardOutput = false;
  std::string m_path;  // the chosen file
  std::vector<std::string> m_inputs;
  CSafeFileWriter m_file;
  std::string m_buffer;
  char m_lastByte = 0;  // the last byte written, across flushes
  ReportRecode m_recode = ReportRecode::None;
  std::int64_t m_linesWritten = 0;  // for the message of a line that cannot be converted
};

}  // namespace tabulon

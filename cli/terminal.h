#pragma once
// The terminal side of the command-line front end: its text encoding, messages and
// questions on standard error, and a progress line.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/ports.h"
#include "core/text_encoding.h"

namespace tabulon::cli {

// Converts between Shift-JIS and the terminal's encoding (from the locale).
class TerminalCodec {
 public:
  TerminalCodec();
  std::string ToTerminal(const std::string& sjis) const;
  // Empty when the text holds a character Shift-JIS cannot carry.
  std::optional<std::string> FromTerminal(const std::string& text) const;
  // The terminal's encoding when it is one a report can be written in.
  std::optional<TextEncoding> ReportEncoding() const {
    if (m_kind == Kind::Utf8) return TextEncoding::Utf8;
    if (m_kind == Kind::ShiftJis) return TextEncoding::ShiftJis;
    return std::nullopt;
  }

 private:
  enum class Kind { Utf8, ShiftJis, Other } m_kind = Kind::Utf8;
  std::string m_codeset;
};

class TerminalProgress;

// Messages and questions on standard error; questions answer yes only with --yes.
class TerminalMessages : public IMessagePort {
 public:
  TerminalMessages(const TerminalCodec& codec, bool answerYes, TerminalProgress* progress = nullptr)
      : m_codec(codec), m_yes(answerYes), m_progress(progress) {}
  void Error(const std::string& text) override;
  void Information(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;

 private:
  void BeginLine();

  const TerminalCodec& m_codec;
  bool m_yes;
  TerminalProgress* m_progress;
};

// A live progress line on standard error: redrawn in place on a terminal, a plain
// line per phase and per tenth otherwise. Silent when not enabled.
class TerminalProgress : public IProgressPort {
 public:
  TerminalProgress(const TerminalCodec& codec, bool enabled);
  void Destroy() override;
  void SetFileTexts(const std::string&, const std::string&) override {}
  void SetMessageText(const std::string& text) override;
  void SetProgressRange(std::int32_t range) override { m_range = range; }
  void SetProgressPos(std::int32_t pos) override { m_pos = pos; }
  void SetLineCount(std::int32_t count) override { m_records = count; }
  void SetExtractCount(std::int32_t count) override { m_results = count; }
  void PumpMessages() override;
  bool CancelRequested() override { return false; }
  // Ends a progress line drawn in place, so that a message starts on a line of its own.
  void EndLine();

 private:
  void Draw(bool force);

  const TerminalCodec& m_codec;
  bool m_enabled;
  bool m_tty;
  std::string m_phase;
  std::int32_t m_range = 0, m_pos = 0, m_records = 0, m_results = 0;
  int m_lastTenth = -1;
  bool m_drawn = false;
  std::chrono::steady_clock::time_point m_lastDraw{};
};

// There is no result view on a terminal; the report always goes to a file or
// standard output.
class NoView : public IResultText {
 public:
  void Clear() override {}
  bool IsModified() const override { return false; }
  void Append(const std::string&) override {}
  std::int64_t LineCount() const override { return 1; }
};

class FixedTarget : public IResultFileChooser {
 public:
  explicit FixedTarget(ResultTarget target) : m_target(std::move(target)) {}
  std::optional<ResultTarget> ChooseResultFile() override { return m_target; }

 private:
  ResultTarget m_target;
};

}  // namespace tabulon::cli

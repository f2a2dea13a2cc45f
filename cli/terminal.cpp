/*
 * Carries text between the program's Shift-JIS and the terminal, and writes messages and progress
 * to standard error. The codec settles the encoding once, from the locale, and later conversions
 * follow that choice. Messages end a progress line still open, then pass through EscapeControls
 * and the codec. Progress setters only store numbers; drawing starts from SetMessageText or
 * PumpMessages, which both go through Draw.
 */
#include "cli/terminal.h"

#include <langinfo.h>
#include <unicode/ucnv.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <memory>

#include "core/codec.h"
#include "core/sjis_text.h"

namespace tabulon::cli {

TerminalCodec::TerminalCodec() {
  // Without this call the process stays in the C locale, and nl_langinfo would report that
  // locale's codeset instead of the user's.
  std::setlocale(LC_CTYPE, "");
  std::string cs = nl_langinfo(CODESET);
  std::transform(cs.begin(), cs.end(), cs.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  m_codeset = cs;
  if (cs == "SHIFT_JIS" || cs == "SJIS" || cs == "CP932" || cs == "WINDOWS-31J" || cs == "SHIFT-JIS") {
    m_kind = Kind::ShiftJis;
  } else if (cs == "UTF-8" || cs == "UTF8" || cs == "ANSI_X3.4-1968" || cs.empty()) {
    // A plain C locale still means a terminal that shows UTF-8 nearly everywhere today.
    m_kind = Kind::Utf8;
  } else {
    m_kind = Kind::Other;
  }
}

std::string TerminalCodec::ToTerminal(const std::string& sjis) const {
  if (m_kind == Kind::ShiftJis) return sjis;
  if (m_kind == Kind::Other) {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> cnv(ucnv_open(m_codeset.c_str(), &err), ucnv_close);
    if (U_SUCCESS(err)) {
      const std::u16string u = SjisToUtf16(sjis);
      // A result that does not fit sets a failure code, as does a converter that cannot be opened,
      // and the text then goes out as UTF-8 below.
      std::string out(u.size() * 4 + 16, '\0');
      const int32_t n = ucnv_fromUChars(cnv.get(), out.data(), static_cast<int32_t>(out.size()),
                                        reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size()), &err);
      if (U_SUCCESS(err)) {
        out.resize(static_cast<std::size_t>(n));
        return out;
      }
    }
  }
  return SjisToUtf8(sjis);
}

std::optional<std::string> TerminalCodec::FromTerminal(const std::string& text) const {
  if (m_kind == Kind::ShiftJis) return text;
  if (m_kind == Kind::Other) {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> cnv(ucnv_open(m_codeset.c_str(), &err), ucnv_close);
    if (U_SUCCESS(err)) {
      std::u16string u(text.size() + 1, u'\0');
      const int32_t n = ucnv_toUChars(cnv.get(), reinterpret_cast<UChar*>(u.data()), static_cast<int32_t>(u.size()),
                                      text.data(), static_cast<int32_t>(text.size()), &err);
      if (U_SUCCESS(err)) {
        u.resize(static_cast<std::size_t>(n));
        return Utf16ToSjis(u);
      }
    }
  }
  return Utf8ToSjis(text);
}

namespace {

// Control bytes in a message (they may come from a damaged file) are shown as
// \xNN, so they cannot move the cursor or change the terminal's state.
std::string EscapeControls(const std::string& sjis) {
  std::string out;
  out.reserve(sjis.size());
  for (std::size_t i = 0; i < sjis.size();) {
    const unsigned char b = static_cast<unsigned char>(sjis[i]);
    // A two-byte character is copied whole, so its second byte is not tested on its own. A lead
    // byte before something below 0x40 is not a pair: in 0x83 0x1B the 0x83 is copied alone and
    // the 0x1B becomes \x1B.
    if (IsLeadByte(b) && i + 1 < sjis.size() && static_cast<unsigned char>(sjis[i + 1]) >= 0x40) {
      out.append(sjis, i, 2);
      i += 2;
      continue;
    }
    if ((b < 0x20 && b != '\n' && b != '\t') || b == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
    } else {
      out += static_cast<char>(b);
    }
    ++i;
  }
  return out;
}

}  // namespace

void TerminalMessages::BeginLine() {
  if (m_progress) m_progress->EndLine();
}

void TerminalMessages::Error(const std::string& text) {
  BeginLine();
  std::fprintf(stderr, "tabulon-cli: %s\n", m_codec.ToTerminal(EscapeControls(text)).c_str());
}

void TerminalMessages::Information(const std::string& text) {
  BeginLine();
  std::fprintf(stderr, "%s\n", m_codec.ToTerminal(EscapeControls(text)).c_str());
}

bool TerminalMessages::AskYesNo(const std::string& text) {
  BeginLine();
  std::fprintf(stderr, "%s %s\n", m_codec.ToTerminal(EscapeControls(text)).c_str(),
               m_yes ? "yes (--yes)" : "no (use --yes to answer yes)");
  return m_yes;
}

TerminalProgress::TerminalProgress(const TerminalCodec& codec, bool enabled)
    : m_codec(codec), m_enabled(enabled), m_tty(::isatty(STDERR_FILENO) != 0) {}

void TerminalProgress::SetMessageText(const std::string& text) {
  m_phase = m_codec.ToTerminal(text);
  m_lastTenth = -1;
  Draw(true);
}

void TerminalProgress::PumpMessages() { Draw(false); }

void TerminalProgress::Destroy() { EndLine(); }

// Clearing m_drawn makes a second call write nothing, so BeginLine and Destroy may both end the
// same line.
void TerminalProgress::EndLine() {
  if (m_enabled && m_tty && m_drawn) std::fputs("\n", stderr);
  m_drawn = false;
}

void TerminalProgress::Draw(bool force) {
  if (!m_enabled) return;
  // The 64-bit product cannot overflow, and the position is capped at the range: 50 of 200 gives
  // 25, 250 of 200 gives 100. A range of 0 gives 0.
  const int percent = m_range > 0 ? static_cast<int>(100LL * std::min(m_pos, m_range) / m_range) : 0;
  if (m_tty) {
    const auto now = std::chrono::steady_clock::now();
    // Redraws less than 100 ms apart are dropped unless a new phase forces one.
    if (!force && now - m_lastDraw < std::chrono::milliseconds(100)) return;
    m_lastDraw = now;
    // The carriage return and erase sequence clear the old text, so a shorter line leaves no
    // remains. No newline follows, which is why m_drawn must be set for EndLine.
    std::fprintf(stderr, "\r\x1b[K%s %3d%%  records %d  results %d", m_phase.c_str(), percent, m_records, m_results);
    m_drawn = true;
  } else {
    const int tenth = percent / 10;
    // 31% and 39% are both tenth 3, so only the first of them prints a line.
    if (!force && tenth == m_lastTenth) return;
    m_lastTenth = tenth;
    std::fprintf(stderr, "%s %3d%%  records %d  results %d\n", m_phase.c_str(), percent, m_records, m_results);
  }
  std::fflush(stderr);
}

}  // namespace tabulon::cli

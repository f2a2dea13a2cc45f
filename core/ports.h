#pragma once
// What the matching logic needs from whoever shows it: the desktop program, the
// command-line front end, or a recording fake in the tests. All texts are Shift-JIS.

#include <cstdint>
#include <optional>
#include <string>

namespace tabulon {

// Message boxes titled "Tabulon": refusals and failures, notices, yes/no questions.
class IMessagePort {
 public:
  virtual ~IMessagePort() = default;
  virtual void Error(const std::string& text) = 0;
  virtual void Information(const std::string& text) = 0;
  // True for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // A question that can also be called off. Where a port has no third button
  // the answer is its yes or no.
  enum class Answer { Yes, No, Cancel };
  virtual Answer AskYesNoCancel(const std::string& text) { return AskYesNo(text) ? Answer::Yes : Answer::No; }
};

// The main window's fields that a load or a condition file updates.
class IMainWindowPort {
 public:
  virtual ~IMainWindowPort() = default;
  // File name, record count and column count of file which (1 = A, 2 = B).
  virtual void ShowFileLoaded(int which, const std::string& name, std::int32_t records, std::int32_t columns) = 0;
  // The key-column and compare-column fields.
  virtual void ShowColumnTexts(const std::string& keyColumns, const std::string& compareColumns) = 0;
  // The dialog bar's check boxes and direction list, from the option set.
  virtual void ShowOptionBoxes() {}
  // Both data files were released: their name and count fields are emptied.
  virtual void ShowFilesReleased() {}
  // Wait cursor while a file loads.
  virtual void BeginWait() {}
  virtual void EndWait() {}
  // A data file (path, native) that is a pipe has no writer yet: asked about every tenth of a
  // second while the load waits for one; false calls the wait off (the load is
  // then declined). The window offers a cancel meanwhile.
  virtual bool KeepWaitingForWriter(const std::string& /*path*/) { return true; }
  // The wait for a writer is over, whichever way.
  virtual void EndWaitForWriter() {}
  // A load (between BeginWait and EndWait) has read done of all bytes of the file
  // at path (native); asked every few megabytes. False calls the load off (it is
  // then declined). The window shows a long load's progress, with a cancel.
  virtual bool KeepLoading(const std::string& /*path*/, std::uint64_t /*done*/, std::uint64_t /*all*/) { return true; }
};

// The open content-viewer window of a data file, closed before the file is loaded again.
class IContentViewer {
 public:
  virtual ~IContentViewer() = default;
  virtual void Close() = 0;
};

// The progress dialog of a run: its texts, bar and counts, the message pump that keeps
// the program responsive, and the user's cancel request.
class IProgressPort {
 public:
  virtual ~IProgressPort() = default;
  virtual void Create() {}
  virtual void Destroy() {}
  virtual void SetFileTexts(const std::string& base, const std::string& other) = 0;
  virtual void SetMessageText(const std::string& text) = 0;
  virtual void SetProgressRange(std::int32_t range) = 0;
  virtual void SetProgressPos(std::int32_t pos) = 0;
  virtual void SetLineCount(std::int32_t count) = 0;
  virtual void SetExtractCount(std::int32_t count) = 0;
  // Shows the counts set so far at once (they may wait for the next pump), before
  // a message is read over them: one that stops the run, or a pass's summary.
  virtual void ShowCounts() {}
  virtual void SetCaption(const std::string&) {}
  virtual void PumpMessages() = 0;
  virtual bool CancelRequested() = 0;
};

// The result view's text as the matching core uses it.
class IResultText {
 public:
  virtual ~IResultText() = default;
  // Empties the text and marks it unmodified.
  virtual void Clear() = 0;
  virtual bool IsModified() const = 0;
  // Text appended from now on is UTF-8 (a report of UTF-8 data), else Shift-JIS.
  virtual void SetUtf8(bool) {}
  virtual void Append(const std::string& text) = 0;
  // Line breaks plus one.
  virtual std::int64_t LineCount() const = 0;
  // The text ends in the middle of a line (a directory run's summary does): a
  // report appended after it starts on a line of its own.
  virtual bool EndsInsideLine() const { return false; }
  // Shows the text appended so far, as a message is about to be read over it:
  // all of it where no more follows than a run's last lines; where a pass
  // follows, what can be shown without slowing that pass down.
  virtual void ShowAll([[maybe_unused]] bool passFollows) {}
};

// Where a run's report goes when it is written to a file.
struct ResultTarget {
  std::string path;             // native path
  bool standardOutput = false;  // the command line's default
};

// Asks for the result file at the start of a run; nullopt when the user cancels.
class IResultFileChooser {
 public:
  virtual ~IResultFileChooser() = default;
  virtual std::optional<ResultTarget> ChooseResultFile() = 0;
};

// Keeps the screen saver and power saving off while a run lasts.
class IScreenSaver {
 public:
  virtual ~IScreenSaver() = default;
  virtual void SwitchOff() = 0;
  virtual void Restore() = 0;
};

}  // namespace tabulon

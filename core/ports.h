#pragma once
// What the matching logic needs from whoever shows it: the desktop program, the
// command-line front end, or a recording fake in the tests. All texts are Shift-JIS.

#include <cstdint>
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
  // Wait cursor while a file loads.
  virtual void BeginWait() {}
  virtual void EndWait() {}
};

// The open content-viewer window of a data file, closed before the file is loaded again.
class IContentViewer {
 public:
  virtual ~IContentViewer() = default;
  virtual void Close() = 0;
};

}  // namespace tabulon

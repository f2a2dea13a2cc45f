#pragma once
// Recording fakes for the ports and a temporary-directory fixture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/ports.h"
#include <unistd.h>

namespace tabulon::test {

// Records every message (as UTF-8, to read in assertions) and answers questions
// from a queue (No when it is empty).
class RecordingMessages : public IMessagePort {
 public:
  std::vector<std::string> errors, infos, questions;
  std::vector<bool> answers;

  void Error(const std::string& text) override { errors.push_back(SjisToUtf8(text)); }
  void Information(const std::string& text) override { infos.push_back(SjisToUtf8(text)); }
  bool AskYesNo(const std::string& text) override {
    questions.push_back(SjisToUtf8(text));
    if (answers.empty()) return false;
    const bool a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
};

class RecordingWindow : public IMainWindowPort {
 public:
  struct Loaded {
    int which;
    std::string name;
    std::int32_t records, columns;
  };
  std::vector<Loaded> loaded;
  std::vector<std::pair<std::string, std::string>> columnTexts;
  int waits = 0, waitEnds = 0;

  void ShowFileLoaded(int which, const std::string& name, std::int32_t records, std::int32_t columns) override {
    loaded.push_back({which, SjisToUtf8(name), records, columns});
  }
  void ShowColumnTexts(const std::string& k, const std::string& d) override {
    columnTexts.emplace_back(SjisToUtf8(k), SjisToUtf8(d));
  }
  void BeginWait() override { ++waits; }
  void EndWait() override { ++waitEnds; }
  // Each progress call of a load (path, done, all); from call stopAt on (counting
  // from 1; 0 never) the load is called off. Asked from one thread only.
  struct Progress {
    std::string path;
    std::uint64_t done, all;
  };
  // Also called off at the first call past stopPast bytes.
  std::vector<Progress> progress;
  std::size_t stopAt = 0;
  std::uint64_t stopPast = UINT64_MAX;
  bool KeepLoading(const std::string& path, std::uint64_t done, std::uint64_t all) override {
    progress.push_back({path, done, all});
    return (stopAt == 0 || progress.size() < stopAt) && done <= stopPast;
  }
};

// Records the progress calls; CancelRequested answers true from call cancelAt on
// (counting from 1; 0 never).
class RecordingProgress : public IProgressPort {
 public:
  std::vector<std::string> messageTexts;
  int creates = 0, destroys = 0, pumps = 0, cancelChecks = 0, cancelAt = 0;
  std::int32_t range = -1, pos = -1, lineCount = -1, extractCount = -1;

  void Create() override { ++creates; }
  void Destroy() override { ++destroys; }
  void SetFileTexts(const std::string&, const std::string&) override {}
  void SetMessageText(const std::string& t) override { messageTexts.push_back(SjisToUtf8(t)); }
  void SetProgressRange(std::int32_t r) override { range = r; }
  void SetProgressPos(std::int32_t p) override { pos = p; }
  void SetLineCount(std::int32_t c) override { lineCount = c; }
  void SetExtractCount(std::int32_t c) override { extractCount = c; }
  void PumpMessages() override { ++pumps; }
  bool CancelRequested() override { return cancelAt > 0 && ++cancelChecks >= cancelAt; }
};

// The result view as a string of Shift-JIS text.
class StringView : public IResultText {
 public:
  std::string text;
  bool modified = false;
  int clears = 0;

  void Clear() override {
    text.clear();
    modified = false;
    ++clears;
  }
  bool IsModified() const override { return modified; }
  void Append(const std::string& t) override { text += t; }
  std::int64_t LineCount() const override { return std::count(text.begin(), text.end(), '\n') + 1; }
};

// Answers the result-file question with a fixed target, or cancels.
class FixedChooser : public IResultFileChooser {
 public:
  std::optional<ResultTarget> target;
  int asked = 0;
  std::optional<ResultTarget> ChooseResultFile() override {
    ++asked;
    return target;
  }
};

// Report text as UTF-8 with every time stamp replaced by "<T>".
inline std::string Masked(const std::string& sjis) {
  std::string s = SjisToUtf8(sjis);
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    // yyyy/mm/dd hh:mm:ss
    auto digits = [&](std::size_t at, std::size_t n) {
      for (std::size_t k = 0; k < n; ++k)
        if (at + k >= s.size() || !std::isdigit(static_cast<unsigned char>(s[at + k]))) return false;
      return true;
    };
    if (digits(i, 4) && i + 19 <= s.size() && s[i + 4] == '/' && digits(i + 5, 2) && s[i + 7] == '/' &&
        digits(i + 8, 2) && s[i + 10] == ' ' && digits(i + 11, 2) && s[i + 13] == ':' && digits(i + 14, 2) &&
        s[i + 16] == ':' && digits(i + 17, 2)) {
      out += "<T>";
      i += 19;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// A fresh directory per test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("tabulon-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Writes bytes to a file in the directory and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const auto p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

}  // namespace tabulon::test

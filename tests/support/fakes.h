#pragma once
// Recording fakes for the ports and a temporary-directory fixture.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/codec.h"
#include "core/ports.h"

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
};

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

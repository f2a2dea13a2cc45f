// Condition files are outside input: any bytes must read without harm.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/data_file.h"
#include "settings/ctrl_file.h"

namespace {
// Drops every message and answers no to every question, so that no input can stall the run.
class Quiet : public tabulon::IMessagePort {
 public:
  void Error(const std::string&) override {}
  void Information(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The process id keeps fuzzers running side by side off each other's file; each input overwrites
  // the last one.
  static const std::string path = "/tmp/tabulon-fuzz-" + std::to_string(::getpid()) + ".cif";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // Made anew for each input, so that no setting carries over.
  tabulon::CAppOptions options;
  tabulon::CDataFile a, b;
  tabulon::CDirOptions dir;
  tabulon::OptionRefs refs{options, a, b, dir};
  Quiet quiet;
  tabulon::CCtrlFile().ReadConditions(path, true, refs, quiet);
  return 0;
}

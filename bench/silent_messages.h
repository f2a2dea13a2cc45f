#pragma once
// Benchmarks answer every question with yes and show nothing.
#include <string>

#include "core/ports.h"

namespace tabulon::bench {

class SilentMessages : public IMessagePort {
 public:
  void Error(const std::string&) override {}
  void Information(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return true; }
};

}  // namespace tabulon::bench

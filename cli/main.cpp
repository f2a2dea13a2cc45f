// Loads two data files and shows what the loader found in them.
#include <cstdio>
#include <string>

#include "core/codec.h"
#include "core/data_file.h"

using namespace tabulon;

namespace {

class TerminalMessages : public IMessagePort {
 public:
  void Error(const std::string& text) override { std::fprintf(stderr, "%s\n", SjisToUtf8(text).c_str()); }
  void Information(const std::string& text) override { std::fprintf(stderr, "%s\n", SjisToUtf8(text).c_str()); }
  bool AskYesNo(const std::string& text) override {
    std::fprintf(stderr, "%s (no)\n", SjisToUtf8(text).c_str());
    return false;
  }
};

const char* DelimiterName(char d) {
  switch (d) {
    case ',': return "comma";
    case '\t': return "TAB";
    case '|': return "vertical bar";
    default: return "none (whole lines)";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tabulon-cli FILE_A FILE_B\n");
    return 2;
  }
  CAppOptions options;
  TerminalMessages messages;
  LoadContext ctx{options, messages};
  int status = 0;
  for (int which = 1; which <= 2; ++which) {
    CDataFile file;
    file.path = argv[which];
    const int result = Load(which, file, true, ctx);
    if (result != 1) {
      std::fprintf(stderr, "%s: cannot be loaded\n", argv[which]);
      status = 2;
      continue;
    }
    std::printf("%c: %s  records %d  columns %d  delimiter %s\n", which == 1 ? 'A' : 'B', argv[which],
                file.recordCount, file.columnCount, DelimiterName(file.delimiter));
    for (std::size_t i = 0; i < file.KeptCount() && i < 3; ++i)
      std::printf("   %zu: %s\n", i + 1, SjisToUtf8(file.Kept(i)).c_str());
  }
  return status;
}

// tabulon-cli: the matching of the desktop program for scripts and batch jobs.
#include "cli/cli_request.h"
#include "cli/cli_run.h"
#include "cli/terminal.h"
#include "core/file_io.h"

using namespace tabulon::cli;

int main(int argc, char** argv) {
  tabulon::InstallWriteSignalHandling();
  RawRequest raw;
  if (const std::optional<int> status = ParseCommandLine(argc, argv, raw)) return *status;
  const TerminalCodec codec;
  Request request;
  TerminalMessages messages(codec, false);
  if (!Validate(raw, codec, messages, request)) return 2;
  return RunRequest(request, codec);
}

#pragma once
// Carries out a checked command-line request and gives its exit status:
// 0 nothing reported, 1 records reported, 2 error.

#include "cli/cli_request.h"
#include "cli/terminal.h"

namespace tabulon::cli {

int RunRequest(const Request& request, const TerminalCodec& codec);

}  // namespace tabulon::cli

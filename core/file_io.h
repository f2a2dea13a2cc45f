#pragma once
// Writing a whole file safely: to a temporary file in the same folder, then renamed
// over the target, so a failure (a full disk, a short write) never leaves half a file.

#include <string>
#include <string_view>

namespace tabulon {

enum class WriteError { None, Create, Write };

// Writes bytes as path (native). On failure the target is as it was.
WriteError WriteFileWhole(const std::string& path, std::string_view bytes);

// The two halves, for a file written piece by piece: a new temporary file beside
// path (-1 when it cannot be made, also when path is a directory), then, after the
// last write, sync, close and rename it over path. Finish removes the temporary
// file and returns false when anything failed, or when ok is already false.
int CreateBeside(const std::string& path, std::string& tempPath);
bool FinishBeside(int fd, const std::string& tempPath, const std::string& path, bool ok);

}  // namespace tabulon

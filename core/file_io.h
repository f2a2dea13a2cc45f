#pragma once
// Writing a whole file safely: to a temporary file in the same folder, then renamed
// over the target, so a failure (a full disk, a short write) never leaves half a file.

#include <string>
#include <string_view>

namespace tabulon {

enum class WriteError { None, Create, Write };

// Writes bytes as path (native). On failure the target is as it was.
WriteError WriteFileWhole(const std::string& path, std::string_view bytes);

}  // namespace tabulon

#pragma once
#include <cstdint>

namespace tabulon {

// Memory the process can still commit: available memory plus free swap, in bytes.
std::uint64_t CommittableMemory();

}  // namespace tabulon

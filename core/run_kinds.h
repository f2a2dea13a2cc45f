#pragma once
// Names for what runs and loads pass around: what a run extracts, which file,
// which way, and how a load ended.

#include <cstdint>

namespace tabulon {

// What a run reports: the records whose counterparts agree, or those that differ
// (including records with no counterpart).
enum class Extract : std::uint8_t { Agreements = 0, Differences = 1 };

// Data file A or B.
enum class Side : std::uint8_t { A = 1, B = 2 };
constexpr Side OtherSide(Side side) { return side == Side::A ? Side::B : Side::A; }
// "A" or "B", as messages name the file.
constexpr const char* SideName(Side side) { return side == Side::A ? "A" : "B"; }

// EXECMODE: A looked up in B, B in A, or both in turn.
enum class Direction : std::uint8_t { AToB = 0, BToA = 1, BothWays = 2 };
// Only three directions exist; any other stored value runs as A->B.
constexpr Direction ClampDirection(std::int32_t execmode) {
  return execmode >= 0 && execmode <= 2 ? static_cast<Direction>(execmode) : Direction::AToB;
}

// How a load ended: loaded, declined by the user (the memory question, a pipe
// wait called off), or failed with a message.
enum class LoadOutcome : std::int8_t { Failed = -1, Declined = 0, Loaded = 1 };

}  // namespace tabulon

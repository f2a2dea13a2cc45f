#pragma once
// The key table's middle-pivot quicksort, run on each entry's key rank. Where
// keys repeat, the order it leaves among equal keys decides which record a
// search finds, so it has to be this sort and no other. On some orders its plain
// form takes time that grows with the square of the table (a file that holds
// the same sorted list twice: a million entries take minutes); there the same
// sort is run again with each scan answered from a tree of block minima and
// maxima, which stops where the element-by-element walk would stop without
// walking.

#include <cstdint>
#include <vector>

namespace tabulon {

// Sorts of fewer entries than this run on one thread.
inline constexpr std::int64_t kTwoThreadSort = 1 << 15;

struct Ranked {
  std::uint32_t rank;      // the key's place among the distinct keys
  std::uint32_t position;  // the entry's place before sorting
};

// Sorts t, whose entries hold the positions 0, 1, ... in that order, as the
// quicksort does; a large first split is sorted on two threads.
void RankQuickSort(std::vector<Ranked>& t);
// The same sort with the scans answered from the tree from the start.
void RankQuickSortScanned(std::vector<Ranked>& t);

}  // namespace tabulon

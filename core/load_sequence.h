#pragma once
// The order of loading, as both front ends follow it: a pair at once where that is
// safe, else one after the other, reported as if in order; the column choice reset
// that LOADCLEAR asks for.

#include <functional>

#include "core/app_options.h"
#include "core/data_file.h"
#include "core/run_kinds.h"

namespace tabulon {

// Loads file as side; the outcome by name.
LoadOutcome LoadSide(Side side, CDataFile& file, bool countFields, LoadContext& ctx);

struct PairLoad {
  LoadOutcome a = LoadOutcome::Failed;
  LoadOutcome b = LoadOutcome::Failed;
  LoadOutcome Of(Side side) const { return side == Side::A ? a : b; }
};

// Loads A and B (both paths set). Where LoadBothAtOnce allows, both load at once,
// each on its own copy of the options and reporting to a recorder; what each
// reported then reaches ctx.window, A's before B's, and LOADCLEAR resets the
// column choice of ctx.options where either loaded, as loads one after the other
// would have left it. Otherwise they load one after the other on ctx. failed (if
// set) hears of each file that failed, in order, once its own reports are shown.
PairLoad LoadPair(CDataFile& fileA, CDataFile& fileB, LoadContext& ctx,
                  const std::function<void(Side, const CDataFile&)>& failed = {});

}  // namespace tabulon

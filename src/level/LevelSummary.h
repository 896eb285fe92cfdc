// The boxed summary of one level: play modes and thing counts.
#pragma once

#include "common/Console.h"
#include "common/LevelState.h"
#include "wad/WadFile.h"

namespace veldrun {

// Fills the totals row from rows 0 to 6 of every column, modulo 65536.
void computeTotals(LevelState& level);

// Computes the totals afresh, then prints the 11 lines of the summary.
void printLevelSummary(Console& console, const WadFile& wad, LevelState& level);

}  // namespace veldrun

// The boxed summary of what a WAD holds: its game, its kinds of lumps and its levels.
#pragma once

#include "common/Console.h"
#include "wad/WadFile.h"

namespace veldrun {

// Prints the 13 lines of the summary from what the walk recorded.
void printFileSummary(Console& console, const WadFile& wad);

}  // namespace veldrun

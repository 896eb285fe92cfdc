// The boxed summary of one level: play modes and thing counts.
#pragma once

#include "common/Console.h"
#include "survey/SurveyResults.h"
#include "wad/WadFile.h"

namespace veldrun {

// Prints the 11 lines of the summary. The counts show modulo 65536, as the box has room
// for 16-bit counters.
void printLevelSummary(Console& console, const WadFile& wad, const CountedLevel& level);

}  // namespace veldrun

// The probe's analysis of one map found in a WAD's directory.
#pragma once

#include "maps/HeldSpan.h"
#include "maps/MapDetector.h"
#include "maps/MapFacts.h"
#include "maps/ThingRules.h"
#include "platform/Platform.h"

namespace veldrun::maps {

// Reads the map's lumps record by record (never a whole lump in memory) and gathers its
// facts. Never throws for bad input: a lump past the end of the file is readFailure, with
// what was read before it kept.
MapFacts analyseMap(platform::ReadableFile& file, const FoundMap& map);
// The same through a span that the maps of one file share, in directory order.
MapFacts analyseMap(HeldSpan& file, const FoundMap& map);
// The same with the file's game and actors deciding what each thing type is.
MapFacts analyseMap(HeldSpan& file, const FoundMap& map, const ThingRules& things);
MapFacts analyseMap(platform::ReadableFile& file, const FoundMap& map, const ThingRules& things);

}  // namespace veldrun::maps

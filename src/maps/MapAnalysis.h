// The probe's analysis of one map found in a WAD's directory.
#pragma once

#include "maps/HeldSpan.h"
#include "maps/MapDetector.h"
#include "maps/MapFacts.h"
#include "platform/Platform.h"

namespace veldrun::maps {

class GameThings;

// What the file tells the analysis of a map beyond the map's own lumps.
struct FileContext {
  const GameThings* things = nullptr;  // the thing table after the file's DEHACKED, when that changes it
};

// Reads the map's lumps record by record (never a whole lump in memory) and gathers its
// facts. Never throws for bad input: a lump past the end of the file is readFailure, with
// what was read before it kept.
MapFacts analyseMap(platform::ReadableFile& file, const FoundMap& map, const FileContext& context = {});
// The same through a span that the maps of one file share, in directory order.
MapFacts analyseMap(HeldSpan& file, const FoundMap& map, const FileContext& context = {});

}  // namespace veldrun::maps

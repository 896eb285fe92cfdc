// The probe's analysis of one map found in a WAD's directory.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/HeldSpan.h"
#include "maps/MapDetector.h"
#include "maps/MapFacts.h"
#include "maps/MapRules.h"
#include "maps/MapShape.h"
#include "maps/ThingRules.h"
#include "platform/Platform.h"

namespace veldrun::maps {

class GameThings;

// What the file tells the analysis of a map beyond the map's own lumps.
struct FileContext {
  const GameThings* things = nullptr;  // the thing table after the file's DEHACKED, when that changes it
  const ThingRules* rules = nullptr;   // the file's game and its actors, when not DOOM's alone
  // The map's UMAPINFO bossaction entries, when it has any (`bossaction = clear` leaves
  // an empty list): they replace the built-in boss deaths.
  std::optional<std::vector<BossAction>> bossActions;
  // The bytes of an ACS library the map's BEHAVIOR loads, by its lump name; none when the
  // file does not hold it.
  std::function<std::optional<std::string>(std::string_view)> library;
  // Where a Doom or Hexen map's records are kept for its picture as they are read, when it is drawn.
  MapShape* shape = nullptr;
};

// Reads the map's lumps record by record (never a whole lump in memory) and gathers its
// facts. Never throws for bad input: a lump past the end of the file is readFailure, with
// what was read before it kept.
MapFacts analyseMap(platform::ReadableFile& file, const FoundMap& map, const FileContext& context = {});
// The same through a span that the maps of one file share, in directory order.
MapFacts analyseMap(HeldSpan& file, const FoundMap& map, const FileContext& context = {});

}  // namespace veldrun::maps

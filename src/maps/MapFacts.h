// What the probe tells of one map: modes, things, play, starts, geometry, secrets, exit, compat, warnings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/CompatLevel.h"
#include "level/ThingTally.h"
#include "maps/MapDetector.h"
#include "maps/NodeFormat.h"
#include "maps/PlayTally.h"

namespace veldrun::maps {

struct Compat {
  CompatLevel level = CompatLevel::Vanilla;
  std::vector<std::string> evidence;  // "linedef special 242 in MAP01": one per kind seen, in reading order
};

struct Bounds {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct Geometry {
  std::uint64_t vertices = 0, linedefs = 0, sidedefs = 0, sectors = 0;
  std::optional<Bounds> bounds;  // absent without vertices
};

// A map lump that runs past the end of the file; the facts hold what was read before it.
struct ReadFailure {
  std::string lumpName;  // "THINGS", "TEXTMAP", ...
  std::uint64_t lumpIndex = 0;
};

struct MapFacts {
  MapFormat format = MapFormat::Doom;
  std::optional<std::string> udmfNamespace;  // UDMF only, as written
  bool glNodes = false;
  NodeFormat nodes = NodeFormat::Vanilla;
  std::uint16_t modes = 0;            // SinglePlayer 1, Deathmatch 2, Cooperative 4, from the starts
  std::optional<ThingCounts> things;  // veldrun's columns, Doom format only
  Play play{};
  Starts starts;
  Geometry geometry;
  std::uint64_t secrets = 0;
  std::optional<bool> exit;  // absent where the map's specials are not known
  // What ends the map, one string per kind, in the order found: "linedef special 52",
  // "boss death: cyberdemon", "script special 243".
  std::vector<std::string> exitEvidence;
  Compat compat;
  std::vector<std::string> warnings;
  std::optional<ReadFailure> readFailure;
};

// The map's name for messages: its header bytes as code page 437 text in UTF-8, or
// "the level without a name".
std::string mapDisplayName(const FoundMap& map);

}  // namespace veldrun::maps

// A second pass over a map for drawing it: its lines with their vertices' positions, and its things.
#pragma once

#include <cstdint>
#include <optional>

#include "maps/MapDetector.h"
#include "maps/MapFacts.h"
#include "maps/MapShape.h"
#include "maps/ThingKinds.h"
#include "platform/Platform.h"

namespace veldrun::maps {

// A linedef as its picture draws it: from its first vertex to its second, in map units.
struct DrawnLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool twoSided = false;
  std::int64_t special = 0;
  bool secret = false;  // a side faces a secret sector
};

struct DrawnThing {
  double x = 0, y = 0;
  std::int32_t type = 0;
  ThingKind kind;  // a start (with its player), or the counter it is counted under
  bool friendly = false;
};

class MapDrawing {
 public:
  virtual ~MapDrawing() = default;
  MapDrawing(const MapDrawing&) = delete;  // a base, never copied: a copy would slice
  MapDrawing& operator=(const MapDrawing&) = delete;
  virtual void thing(const DrawnThing& thing) = 0;  // in the order of the map's things
  virtual void line(const DrawnLine& line) = 0;     // in the order of its linedefs, after the things

 protected:
  MapDrawing() = default;
};

// Hands each thing and line of a Doom or Hexen map whose shape was gathered to the drawing,
// as drawMap would from its lumps; returns the first lump the shape shows cut off by the end
// of the file.
std::optional<ReadFailure> drawShape(const MapShape& shape, const FoundMap& map, MapDrawing& drawing);

// Reads the map again and hands each thing and line to the drawing. Holds the vertices,
// the sidedefs' sectors and the secret sectors in memory, never the lines: a UDMF map, whose
// lines may come before their vertices, is read twice. A line whose vertex is missing is not drawn. Returns the
// read failure, if a lump runs past the end of the file.
std::optional<ReadFailure> drawMap(platform::ReadableFile& file, const FoundMap& map, MapDrawing& drawing);

}  // namespace veldrun::maps

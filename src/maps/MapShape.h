// A binary map's records as its picture needs them, kept while the map's analysis reads them:
// the map's lumps are read once for its record and its picture.
#pragma once

#include <cstdint>
#include <vector>

#include "maps/MapDetector.h"
#include "maps/MapRecords.h"
#include "platform/Platform.h"

namespace veldrun::maps {

struct MapShape {
  // How far a lump was read: not yet, whole (a cut-short last record dropped), or up to the
  // end of the file, which the lump runs past.
  enum class Read { Not, Whole, PastTheEnd };
  // Whether the map's lumps were read into it: only a Doom or Hexen map's are.
  bool gathered = false;
  MapFormat format = MapFormat::Doom;
  std::vector<MapThing> things;
  std::vector<MapVertex> vertices;
  std::vector<std::uint16_t> sideSectors;
  std::vector<std::uint16_t> sectorSpecials;
  std::vector<MapLinedef> lines;
  Read thingsRead = Read::Not, verticesRead = Read::Not, sidesRead = Read::Not, sectorsRead = Read::Not,
       linesRead = Read::Not;
};

// Reads the lumps of a Doom or Hexen map that the shape lacks: all of them for a new shape,
// those the analysis did not come to (it stops at a lump that runs past the end of the file)
// for the shape it kept.
void completeShape(platform::ReadableFile& file, const FoundMap& map, MapShape& shape);

}  // namespace veldrun::maps

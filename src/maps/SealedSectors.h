// Whether a spot of a binary map lies in a sealed sector: one that no two-sided line borders
// and that holds no start and no teleport destination, so that nothing there can be reached,
// hit or seen (Freedoom's MAP16 shows boss brains so).
#pragma once

#include <cstdint>
#include <vector>

#include "maps/MapDetector.h"
#include "platform/Platform.h"

namespace veldrun::maps {

struct Spot {
  std::int32_t x = 0, y = 0;
};

// For each spot, whether the innermost sector whose outline holds it is sealed, the ways in
// being the spots of the starts and teleport destinations; false where no sector holds it or
// the lumps cannot be read. Reads the map's VERTEXES, SIDEDEFS and LINEDEFS (Doom or Hexen
// format) once.
std::vector<bool> spotsInSealedSectors(platform::ReadableFile& file, const FoundMap& map,
                                       const std::vector<Spot>& spots, const std::vector<Spot>& waysIn);

}  // namespace veldrun::maps

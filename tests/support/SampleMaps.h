// Small maps for the picture tests and the report page tool: lines and things as a caller gives them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "views/MapPicture.h"

namespace veldrun::test {

struct SampleMap {
  std::optional<picture::MapBounds> bounds;
  std::vector<maps::DrawnLine> lines;
  std::vector<picture::PictureThing> things;
};

// A 256 x 128 room: four one-sided walls, a two-sided line across, a line with a special and
// a secret sector's line; a thing of every category, player starts 1 to 4, two deathmatch starts.
SampleMap sampleRoom();

// A room of 5 to 24 walls around the origin with a few things, different for each seed.
SampleMap generatedMap(unsigned seed);

// The map drawn as an SVG document.
std::string drawnMap(const SampleMap& map, std::string_view name, std::optional<std::string_view> title);

}  // namespace veldrun::test

// Small maps for the picture tests and the report page tool: lines and things as a caller gives them.
#include "support/SampleMaps.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace veldrun::test {

using maps::DrawnLine;
using picture::MarkKind;
using picture::PictureThing;

// Builds map descriptions in memory and turns them into SVG text through MapPictureWriter. One
// builder returns a fixed room, the other derives a closed outline from a seed with its own small
// number generator, so the same seed gives the same map again. Drawing needs the writer's begin
// first, then the lines, then the things, then end, before the text is taken.
SampleMap sampleRoom() {
  SampleMap map;
  map.bounds = picture::MapBounds{0, 0, 256, 128};
  map.lines = {
      {0, 0, 256, 0},
      {256, 0, 256, 128},
      {256, 128, 0, 128},
      {0, 128, 0, 0},
      {128, 0, 128, 128, true},
      {64, 0, 64, 32, false, true},
      {192, 96, 224, 128, true, false, true},
  };
  const MarkKind categories[] = {MarkKind::Monster, MarkKind::Boss, MarkKind::Bonus,  MarkKind::Weapon, MarkKind::Ammo,
                                 MarkKind::Key,     MarkKind::Misc, MarkKind::Engine, MarkKind::Unknown};
  // Nine things 24 apart run from x = 16 to 16 + 8 * 24 = 208, inside the 256-wide room.
  double x = 16;
  for (const MarkKind kind : categories) {
    map.things.push_back({x, 96, kind});
    x += 24;
  }
  for (int player = 1; player <= 4; ++player)
    map.things.push_back({160.0 + 20 * player, 32, MarkKind::PlayerStart, player});
  map.things.push_back({40, 32, MarkKind::DeathmatchStart});
  map.things.push_back({88, 32, MarkKind::DeathmatchStart});
  return map;
}

SampleMap generatedMap(unsigned seed) {
  unsigned state = seed * 2654435761u + 1;
  // Every draw advances the shared state, so adding, removing or reordering one changes all later
  // values for a seed. The result is 0 to limit - 1, taken from the upper 16 bits because the low
  // bits of such a generator repeat quickly.
  const auto next = [&](unsigned limit) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % limit;
  };
  SampleMap map;
  const unsigned walls = 5 + next(20);
  const double radius = 256 + next(2048);
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  std::vector<std::pair<double, double>> corners;
  for (unsigned i = 0; i < walls; ++i) {
    const double angle = 2 * std::numbers::pi * i / walls;
    // Corners lie at 0.6 to 0.996 of the radius, so the things placed at 0.3 below stay inside the
    // walls.
    const double r = radius * (0.6 + 0.4 * next(100) / 100.0);
    corners.emplace_back(std::round(r * std::cos(angle)), std::round(r * std::sin(angle)));
    minX = std::min(minX, corners.back().first), maxX = std::max(maxX, corners.back().first);
    minY = std::min(minY, corners.back().second), maxY = std::max(maxY, corners.back().second);
  }
  map.bounds = picture::MapBounds{minX, minY, maxX, maxY};
  for (unsigned i = 0; i < walls; ++i) {
    const auto& [x1, y1] = corners[i];
    // The modulo joins the last corner to the first and closes the outline.
    const auto& [x2, y2] = corners[(i + 1) % walls];
    map.lines.push_back({x1, y1, x2, y2, false, next(8) == 0, next(10) == 0});
  }
  map.lines.push_back({corners[0].first, corners[0].second, corners[walls / 2].first, corners[walls / 2].second, true});
  map.things.push_back({0, 0, MarkKind::PlayerStart, 1});
  for (unsigned i = next(12); i > 0; --i)
    map.things.push_back({radius * 0.3 * std::cos(i), radius * 0.3 * std::sin(i), static_cast<MarkKind>(next(9))});
  return map;
}

std::string drawnMap(const SampleMap& map, std::string_view name, std::optional<std::string_view> title) {
  std::ostringstream out;
  picture::MapPictureWriter writer(out);
  writer.begin(map.bounds, name, title);
  for (const auto& line : map.lines) writer.line(line);
  for (const auto& thing : map.things) writer.thing(thing);
  writer.end();
  return out.str();
}

}  // namespace veldrun::test

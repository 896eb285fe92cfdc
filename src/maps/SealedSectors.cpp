// Sectors by their outlines: which one holds a spot, and whether a two-sided line borders it.
#include "maps/SealedSectors.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "maps/LumpRecords.h"
#include "maps/MapRecords.h"

namespace veldrun::maps {

namespace {

struct Line {
  std::uint16_t v1, v2;
  std::optional<std::uint16_t> front, back;  // the sectors of its sides
};

}  // namespace

std::vector<bool> spotsInSealedSectors(platform::ReadableFile& file, const FoundMap& map,
                                       const std::vector<Spot>& spots, const std::vector<Spot>& waysIn) {
  std::vector<bool> sealed(spots.size(), false);
  if (!map.vertexes || !map.sidedefs || !map.linedefs) return sealed;
  LumpRecords records(file);
  std::vector<MapVertex> vertices;
  std::vector<std::uint16_t> sideSectors;
  std::vector<Line> lines;
  if (records.forEach<vertexSize>(*map.vertexes, [&](const unsigned char(&bytes)[vertexSize]) {
        vertices.push_back(decodeVertex(bytes));
      }) == LumpRead::OutOfRange)
    return sealed;
  if (records.forEach<sidedefSize>(*map.sidedefs, [&](const unsigned char(&bytes)[sidedefSize]) {
        sideSectors.push_back(decodeSidedefSector(bytes));
      }) == LumpRead::OutOfRange)
    return sealed;
  const auto sectorOf = [&](std::uint16_t side) -> std::optional<std::uint16_t> {
    if (side == noSide || side >= sideSectors.size()) return std::nullopt;
    return sideSectors[side];
  };
  const auto addLine = [&](const MapLinedef& line) {
    if (line.v1 < vertices.size() && line.v2 < vertices.size())
      lines.push_back({line.v1, line.v2, sectorOf(line.right), sectorOf(line.left)});
  };
  const LumpRead read =
      map.format == MapFormat::Hexen
          ? records.forEach<hexenLinedefSize>(
                *map.linedefs,
                [&](const unsigned char(&bytes)[hexenLinedefSize]) { addLine(decodeHexenLinedef(bytes)); })
          : records.forEach<doomLinedefSize>(*map.linedefs, [&](const unsigned char(&bytes)[doomLinedefSize]) {
              addLine(decodeDoomLinedef(bytes));
            });
  if (read == LumpRead::OutOfRange) return sealed;

  // Per sector, indexed by its number: the signed area of its outline, whether a two-sided
  // line borders it, and for each point the parity of its outline's crossings of a ray from
  // the point to the right.
  std::size_t sectorCount = 0;
  for (const Line& line : lines)
    for (const auto& side : {line.front, line.back})
      if (side) sectorCount = std::max<std::size_t>(sectorCount, std::size_t{*side} + 1);
  std::vector<double> area(sectorCount, 0);
  std::vector<bool> twoSided(sectorCount, false);
  const auto crosses = [&](const Line& line, const Spot& point) {
    const MapVertex a = vertices[line.v1], b = vertices[line.v2];
    const double x = point.x, y = point.y;
    return (a.y > y) != (b.y > y) && a.x + (y - a.y) * (b.x - a.x) / (static_cast<double>(b.y) - a.y) > x;
  };
  std::vector<std::vector<bool>> inside(spots.size(), std::vector<bool>(sectorCount, false));
  for (const Line& line : lines) {
    if (line.front && line.back) {
      twoSided[*line.front] = twoSided[*line.back] = true;
      if (*line.front == *line.back) continue;  // inside one sector: no outline
    }
    const MapVertex a = vertices[line.v1], b = vertices[line.v2];
    const double cross = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    if (line.front) area[*line.front] += cross;
    if (line.back) area[*line.back] -= cross;
    for (std::size_t spot = 0; spot < spots.size(); ++spot) {
      if (!crosses(line, spots[spot])) continue;
      if (line.front) inside[spot][*line.front].flip();
      if (line.back) inside[spot][*line.back].flip();
    }
  }
  // The innermost sector whose outline holds each spot (the smallest), when it is walled in
  // by one-sided lines only.
  std::vector<std::optional<std::size_t>> candidates(spots.size());
  for (std::size_t spot = 0; spot < spots.size(); ++spot) {
    std::optional<std::size_t> innermost;
    for (std::size_t sector = 0; sector < sectorCount; ++sector)
      if (inside[spot][sector] && (!innermost || std::fabs(area[sector]) < std::fabs(area[*innermost])))
        innermost = sector;
    if (innermost && !twoSided[*innermost]) candidates[spot] = innermost;
  }
  // Such a sector stays walled in unless a way in lies inside its outline (no other sector
  // can lie inside a sector that no two-sided line borders): one more pass, over its lines.
  std::vector<bool> isCandidate(sectorCount, false);
  for (const auto& candidate : candidates)
    if (candidate) isCandidate[*candidate] = true;
  std::vector<std::vector<bool>> wayInside(waysIn.size(), std::vector<bool>(sectorCount, false));
  for (const Line& line : lines) {
    const bool front = line.front && isCandidate[*line.front], back = line.back && isCandidate[*line.back];
    if (!front && !back) continue;
    for (std::size_t way = 0; way < waysIn.size(); ++way) {
      if (!crosses(line, waysIn[way])) continue;
      if (front) wayInside[way][*line.front].flip();
      if (back) wayInside[way][*line.back].flip();
    }
  }
  for (std::size_t spot = 0; spot < spots.size(); ++spot) {
    if (!candidates[spot]) continue;
    sealed[spot] = std::none_of(wayInside.begin(), wayInside.end(),
                                [&](const std::vector<bool>& in) { return in[*candidates[spot]]; });
  }
  return sealed;
}

}  // namespace veldrun::maps

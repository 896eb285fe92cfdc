// Sectors by their outlines: which one holds a spot, and whether a two-sided line borders it.
#include "maps/SealedSectors.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "maps/LumpRecords.h"
#include "maps/MapRecords.h"

namespace veldrun::maps {

namespace {

struct Line {
  std::uint16_t v1, v2;
  std::optional<std::uint16_t> front, back;  // the sectors of its sides
};

struct SectorOutline {
  bool twoSided = false;
  double signedArea = 0;  // of its outline, the lines taken with the sector on their right
  std::vector<std::size_t> lines;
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

  std::map<std::uint16_t, SectorOutline> sectors;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    if (line.front && line.back && *line.front == *line.back) continue;  // inside one sector: no outline
    const MapVertex a = vertices[line.v1], b = vertices[line.v2];
    const double cross = static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    const bool twoSided = line.front && line.back;
    if (line.front) {
      SectorOutline& sector = sectors[*line.front];
      sector.lines.push_back(i);
      sector.signedArea += cross;
      sector.twoSided = sector.twoSided || twoSided;
    }
    if (line.back) {
      SectorOutline& sector = sectors[*line.back];
      sector.lines.push_back(i);
      sector.signedArea -= cross;
      sector.twoSided = sector.twoSided || twoSided;
    }
  }
  // The innermost sector whose outline holds the spot, by the parity of the outline's
  // crossings of a ray to the right.
  const auto sectorAt = [&](const Spot& spot) -> std::optional<std::uint16_t> {
    const double x = spot.x, y = spot.y;
    std::optional<std::uint16_t> innermost;
    double innermostArea = 0;
    for (const auto& [number, sector] : sectors) {
      bool inside = false;
      for (const std::size_t i : sector.lines) {
        const MapVertex a = vertices[lines[i].v1], b = vertices[lines[i].v2];
        if ((a.y > y) == (b.y > y)) continue;
        if (a.x + (y - a.y) * (b.x - a.x) / (static_cast<double>(b.y) - a.y) > x) inside = !inside;
      }
      const double area = std::fabs(sector.signedArea);
      if (inside && (!innermost || area < innermostArea)) {
        innermost = number;
        innermostArea = area;
      }
    }
    return innermost;
  };
  std::vector<std::uint16_t> entered;
  for (const Spot& way : waysIn)
    if (const auto sector = sectorAt(way)) entered.push_back(*sector);
  for (std::size_t s = 0; s < spots.size(); ++s) {
    const auto sector = sectorAt(spots[s]);
    sealed[s] =
        sector && !sectors[*sector].twoSided && std::find(entered.begin(), entered.end(), *sector) == entered.end();
  }
  return sealed;
}

}  // namespace veldrun::maps

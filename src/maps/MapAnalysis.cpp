// Reading a map's lumps in their own format into its facts.
#include "maps/MapAnalysis.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "common/AsciiCase.h"
#include "maps/BehaviorScan.h"
#include "maps/HeldSpan.h"
#include "maps/LumpRecords.h"
#include "maps/MapRecords.h"
#include "maps/MapShape.h"
#include "maps/MapTally.h"
#include "maps/SealedSectors.h"
#include "maps/UdmfMapHandler.h"
#include "maps/VanillaLimits.h"

namespace veldrun::maps {

std::string cutShortWarning(const MapLump& lump, std::size_t recordSize) {
  // Built in one piece: a generated or damaged WAD can give one for every map.
  std::string warning = lumpNameBytes(lump.entry);
  warning.reserve(warning.size() + 64);
  warning += ": the last record is cut short (";
  warning += std::to_string(lump.entry.size % recordSize);
  warning += " of ";
  warning += std::to_string(recordSize);
  warning += " bytes) and dropped";
  return warning;
}

namespace {

// The most of a BEHAVIOR lump or library that is searched, and how many libraries.
constexpr std::uint64_t behaviorBound = 4u << 20;
constexpr std::size_t libraryLimit = 64;

// Reads one optional lump; false when the map's reading must stop.
template <std::size_t Size, typename Visit>
bool readLump(LumpRecords& records, MapTally& tally, const std::optional<MapLump>& lump, Visit&& visit) {
  if (!lump) return true;
  switch (records.forEach<Size>(*lump, visit)) {
    case LumpRead::Complete: return true;
    case LumpRead::CutShort: tally.warn(cutShortWarning(*lump, Size)); return true;
    case LumpRead::OutOfRange: tally.readFailed(*lump); return false;
  }
  return false;
}

// A spawning thing of this type is noted by where it stands.
constexpr std::int16_t bossBrain = 88;

bool spawns(const SpawnedThing& thing) { return thing.skills != 0 && thing.modes != 0; }

// Where the boss brains that spawn stand, and the ways into a sector: the player and
// deathmatch starts and the teleport destinations.
struct Spots {
  std::vector<Spot> brains, waysIn;
  void note(const MapThing& thing, bool hexen) {
    if (thing.type == bossBrain) {
      const SpawnedThing spawned =
          hexen ? spawnFromHexenFlags(thing.type, thing.flags) : spawnFromDoomFlags(thing.type, thing.flags);
      if (spawns(spawned)) brains.push_back({thing.x, thing.y});
    }
    if ((thing.type >= 1 && thing.type <= 4) || thing.type == 11 || thing.type == 14)
      waysIn.push_back({thing.x, thing.y});
  }
};

// A lump's reading as the shape keeps it.
MapShape::Read shapeRead(bool whole) { return whole ? MapShape::Read::Whole : MapShape::Read::PastTheEnd; }

// shape: where the records a picture needs are kept as they are read, when the map is drawn.
void readBinaryMap(platform::ReadableFile& file, const FoundMap& map, MapTally& tally, Spots& spots, MapShape* shape) {
  LumpRecords records(file);
  const bool hexen = map.format == MapFormat::Hexen;
  // The shape's records are decoded apart, so that a map that is not drawn decodes only the
  // fields its facts need.
  const bool thingsRead =
      hexen ? readLump<hexenThingSize>(records, tally, map.things,
                                       [&](const unsigned char(&bytes)[hexenThingSize]) {
                                         const MapThing thing = decodeHexenThing(bytes);
                                         tally.hexenThing(thing.type, thing.flags, thing.special);
                                         spots.note(thing, true);
                                         if (shape) shape->things.push_back(decodeHexenThing(bytes));
                                       })
            : readLump<doomThingSize>(records, tally, map.things, [&](const unsigned char(&bytes)[doomThingSize]) {
                const MapThing thing = decodeDoomThing(bytes);
                tally.doomThing(thing.type, thing.flags);
                spots.note(thing, false);
                if (shape) shape->things.push_back(decodeDoomThing(bytes));
              });
  if (shape) shape->thingsRead = shapeRead(thingsRead);
  if (!thingsRead) return;
  const bool linesRead =
      hexen
          ? readLump<hexenLinedefSize>(records, tally, map.linedefs,
                                       [&](const unsigned char(&bytes)[hexenLinedefSize]) {
                                         tally.linedef(decodeHexenLinedef(bytes).special, std::nullopt);
                                         if (shape) shape->lines.push_back(decodeHexenLinedef(bytes));
                                       })
          : readLump<doomLinedefSize>(records, tally, map.linedefs, [&](const unsigned char(&bytes)[doomLinedefSize]) {
              const MapLinedef line = decodeDoomLinedef(bytes);
              tally.linedef(line.special, line.flags);
              if (shape) shape->lines.push_back(decodeDoomLinedef(bytes));
            });
  if (shape) shape->linesRead = shapeRead(linesRead);
  if (!linesRead) return;
  // Only the number of sidedefs matters, and they are most of a map's bytes: a lump that
  // lies in the file is counted without being read, unless its picture needs their sectors.
  if (!shape && map.sidedefs && lumpEndsInFile(file, *map.sidedefs)) {
    tally.sidedefs(map.sidedefs->entry.size / sidedefSize);
    if (map.sidedefs->entry.size % sidedefSize != 0) tally.warn(cutShortWarning(*map.sidedefs, sidedefSize));
  } else {
    const bool sidesRead =
        readLump<sidedefSize>(records, tally, map.sidedefs, [&](const unsigned char(&bytes)[sidedefSize]) {
          tally.sidedefs(1);
          if (shape) shape->sideSectors.push_back(decodeSidedefSector(bytes));
        });
    if (shape) shape->sidesRead = shapeRead(sidesRead);
    if (!sidesRead) return;
  }
  const bool verticesRead =
      readLump<vertexSize>(records, tally, map.vertexes, [&](const unsigned char(&bytes)[vertexSize]) {
        const MapVertex vertex = decodeVertex(bytes);
        tally.vertex(vertex.x, vertex.y);
        if (shape) shape->vertices.push_back(vertex);
      });
  if (shape) shape->verticesRead = shapeRead(verticesRead);
  if (!verticesRead) return;
  const bool sectorsRead =
      readLump<sectorSize>(records, tally, map.sectors, [&](const unsigned char(&bytes)[sectorSize]) {
        const std::uint16_t special = decodeSector(bytes).special;
        tally.sector(special, false);
        if (shape) shape->sectorSpecials.push_back(special);
      });
  if (shape) shape->sectorsRead = shapeRead(sectorsRead);
}

// Doom 64's records, only counted: vertices of two 16.16 fixed-point coordinates, and
// linedefs, sidedefs and sectors of their own sizes.
constexpr std::size_t doom64VertexSize = 8, doom64LinedefSize = 16, doom64SidedefSize = 12, doom64SectorSize = 24;

void readDoom64Geometry(platform::ReadableFile& file, const FoundMap& map, MapTally& tally) {
  LumpRecords records(file);
  if (!readLump<doom64VertexSize>(records, tally, map.vertexes, [&](const unsigned char(&bytes)[doom64VertexSize]) {
        const auto whole = [](const unsigned char* fixed) {
          return static_cast<double>(static_cast<std::int32_t>(readLittle32(fixed))) / 65536.0;
        };
        tally.vertex(whole(bytes), whole(bytes + 4));
      }))
    return;
  const auto count = [](const std::optional<MapLump>& lump, std::size_t size) {
    return lump ? lump->entry.size / size : 0;
  };
  for (std::uint64_t i = count(map.linedefs, doom64LinedefSize); i > 0; --i) tally.linedef(0, std::nullopt);
  tally.sidedefs(count(map.sidedefs, doom64SidedefSize));
  for (std::uint64_t i = count(map.sectors, doom64SectorSize); i > 0; --i) tally.sector(0, false);
}

// The node format, and what in it and in the map's counts only the Boom-family ports load.
void readNodesAndLimits(platform::ReadableFile& file, const FoundMap& map, MapTally& tally) {
  const NodeFormat nodes = readNodeFormat(file, map);
  tally.nodes(nodes);
  if (map.format == MapFormat::Udmf || map.format == MapFormat::Doom64) return;
  if (nodes == NodeFormat::None) tally.warn("no nodes: only ports that build nodes (GZDoom, Woof) load it");
  if (map.format != MapFormat::Doom) return;
  for (const std::string& what : vanillaLimitsPassed(file, map, tally.geometry(), nodes)) tally.limitRemoving(what);
}

// The stretch of the file from the first byte the analysis reads to the last.
std::pair<std::uint64_t, std::uint64_t> readSpan(const FoundMap& map) {
  std::uint64_t first = UINT64_MAX, end = 0;
  for (const auto* lump : {&map.things, &map.linedefs, &map.sidedefs, &map.vertexes, &map.sectors}) {
    if (!*lump || (*lump)->entry.size == 0) continue;
    first = std::min<std::uint64_t>(first, (*lump)->entry.filePos);
    end = std::max(end, std::uint64_t{(*lump)->entry.filePos} + (*lump)->entry.size);
  }
  return {first, end};
}

}  // namespace

namespace {

// The BEHAVIOR lump's calls of exit specials, and those of the libraries it loads (each
// once, the ones they load too).
void readBehavior(platform::ReadableFile& file, const FoundMap& map, const FileContext& context, MapTally& tally) {
  if (!map.behavior || map.behavior->entry.size > behaviorBound || !lumpEndsInFile(file, *map.behavior)) return;
  std::string bytes(map.behavior->entry.size, '\0');
  if (file.readUpTo(map.behavior->entry.filePos, bytes.data(), bytes.size()) != bytes.size()) return;
  std::vector<std::string> pending{std::move(bytes)};
  std::set<std::string> loaded;
  while (!pending.empty() && loaded.size() <= libraryLimit) {
    const std::string code = std::move(pending.back());
    pending.pop_back();
    const BehaviorCalls calls = scanBehavior(code);
    for (const std::int64_t special : calls.exitSpecials) tally.scriptSpecial(special);
    if (!context.library) continue;
    for (const std::string& name : calls.libraries) {
      const std::string key = asciiUpperCased(name);
      if (!loaded.insert(key).second) continue;
      if (auto library = context.library(key)) pending.push_back(std::move(*library));
    }
  }
}

}  // namespace

MapFacts analyseMap(HeldSpan& file, const FoundMap& map, const FileContext& context) {
  MapTally tally(map, context.things, context.rules);
  tally.setBossActions(context.bossActions);
  readBehavior(file, map, context, tally);
  if (map.format == MapFormat::Udmf && map.textmap) {
    if (!lumpEndsInFile(file, *map.textmap)) {
      tally.readFailed(*map.textmap);
    } else if (map.textmap->entry.size == 0) {
      tally.warn("empty TEXTMAP");  // still a level: an editor's placeholder, as the ports list it
    } else {
      UdmfMapHandler handler(tally);
      udmf::readTextmap(file, map.textmap->entry.filePos, map.textmap->entry.size, handler);
      handler.finish();
    }
  } else {
    const auto [first, end] = readSpan(map);
    file.hold(first, end);
    if (map.format == MapFormat::Doom64) {
      readDoom64Geometry(file, map, tally);
    } else {
      Spots spots;
      readBinaryMap(file, map, tally, spots, context.shape);
      // The picture's lumps that the analysis did not come to, past a lump cut off by the file's end.
      if (context.shape) completeShape(file, map, *context.shape);
      // A boss brain walled in on every side can never die: its death ends nothing.
      if (!spots.brains.empty()) {
        const std::vector<bool> sealed = spotsInSealedSectors(file, map, spots.brains, spots.waysIn);
        tally.bossBrainsSealed(static_cast<std::size_t>(std::count(sealed.begin(), sealed.end(), true)));
      }
    }
  }
  readNodesAndLimits(file, map, tally);
  return tally.finish();
}

MapFacts analyseMap(platform::ReadableFile& file, const FoundMap& map, const FileContext& context) {
  HeldSpan span(file);
  return analyseMap(span, map, context);
}

}  // namespace veldrun::maps

// Writing the maps that the record's walk found, and what the walk asks of each map on its way.
#include "probe/LevelPass.h"

#include <cstring>
#include <string>

#include "maps/GameCatalogues.h"
#include "maps/MapAnalysis.h"
#include "maps/MapRecords.h"
#include "maps/PlayTally.h"
#include "maps/TextureUses.h"
#include "probe/LevelChecksum.h"
#include "probe/LevelObject.h"
#include "wad/DirectoryEntries.h"

namespace veldrun::probe {

namespace {

// The most of an ACS library that is read.
constexpr std::uint64_t acsLibraryBound = 4u << 20;

// The map whose entries lie at the place, found again by the detector; nothing when the
// directory cannot be read there again.
std::optional<maps::FoundMap> mapAt(WadFile& wad, const MapPlace& place) {
  maps::MapDetector detector;
  DirectoryEntries entries(wad, place.first, place.end);
  for (const auto& [index, entry] : entries) detector.add(index, entry);  // the place holds one map: none closes
  if (entries.cutShort()) return std::nullopt;
  return detector.finish();
}

// The lumps the analysis reads, in its order.
template <typename Visit>
void forEachReadLump(const maps::FoundMap& map, Visit&& visit) {
  if (map.format == maps::MapFormat::Udmf) {
    if (map.textmap) visit(*map.textmap);
    return;
  }
  for (const auto* lump : {&map.things, &map.linedefs, &map.sidedefs, &map.vertexes, &map.sectors})
    if (*lump) visit(**lump);
}

}  // namespace

std::uint64_t mapIndex(const maps::FoundMap& map) {
  if (map.header) return map.header->index;
  if (map.things) return map.things->index;
  return map.linedefs ? map.linedefs->index : 0;
}

MapPlace placeOf(const maps::FoundMap& map, std::uint64_t end) {
  // A map without a header begins with its THINGS or its TEXTMAP.
  const std::uint64_t first = map.header ? map.header->index : map.things ? map.things->index : map.textmap->index;
  return {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end)};
}

bool lumpFits(const DirectoryEntry& entry, std::uint64_t fileSize) {
  return entry.size == 0 || (entry.filePos <= fileSize && entry.size <= fileSize - entry.filePos);
}

LevelsRead writeLevels(WadFile& wad, platform::ReadableFile& file, std::span<const MapPlace> places,
                       std::optional<std::uint64_t> cutAt, RecordWriter& writer, ModPass& pass, MapViews* views,
                       const ResourceCheck* resources) {
  LevelsRead read;
  // The views may still read the maps once the walk is over, or when it throws.
  struct SettledViews {
    explicit SettledViews(MapViews* viewing) : views(viewing) {}
    SettledViews(const SettledViews&) = delete;
    SettledViews& operator=(const SettledViews&) = delete;
    ~SettledViews() {
      if (views) views->settle();
    }
    MapViews* views;
  } settled(views);
  maps::HeldSpan span(file);
  // Whether to go on after the map: a map that cannot be read ends the pass.
  const auto writeMap = [&](const maps::FoundMap& map) {
    maps::FileContext mapContext = pass.mapContext(map.name);
    mapContext.library = [&](std::string_view name) -> std::optional<std::string> {
      const DirectoryEntry* entry = pass.acsLibrary(name);
      if (!entry || entry->size > acsLibraryBound || !lumpFits(*entry, file.knownSize().value_or(UINT64_MAX)))
        return std::nullopt;
      std::string bytes(entry->size, '\0');
      if (span.readUpTo(entry->filePos, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
      return bytes;
    };
    std::shared_ptr<maps::MapShape> shape = shapeToView(views);
    mapContext.shape = shape.get();
    maps::MapFacts facts = maps::analyseMap(span, map, mapContext);
    LevelContext context;
    if (map.header) context.title = pass.title(map.name);
    context.checksum = levelChecksum(wad, span, map);
    if (resources && facts.format != maps::MapFormat::Doom64)  // its sides name textures by number
      context.resources =
          checkMapResources(maps::readTextureUses(span, map), *resources, maps::mapDisplayName(map), facts.compat);
    writeLevelObject(writer, map, facts, context);
    if (views)
      views->view(file, {map, facts, context, map.header ? std::optional<std::string_view>(map.name) : std::nullopt,
                         std::move(shape)});
    pass.addLevel(map.header ? std::optional<std::string>(map.name) : std::nullopt, mapIndex(map), facts.compat);
    if (!facts.readFailure) return true;
    forEachReadLump(map, [&](const maps::MapLump& lump) {
      if (lump.index == facts.readFailure->lumpIndex) read.failed = FailedMap{map, lump};
    });
    return false;
  };
  for (const MapPlace& place : places) {
    const std::optional<maps::FoundMap> map = mapAt(wad, place);
    if (!map) {
      read.directoryCutShort = true;  // the entries read by the walk could not be read again
      return read;
    }
    // A map that fails at the cut leaves the pass ended by the cut, as a walk would see it.
    if (!writeMap(*map)) {
      read.directoryCutShort = cutAt == place.end;
      return read;
    }
  }
  read.directoryCutShort = cutAt.has_value();
  return read;
}

namespace {

// A THINGS lump larger than this (over 400,000 Doom things) is not read for the guess.
constexpr std::uint64_t thingsLumpBound = 4u << 20;

void countThing(mods::OneGameThings& things, const maps::SpawnedThing& thing) {
  if (thing.skills == 0 || thing.modes == 0) return;  // never spawned: no engine looks it up
  const bool doom = maps::gameDefinesThing(maps::ThingGame::Doom, thing.type);
  const bool heretic = maps::gameDefinesThing(maps::ThingGame::Heretic, thing.type);
  const bool hexen = maps::gameDefinesThing(maps::ThingGame::Hexen, thing.type);
  if (doom + heretic + hexen != 1) return;
  ++(doom ? things.doom : heretic ? things.heretic : things.hexen);
}

}  // namespace

void countOneGameThings(const maps::FoundMap& map, platform::ReadableFile& file, std::uint64_t fileSize,
                        mods::OneGameThings& things) {
  if (map.format == maps::MapFormat::Udmf || !map.things) return;
  const DirectoryEntry& entry = map.things->entry;
  if (!lumpFits(entry, fileSize) || entry.size > thingsLumpBound) return;
  std::string bytes(entry.size, '\0');
  if (file.readUpTo(entry.filePos, bytes.data(), bytes.size()) != bytes.size()) return;
  const bool hexen = map.format == maps::MapFormat::Hexen;
  const std::size_t size = hexen ? maps::hexenThingSize : maps::doomThingSize;
  for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
    if (hexen) {
      unsigned char record[maps::hexenThingSize];
      std::memcpy(record, bytes.data() + at, sizeof record);
      const maps::MapThing decoded = maps::decodeHexenThing(record);
      countThing(things, maps::spawnFromHexenFlags(decoded.type, decoded.flags));
    } else {
      unsigned char record[maps::doomThingSize];
      std::memcpy(record, bytes.data() + at, sizeof record);
      const maps::MapThing decoded = maps::decodeDoomThing(record);
      countThing(things, maps::spawnFromDoomFlags(decoded.type, decoded.flags));
    }
  }
}

}  // namespace veldrun::probe

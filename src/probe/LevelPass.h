// The levels pass: each map that the record's walk of the directory found, analysed and
// written in directory order; and what that walk asks of each map as the detector hands it out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "maps/MapDetector.h"
#include "maps/MapFacts.h"
#include "platform/Platform.h"
#include "probe/MapResources.h"
#include "probe/MapViews.h"
#include "probe/ModPass.h"
#include "probe/RecordWriter.h"
#include "wad/WadFile.h"

namespace veldrun::probe {

// A map whose lump could not be read: the pass stops after it.
struct FailedMap {
  maps::FoundMap map;
  maps::MapLump lump;  // the lump that failed
};

struct LevelsRead {
  bool directoryCutShort = false;  // an entry of the directory could not be read
  std::optional<FailedMap> failed;
};

// Where a map's entries lie in the directory, as the record's walk found them: the levels
// pass reads the map again from these entries alone when it writes it, so that a walk keeps
// a few bytes a map however many maps the directory holds.
// (The directory's indexes fit 32 bits: its header counts its entries in 32.)
struct MapPlace {
  std::uint32_t first = 0;  // its header, or its first lump without one
  std::uint32_t end = 0;    // one past its last entry; the map open at a cut ends there
};

// The place of a map the detector handed out, before the entry at end.
MapPlace placeOf(const maps::FoundMap& map, std::uint64_t end);

// Writes one level object per map, in directory order, each with its title from the mod
// pass, and tells the mod pass each map (its name and compat). The file is the WAD's own,
// read beside its directory reader. A directory cut short (the walk says at which entry)
// ends the pass with the map open there. Each map written is then shown to the views, if there are any.
// With a resource check (--iwad), each map's textures and flats are checked against it.
LevelsRead writeLevels(WadFile& wad, platform::ReadableFile& file, std::span<const MapPlace> places,
                       std::optional<std::uint64_t> cutAt, RecordWriter& writer, ModPass& pass,
                       MapViews* views = nullptr, const ResourceCheck* resources = nullptr);

// Where the map begins in the directory: its header, or its first lump without one.
std::uint64_t mapIndex(const maps::FoundMap& map);

// Whether every byte of the lump lies inside a file of this size.
bool lumpFits(const DirectoryEntry& entry, std::uint64_t fileSize);

// Adds the spawning things of a Doom- or Hexen-format map whose editor number only one of
// DOOM, Heretic and Hexen defines, for the IWAD guess. A THINGS lump that does not lie in
// the file, or holds more than a bound, is left out (the levels pass reports it). UDMF maps
// are left out: their TEXTMAP would be read twice.
void countOneGameThings(const maps::FoundMap& map, platform::ReadableFile& file, std::uint64_t fileSize,
                        mods::OneGameThings& things);

}  // namespace veldrun::probe

// The levels pass over a WAD's directory: each entry classified as veldrun -f classifies it
// (the file's marks) and fed to the map detector; each map analysed and written as soon as
// its last lump has gone by.
#pragma once

#include <cstdint>
#include <optional>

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

// Writes one level object per map, in directory order, each with its title from the mod
// pass, and tells the mod pass each map (its name and compat). The file is the WAD's own,
// read beside its directory reader. A directory cut short ends the pass with the map open there.
// Each map written is then shown to the views, if there are any.
// With a resource check (--iwad), each map's textures and flats are checked against it.
LevelsRead writeLevels(WadFile& wad, platform::ReadableFile& file, RecordWriter& writer, ModPass& pass,
                       MapViews* views = nullptr, const ResourceCheck* resources = nullptr);

// Where the map begins in the directory: its header, or its first lump without one.
std::uint64_t mapIndex(const maps::FoundMap& map);

// Whether every byte of the lump lies inside a file of this size.
bool lumpFits(const DirectoryEntry& entry, std::uint64_t fileSize);

// The spawning things of the Doom- and Hexen-format maps whose editor number only one of
// DOOM, Heretic and Hexen defines, for the IWAD guess. A THINGS lump that does not lie in
// the file, or holds more than a bound, is left out (the levels pass reports it). UDMF maps
// are left out: their TEXTMAP would be read twice.
mods::OneGameThings countOneGameThings(WadFile& wad, platform::ReadableFile& file, std::uint64_t fileSize);

}  // namespace veldrun::probe

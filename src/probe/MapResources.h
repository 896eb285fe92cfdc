// A map's textures and flats checked against what the IWAD and its file define: the names
// not defined, and the need for ZDoom where only the file's TEXTURES lump defines a name.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "maps/MapFacts.h"
#include "maps/TextureUses.h"
#include "probe/WadResources.h"

namespace veldrun::probe {

struct MapResources {
  std::vector<std::pair<std::string, std::uint64_t>> missingTextures, missingFlats;  // by name, with uses
};

// What one file's maps are checked against: the IWAD's and the file's resources by the
// rules of each family, and the level the file needs before its maps are read.
struct ResourceCheck {
  const WadResources* iwad = nullptr;
  const WadResources* file = nullptr;
  CompatLevel fileLevel = CompatLevel::Vanilla;
};

// The map's missing names by the rules of the level it and its file need. A wall texture
// that only the file's TEXTURES lump defines is no missing one where the ports read
// TEXTURES: it is evidence that the map needs ZDoom ("TEXTURES texture NAME in MAP01").
MapResources checkMapResources(const maps::TextureUses& uses, const ResourceCheck& check, const std::string& mapName,
                               maps::Compat& compat);

}  // namespace veldrun::probe

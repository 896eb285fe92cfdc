// The wall texture and flat names a map uses: each sidedef's upper, lower and middle
// texture, each sector's floor and ceiling; in UDMF the keys texturetop, texturebottom,
// texturemiddle, texturefloor and textureceiling. "-" and an empty name are no texture.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "maps/MapDetector.h"
#include "platform/Platform.h"

namespace veldrun::maps {

struct TextureUses {
  // By name, packed and upper-cased as the engines compare names (its first eight bytes):
  // the number of uses.
  std::unordered_map<std::uint64_t, std::uint64_t> walls, flats;
};

// Reads the map's SIDEDEFS and SECTORS, or its TEXTMAP; a lump cut short gives what was read.
TextureUses readTextureUses(platform::ReadableFile& file, const FoundMap& map);

}  // namespace veldrun::maps

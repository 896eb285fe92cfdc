// The checksum by which the ports that key per-map fixes on a map know it (dsda-doom prints
// it as "Level checksum" with -verbose): the MD5 of the lumps at the header's place in the
// directory and at the places of THINGS, LINEDEFS, SIDEDEFS and SECTORS after it, by place
// rather than by name, as the engine reads them.
#pragma once

#include <optional>
#include <string>

#include "maps/MapDetector.h"
#include "platform/Platform.h"
#include "wad/WadFile.h"

namespace veldrun::probe {

// 32 lowercase hex digits; nothing for a map without a header (no engine can name it) or
// whose lump cannot be read whole. Places past the directory's end add nothing.
std::optional<std::string> levelChecksum(WadFile& wad, platform::ReadableFile& file, const maps::FoundMap& map);

}  // namespace veldrun::probe

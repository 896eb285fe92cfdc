// Reads the map titles of a UMAPINFO lump.
#pragma once

#include <string_view>

#include "mods/MapTitles.h"

namespace veldrun::mods {

// Each `MAP name { key = value, ... }` block names its map; `levelname = "text"` gives the
// title (keys and map names without regard to case). Every other key is skipped, whatever
// its values (strings, numbers, identifiers, lists, `clear`). What does not parse is
// skipped with a warning. A map's later block replaces its earlier one.
TitleFindings readUmapinfo(std::string_view text);

}  // namespace veldrun::mods

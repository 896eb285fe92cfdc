// Reads the map titles of a MAPINFO or ZMAPINFO lump: only its `map` header lines.
#pragma once

#include <string_view>

#include "mods/MapTitles.h"

namespace veldrun::mods {

// `map MAP01 "Entryway"` gives MAP01 its title, in the old syntax (keys on the lines
// below, no braces) and the new (`{ ... }` after the header). `map MAP01 lookup "HUSTR_1"`
// names MAP01 with `lookup` set and no title; `map 1 "..."` (Hexen) is MAP01. Every other
// block (defaultmap, adddefaultmap, gamedefaults, cluster, episode, gameinfo, intermission,
// include, ...) is no map and is skipped, nested braces included. Comments are //, /* */
// and Hexen's ';'. A map's later header replaces its earlier one.
TitleFindings readMapinfoTitles(std::string_view text);

}  // namespace veldrun::mods

// Reads the map titles of a MAPINFO or ZMAPINFO lump: only its `map` header lines.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "mods/MapTitles.h"

namespace veldrun::mods {

// `map MAP01 "Entryway"` gives MAP01 its title, in the old syntax (keys on the lines
// below, no braces) and the new (`{ ... }` after the header). `map MAP01 lookup "HUSTR_1"`
// names MAP01 with `lookup` set and no title; `map 1 "..."` (Hexen) is MAP01. Every other
// block (defaultmap, adddefaultmap, gamedefaults, cluster, episode, gameinfo, intermission,
// ...) is no map and is skipped, nested braces included. Comments are //, /* */
// and Hexen's ';'. A map's later header replaces its earlier one.
TitleFindings readMapinfoTitles(std::string_view text);

// The text of the lump (in a PK3, the member) that an `include NAME` names, if there is one.
using IncludeReader = std::function<std::optional<std::string>(std::string_view name)>;
inline constexpr int includeDepthLimit = 8;

// The same, following each `include NAME` where it stands, its maps read in their place
// (so a later header still replaces one of an included lump), at most includeDepthLimit
// deep. An include that names nothing the reader finds is a warning.
TitleFindings readMapinfoTitles(std::string_view text, const IncludeReader& include);

}  // namespace veldrun::mods

// Reads what the mod facts need of a DEHACKED lump: the BEX map titles, the patch's Doom
// version and the Thing blocks' counts.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/DehackedThings.h"
#include "mods/MapTitles.h"

namespace veldrun::mods {

// The version MBF21 patches declare.
inline constexpr std::int64_t mbf21DoomVersion = 2021;

struct DehackedFindings {
  // From the BEX [STRINGS] section: HUSTR_n (n without a leading zero) titles MAPnn,
  // HUSTR_ExMy titles ExMy. The value as written, its continuation lines joined.
  MapTitles titles;
  // Every [STRINGS] key (upper-cased) with its value, for MAPINFO's `lookup`; a Text block
  // that replaces a map's intermission name sets that name's key too, as GZDoom's string
  // table takes it.
  std::map<std::string, std::string, std::less<>> strings;
  std::optional<std::int64_t> doomVersion;  // "Doom version = N", the last one in the patch
  std::vector<DehackedThing> things;        // the Thing blocks, in the patch's order
  std::vector<std::string> warnings;        // "line N: ..."
};

// Keys without regard to case; '#' lines are comments. A [STRINGS] line ending in '\'
// continues on the next line, whose leading blanks are dropped. The section ends at
// another [SECTION] or at a line without '=' (a DeHackEd block such as "Cheat 0").
// "Text" blocks are read by the lengths they declare: one whose old text is one of the
// games' intermission map names (mods/GameMapNames.h) titles that map, and a later
// [STRINGS] line for the map wins over it.
DehackedFindings readDehacked(std::string_view text);

}  // namespace veldrun::mods

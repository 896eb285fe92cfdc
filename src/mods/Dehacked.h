// Reads what the mod facts need of a DEHACKED lump: the BEX map titles, the patch's Doom
// version and the Thing blocks' counts.
#pragma once

#include <cstdint>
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
  std::optional<std::int64_t> doomVersion;  // "Doom version = N", the last one in the patch
  std::vector<DehackedThing> things;        // the Thing blocks, in the patch's order
  std::vector<std::string> warnings;        // "line N: ..."
};

// Keys without regard to case; '#' lines are comments. A [STRINGS] line ending in '\'
// continues on the next line, whose leading blanks are dropped. The section ends at
// another [SECTION] or at a line without '=' (a DeHackEd block such as "Cheat 0").
// "Text" blocks are stepped over by the lengths they declare.
DehackedFindings readDehacked(std::string_view text);

}  // namespace veldrun::mods

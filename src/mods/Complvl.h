// Reads a COMPLVL lump: the compatibility level a mod asks the port for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/CompatEvidence.h"
#include "mods/IwadGuess.h"

namespace veldrun::mods {

struct ComplvlFindings {
  std::optional<CompatLevel> level;   // vanilla, boom, mbf or mbf21; absent for anything else
  std::vector<std::string> warnings;  // the value when it is none of them, or bytes around it
};

// The lump's text, blanks around it trimmed, in any letter case. dsda-doom reads only a
// lump that is exactly the word: one with bytes around it is a warning.
ComplvlFindings readComplvl(std::string_view text);

// The -complevel a Boom-family port (dsda-doom, PrBoom+, Woof) should be given for a file
// that needs this level: vanilla and limit-removing 3 for DOOM, 4 when GAMEINFO names
// tnt.wad or plutonia.wad (Final Doom), 2 otherwise; boom 9; mbf 11; mbf21 21; none from udmf up.
std::optional<int> portComplevel(CompatLevel level, std::optional<Game> iwad,
                                 const std::optional<std::string>& gameinfoIwad);

}  // namespace veldrun::mods

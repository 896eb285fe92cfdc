// Reads a COMPLVL lump: the compatibility level a mod asks the port for.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mods/CompatLevel.h"

namespace veldrun::mods {

struct ComplvlFindings {
  std::optional<CompatLevel> level;   // vanilla, boom, mbf or mbf21; absent for anything else
  std::vector<std::string> warnings;  // the value when it is none of them
};

// The lump's text, blanks around it trimmed, in any letter case.
ComplvlFindings readComplvl(std::string_view text);

}  // namespace veldrun::mods

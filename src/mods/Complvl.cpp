// The COMPLVL reader.
#include "mods/Complvl.h"

#include <array>
#include <utility>

#include "mods/LumpText.h"

namespace veldrun::mods {

// Reads a level from a lump's text by comparing the trimmed value with a small table, and
// separately maps a level to the number for a port's -complevel.
ComplvlFindings readComplvl(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, CompatLevel>, 4> values = {{
      {"vanilla", CompatLevel::Vanilla},
      {"boom", CompatLevel::Boom},
      {"mbf", CompatLevel::Mbf},
      {"mbf21", CompatLevel::Mbf21},
  }};
  ComplvlFindings findings;
  const std::string_view value = trimmed(text);
  for (const auto& [name, level] : values)
    if (equalsIgnoringAsciiCase(value, name)) {
      findings.level = level;
      // "boom" with a line end after it has 5 bytes against 4: the level is still set, with a
      // warning.
      if (value.size() != text.size())
        findings.warnings.emplace_back("has bytes around its value: dsda-doom ignores it");
      return findings;
    }
  findings.warnings.push_back("value " + quotedForMessage(value) + " is none of vanilla, boom, mbf, mbf21; skipped");
  return findings;
}

std::optional<int> portComplevel(CompatLevel level, std::optional<Game> iwad,
                                 const std::optional<std::string>& gameinfoIwad) {
  switch (level) {
    case CompatLevel::Vanilla:
    case CompatLevel::LimitRemoving: {
      // A known DOOM IWAD decides before GAMEINFO is looked at.
      if (iwad == Game::Doom) return 3;
      if (gameinfoIwad) {
        const std::string_view value = *gameinfoIwad;
        // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
        // value. "wads/TNT.WAD" becomes "tnt.wad".
        const std::string file = asciiLowerCased(value.substr(value.find_last_of("/\\") + 1));
        if (file == "tnt.wad" || file == "plutonia.wad") return 4;
      }
      return 2;
    }
    case CompatLevel::Boom: return 9;
    case CompatLevel::Mbf: return 11;
    case CompatLevel::Mbf21: return 21;
    default: return std::nullopt;
  }
}

}  // namespace veldrun::mods

// The IWAD guess from GAMEINFO or the level names.
#include "mods/IwadGuess.h"

#include <array>

#include "mods/LumpText.h"

namespace veldrun::mods {

std::string_view gameName(Game game) { return game == Game::Doom ? "doom" : "doom2"; }

bool isEpisodeMapName(std::string_view name) {
  if (name.size() < 4 || asciiUpper(name.front()) != 'E') return false;
  const std::size_t m = name.find_first_of("Mm", 1);
  return m != std::string_view::npos && allDigits(name.substr(1, m - 1)) && allDigits(name.substr(m + 1));
}

bool isMapxxName(std::string_view name) { return startsWithIgnoringCase(name, "MAP") && allDigits(name.substr(3)); }

IwadGuess guessIwad(const std::optional<std::string>& gameinfoIwad, std::span<const std::string> levelNames) {
  static constexpr std::array<std::string_view, 4> doomFiles = {"doom.wad", "doom1.wad", "doomu.wad", "freedoom1.wad"};
  static constexpr std::array<std::string_view, 5> doom2Files = {"doom2.wad", "tnt.wad", "plutonia.wad",
                                                                 "freedoom2.wad", "freedm.wad"};
  IwadGuess result;
  if (gameinfoIwad) {
    const std::size_t slash = gameinfoIwad->find_last_of("/\\");
    const std::string file =
        asciiLowerCased(slash == std::string::npos ? *gameinfoIwad : gameinfoIwad->substr(slash + 1));
    for (const std::string_view f : doomFiles)
      if (file == f) result.guess = Game::Doom;
    for (const std::string_view f : doom2Files)
      if (file == f) result.guess = Game::Doom2;
    result.evidence.push_back("GAMEINFO IWAD " + *gameinfoIwad);
    return result;
  }
  bool episodes = false, maps = false;
  for (const std::string& name : levelNames) {
    episodes = episodes || isEpisodeMapName(name);
    maps = maps || isMapxxName(name);
  }
  if (episodes && !maps) {
    result.guess = Game::Doom;
    result.evidence.push_back("levels ExMy only");
  } else if (maps && !episodes) {
    result.guess = Game::Doom2;
    result.evidence.push_back("levels MAPxx only");
  } else {
    result.evidence.push_back(episodes ? "levels ExMy and MAPxx" : "no ExMy or MAPxx levels");
  }
  return result;
}

}  // namespace veldrun::mods

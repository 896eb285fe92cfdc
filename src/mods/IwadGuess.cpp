// The IWAD guess from GAMEINFO or the level names.
#include "mods/IwadGuess.h"

#include <array>
#include <utility>

#include "mods/LumpText.h"

namespace veldrun::mods {

// Chooses a game from the strongest evidence at hand. guessIwad tries the GAMEINFO value, then the
// counts of things, then the level names, and returns at the first source that settles the matter,
// with one evidence string on each path. The two name tests below serve the last step, and
// gameName supplies the wording for the second.
std::string_view gameName(Game game) {
  switch (game) {
    case Game::Doom: return "doom";
    case Game::Doom2: return "doom2";
    case Game::Heretic: return "heretic";
    case Game::Hexen: return "hexen";
  }
  return "doom";
}

bool isEpisodeMapName(std::string_view name) {
  if (name.size() < 4 || asciiUpper(name.front()) != 'E') return false;
  const std::size_t m = name.find_first_of("Mm", 1);
  // Both digit runs must be non-empty, so "EM10" fails on the part before the M, while "E1M10"
  // passes with "1" and "10".
  return m != std::string_view::npos && allDigits(name.substr(1, m - 1)) && allDigits(name.substr(m + 1));
}

bool isMapxxName(std::string_view name) { return startsWithIgnoringCase(name, "MAP") && allDigits(name.substr(3)); }

IwadGuess guessIwad(const std::optional<std::string>& gameinfoIwad, std::span<const std::string> levelNames,
                    const OneGameThings& things) {
  static constexpr std::array<std::string_view, 4> doomFiles = {"doom.wad", "doom1.wad", "doomu.wad", "freedoom1.wad"};
  static constexpr std::array<std::string_view, 5> doom2Files = {"doom2.wad", "tnt.wad", "plutonia.wad",
                                                                 "freedoom2.wad", "freedm.wad"};
  static constexpr std::array<std::string_view, 4> hereticFiles = {"heretic.wad", "heretic1.wad", "blasphem.wad",
                                                                   "blasphemer.wad"};
  static constexpr std::array<std::string_view, 2> hexenFiles = {"hexen.wad", "hexdd.wad"};
  IwadGuess result;
  if (gameinfoIwad) {
    const std::size_t slash = gameinfoIwad->find_last_of("/\\");
    // A value that ends in a slash leaves an empty file name, which matches no list and so gives
    // no guess.
    const std::string file =
        asciiLowerCased(slash == std::string::npos ? *gameinfoIwad : gameinfoIwad->substr(slash + 1));
    for (const std::string_view f : doomFiles)
      if (file == f) result.guess = Game::Doom;
    for (const std::string_view f : doom2Files)
      if (file == f) result.guess = Game::Doom2;
    for (const std::string_view f : hereticFiles)
      if (file == f) result.guess = Game::Heretic;
    for (const std::string_view f : hexenFiles)
      if (file == f) result.guess = Game::Hexen;
    // Added whether or not a list matched: an unknown file still ends the search, and the things
    // and level names are not consulted.
    result.evidence.push_back("GAMEINFO IWAD " + *gameinfoIwad);
    return result;
  }
  for (const auto& [game, count] : {std::pair{Game::Heretic, things.heretic}, std::pair{Game::Hexen, things.hexen}}) {
    // Needs a strict majority, so at most one of the two games can pass and their order here does
    // not matter. 412 of 450 passes, as 824 > 450; exactly half does not, nor does a file with no
    // such things, where 0 <= 0. A majority of DOOM things goes on to the level names, which tell
    // DOOM from DOOM II.
    if (count * 2 <= things.total()) continue;
    result.guess = game;
    result.evidence.push_back("things only " + std::string(gameName(game)) + " defines: " + std::to_string(count) +
                              " of " + std::to_string(things.total()));
    return result;
  }
  bool episodes = false, maps = false;
  for (const std::string& name : levelNames) {
    episodes = episodes || isEpisodeMapName(name);
    maps = maps || isMapxxName(name);
  }
  // A single name of the other kind is enough to withhold the guess; names of neither kind have no
  // effect.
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

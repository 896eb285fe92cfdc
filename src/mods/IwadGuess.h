// Guesses which IWAD a mod is for: DOOM or DOOM II.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::mods {

enum class Game { Doom, Doom2 };

// "doom", "doom2".
std::string_view gameName(Game game);

struct IwadGuess {
  std::optional<Game> guess;          // absent: no guess
  std::vector<std::string> evidence;  // one string, see guessIwad
};

// The GAMEINFO IWAD value decides when there is one: its file name (after the last / or \),
// case folded, doom.wad, doom1.wad, doomu.wad or freedoom1.wad for DOOM, doom2.wad,
// tnt.wad, plutonia.wad, freedoom2.wad or freedm.wad for DOOM II, anything else no guess;
// evidence "GAMEINFO IWAD <value as written>". Otherwise the level names decide: ExMy only
// DOOM ("levels ExMy only"), MAPxx only DOOM II ("levels MAPxx only"), both no guess
// ("levels ExMy and MAPxx"), neither no guess ("no ExMy or MAPxx levels").
IwadGuess guessIwad(const std::optional<std::string>& gameinfoIwad, std::span<const std::string> levelNames);

// Whether a level name is E<digits>M<digits> or MAP<digits>, in any letter case.
bool isEpisodeMapName(std::string_view name);
bool isMapxxName(std::string_view name);

}  // namespace veldrun::mods

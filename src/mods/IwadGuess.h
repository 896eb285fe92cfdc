// Guesses which IWAD a mod is for: DOOM, DOOM II, Heretic or Hexen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::mods {

enum class Game { Doom, Doom2, Heretic, Hexen };

// "doom", "doom2", "heretic", "hexen".
std::string_view gameName(Game game);

// The spawning things of a file's maps whose editor number only one of the three games
// defines (numbers two of them share count for none).
struct OneGameThings {
  std::uint64_t doom = 0, heretic = 0, hexen = 0;
  std::uint64_t total() const { return doom + heretic + hexen; }
};

struct IwadGuess {
  std::optional<Game> guess;          // absent: no guess
  std::vector<std::string> evidence;  // one string, see guessIwad
};

// The GAMEINFO IWAD value decides when there is one: its file name (after the last / or \),
// case folded, doom.wad, doom1.wad, doomu.wad or freedoom1.wad for DOOM, doom2.wad,
// tnt.wad, plutonia.wad, freedoom2.wad or freedm.wad for DOOM II, heretic.wad, heretic1.wad,
// blasphem.wad or blasphemer.wad for Heretic, hexen.wad or hexdd.wad for Hexen, anything
// else no guess; evidence "GAMEINFO IWAD <value as written>". Otherwise a file where more
// than half of the things only one game defines are Heretic's (or Hexen's) is that game
// ("things only heretic defines: 412 of 450"). Otherwise the level names decide: ExMy only
// DOOM ("levels ExMy only"), MAPxx only DOOM II ("levels MAPxx only"), both no guess
// ("levels ExMy and MAPxx"), neither no guess ("no ExMy or MAPxx levels").
IwadGuess guessIwad(const std::optional<std::string>& gameinfoIwad, std::span<const std::string> levelNames,
                    const OneGameThings& things = {});

// Whether a level name is E<digits>M<digits> or MAP<digits>, in any letter case.
bool isEpisodeMapName(std::string_view name);
bool isMapxxName(std::string_view name);

}  // namespace veldrun::mods

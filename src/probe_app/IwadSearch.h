// --iwad auto: the IWAD of a game where the ports look for it: the folders of DOOMWADDIR,
// then of DOOMWADPATH, then the current folder and the folders Debian and others install
// IWADs in; in each, the game's IWAD names in order, in any letter case.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mods/IwadGuess.h"

namespace veldrun::probe {

// The folders in search order, from the two variables' values (either may be unset).
// DOOMWADPATH's folders are separated by ':' (';' on Windows); empty ones are skipped.
std::vector<std::string> iwadSearchFolders(const char* doomwaddir, const char* doomwadpath);

// doom.wad, doomu.wad, doom1.wad, freedoom1.wad for DOOM; doom2.wad, freedoom2.wad for DOOM II.
const std::vector<std::string>& iwadNames(mods::Game game);

// The first file found, as the folder and the name found there.
std::optional<std::string> findIwad(mods::Game game, const std::vector<std::string>& folders);

}  // namespace veldrun::probe

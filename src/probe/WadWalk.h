// The record's one walk of a WAD's directory. Each entry goes, in order, to the mod pass
// (names and text lumps), to the file's marks as veldrun -f classifies them, and to the map
// detector; each map found has its one-game things counted for the IWAD guess, and its
// place is kept for the levels pass, which writes the maps once the whole directory is known.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Platform.h"
#include "probe/LevelPass.h"
#include "probe/ModPass.h"
#include "probe/WadModPass.h"
#include "wad/WadFile.h"

namespace veldrun::probe {

struct WalkedWad {
  std::vector<MapPlace> maps;          // in directory order
  std::optional<std::uint64_t> cutAt;  // the entry the file does not hold, where the walk ended
  std::optional<UnreadLump> unread;    // the first text lump that could not be read
  mods::OneGameThings oneGameThings;
};

// Walks the directory of an open WAD of fileSize bytes, whose lumps are read through file;
// the file's marks go into the WAD's record, the lumps' facts into the mod pass.
WalkedWad walkWad(WadFile& wad, platform::ReadableFile& file, std::uint64_t fileSize, ModPass& pass);

}  // namespace veldrun::probe

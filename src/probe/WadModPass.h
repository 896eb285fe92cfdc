// The first pass over a WAD's directory: every lump name, and the text of the lumps that
// tell titles and whole-mod facts, into the mod pass.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "probe/ModPass.h"
#include "wad/WadFile.h"

namespace veldrun::probe {

// A lump the pass had to read that runs past the end of the file, or that the file did not give.
struct UnreadLump {
  std::string name;  // as code page 437 text
  std::uint64_t index = 0;
  bool outOfRange = false;  // false: the read failed inside the file
};

// Walks the directory of an open WAD of fileSize bytes. A text lump above the bound is a
// warning and not read. Returns the first text lump that could not be read, if any.
std::optional<UnreadLump> gatherWadModFacts(WadFile& wad, std::uint64_t fileSize, ModPass& pass);

// An actor lump's #include in a WAD: the last lump of that name (any letter case), read
// whole when it lies in the file and is no larger than a text lump's bound.
mods::IncludeReader wadIncludeReader(WadFile& wad, std::uint64_t fileSize);

}  // namespace veldrun::probe

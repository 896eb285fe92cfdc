// A WAD's part of the mod pass: every lump name, and the text of the lumps that tell titles
// and whole-mod facts, handed to the mod pass entry by entry as the record's walk goes by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "probe/ModPass.h"
#include "wad/DirectoryEntries.h"
#include "wad/WadFile.h"

namespace veldrun::probe {

// A lump the pass had to read that runs past the end of the file, or that the file did not give.
struct UnreadLump {
  std::string name;  // as code page 437 text
  std::uint64_t index = 0;
  bool outOfRange = false;  // false: the read failed inside the file
};

// The mod pass's reader of an open WAD of fileSize bytes. A text lump above the bound is a
// warning and not read.
class WadModLumps {
 public:
  // Gives the pass its #include reader, which finds lumps in the same WAD.
  WadModLumps(WadFile& wad, std::uint64_t fileSize, ModPass& pass);

  // The next entry of the directory, in order.
  void add(const IndexedEntry& listed);

  // The first text lump that could not be read, if any.
  const std::optional<UnreadLump>& unread() const { return unread_; }

 private:
  WadFile& wad_;
  std::uint64_t fileSize_;
  ModPass& pass_;
  bool inAcsLibraries_ = false;  // between A_START and A_END
  std::optional<UnreadLump> unread_;
};

// An actor lump's #include in a WAD: the last lump of that name (any letter case), read
// whole when it lies in the file and is no larger than a text lump's bound.
mods::IncludeReader wadIncludeReader(WadFile& wad, std::uint64_t fileSize);

}  // namespace veldrun::probe

// The one WAD that is open: its name for display, its reader and what the walk found.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "wad/WadFormat.h"
#include "wad/WadReader.h"

namespace veldrun {

enum ContentFlags : std::uint8_t {
  ContainsDoom = 0x01,
  ContainsDoom2 = 0x02,
  ContainsLevels = 0x04,
  ContainsGraphics = 0x08,
  ContainsMusic = 0x10,
  ContainsSound = 0x20,
  ContainsDemos = 0x40,
};

inline constexpr std::size_t episodeLevelCount = 27;
inline constexpr std::size_t mapLevelCount = 32;

struct WadFile {
  std::string displayName = "None";  // upper-cased found name, code page 437
  std::unique_ptr<WadReader> stream;
  std::uint32_t lumpCount = 0;
  std::uint32_t directoryOffset = 0;
  std::uint8_t contentFlags = 0;
  std::array<std::uint16_t, episodeLevelCount> episodeLevelSeen{};  // E1M1 .. E3M9
  std::array<std::uint16_t, mapLevelCount> mapLevelSeen{};          // MAP01 .. MAP32
};

// Opens a path in the platform's own bytes; nullptr when it cannot be opened.
using FileOpener = std::function<std::unique_ptr<platform::ReadableFile>(const std::string& path)>;

// Clears the record: no file, no flags, displayName "None".
void resetWadFile(WadFile& wad);

// Opens the file that the search found for a pattern, in the pattern's directory, and
// validates its header. Every failure is fatal.
void openWad(WadFile& wad, std::string_view pattern, std::string_view foundName, const FileOpener& open);

// Closes the file; displayName becomes "None", the walk's findings stay.
void closeWad(WadFile& wad);

// Reads directory entry i; false when its 16 bytes are not all in the file.
bool readDirectoryEntry(WadFile& wad, std::uint64_t index, DirectoryEntry& entry);

}  // namespace veldrun

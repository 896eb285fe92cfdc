// The one WAD that is open: its names, its reader and what the walk found in it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
  std::optional<std::string> displayName;  // upper-cased found name, code page 437; none while no WAD is open
  std::string foundName;                   // the name as found, in the platform's own bytes
  std::string path;                        // the path that was opened, in the platform's own bytes
  std::unique_ptr<WadReader> stream;
  std::array<char, 4> identification{};
  std::uint32_t lumpCount = 0;
  std::uint32_t directoryOffset = 0;
  std::uint8_t contentFlags = 0;
  std::array<bool, episodeLevelCount> episodeLevelSeen{};  // E1M1 .. E3M9
  std::array<bool, mapLevelCount> mapLevelSeen{};          // MAP01 .. MAP32
};

// Opens a path in the platform's own bytes; nullptr when it cannot be opened.
using FileOpener = std::function<std::unique_ptr<platform::ReadableFile>(const std::string& path)>;

// Why a file could not be taken as a WAD.
enum class OpenProblem { CannotOpen, TooShort, NotAWad };

// Clears the record: no file, no findings.
void resetWadFile(WadFile& wad);

// Opens the path and reads and validates its header into the record; the names are the
// caller's. Returns what went wrong, or nothing when the file is an open WAD.
std::optional<OpenProblem> openWadFile(WadFile& wad, const std::string& path, const FileOpener& open);

// Opens the file that the search found for a pattern, in the pattern's folder, and
// validates its header. Every failure is fatal.
void openWad(WadFile& wad, std::string_view pattern, std::string_view foundName, const FileOpener& open);

// Closes the file; the display name goes, the walk's findings stay.
void closeWad(WadFile& wad);

// Reads directory entry i; false when its 16 bytes are not all in the file.
bool readDirectoryEntry(WadFile& wad, std::uint64_t index, DirectoryEntry& entry);

}  // namespace veldrun

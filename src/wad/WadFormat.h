// The WAD format as the tool reads it: the 12-byte header and the 16-byte directory entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/LittleEndian.h"

namespace veldrun {

inline constexpr std::size_t wadHeaderSize = 12;
inline constexpr std::size_t directoryEntrySize = 16;
inline constexpr std::size_t lumpNameSize = 8;

struct WadHeader {
  char identification[4];  // "IWAD", "PWAD" or "DWAD", no terminator
  std::uint32_t lumpCount;
  std::uint32_t directoryOffset;
};

struct DirectoryEntry {
  std::uint32_t filePos;
  std::uint32_t size;
  char name[lumpNameSize];  // ends at the first NUL; eight characters have none
};

WadHeader decodeWadHeader(const unsigned char (&bytes)[wadHeaderSize]);
DirectoryEntry decodeDirectoryEntry(const unsigned char (&bytes)[directoryEntrySize]);

// The lump name as text: the bytes up to the first NUL, at most eight, with every
// control byte shown as "?".
std::string lumpNameText(const DirectoryEntry& entry);

}  // namespace veldrun

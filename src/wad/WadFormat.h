// The WAD format as the tool reads it: the 12-byte header and the 16-byte directory entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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

// Little-endian integers of the file.
inline std::uint16_t readLittle16(const unsigned char* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline std::uint32_t readLittle32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

WadHeader decodeWadHeader(const unsigned char (&bytes)[wadHeaderSize]);
DirectoryEntry decodeDirectoryEntry(const unsigned char (&bytes)[directoryEntrySize]);

// The lump name as text: the bytes up to the first NUL, at most eight, with every
// control byte shown as "?".
std::string lumpNameText(const DirectoryEntry& entry);

}  // namespace veldrun

// Decoding the header and directory entries field by field.
#include "wad/WadFormat.h"

#include <cstring>

#include "common/ControlCharacters.h"
#include "common/LumpNameText.h"

namespace veldrun {

// Nothing is validated here: the count and offset come back as the file gives them, and the
// identification is left for openWadFile to check.
WadHeader decodeWadHeader(const unsigned char (&bytes)[wadHeaderSize]) {
  WadHeader header{};
  std::memcpy(header.identification, bytes, sizeof header.identification);
  header.lumpCount = readLittle32(bytes + 4);
  header.directoryOffset = readLittle32(bytes + 8);
  return header;
}

DirectoryEntry decodeDirectoryEntry(const unsigned char (&bytes)[directoryEntrySize]) {
  DirectoryEntry entry{};
  entry.filePos = readLittle32(bytes);
  entry.size = readLittle32(bytes + 4);
  std::memcpy(entry.name, bytes + 8, lumpNameSize);
  return entry;
}

// The name is cut at its first NUL before control bytes are replaced, so NUL padding never reaches
// that replacement.
std::string lumpNameText(const DirectoryEntry& entry) { return withoutControlBytes(lumpNameBytes(entry.name)); }

}  // namespace veldrun

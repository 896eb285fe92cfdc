// Opening, validating and closing a WAD.
#include "wad/WadFile.h"

#include <cstring>

#include "common/RunEnd.h"

namespace veldrun {

namespace {

std::string upperCasedAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool isWadIdentification(const char (&identification)[4]) {
  for (const char* known : {"PWAD", "DWAD", "IWAD"})
    if (std::memcmp(identification, known, 4) == 0) return true;
  return false;
}

}  // namespace

void resetWadFile(WadFile& wad) { wad = WadFile{}; }

void openWad(WadFile& wad, std::string_view pattern, std::string_view foundName, const FileOpener& open) {
  const std::string path = platform::directoryPart(pattern) + std::string(foundName);
  const std::string shownPath = platform::displayText(path);
  auto file = open(path);
  if (!file) fatalError("file '%s' not found", shownPath.c_str());
  auto reader = std::make_unique<WadReader>(std::move(file));
  unsigned char bytes[wadHeaderSize];
  if (!reader->readExact(0, bytes, sizeof bytes)) fatalError("unable to read file '%s'", shownPath.c_str());
  const WadHeader header = decodeWadHeader(bytes);
  if (!isWadIdentification(header.identification)) fatalError("'%s' is not a WAD", shownPath.c_str());
  wad.stream = std::move(reader);
  wad.displayName = upperCasedAscii(platform::displayText(foundName));
  wad.lumpCount = header.lumpCount;
  wad.directoryOffset = header.directoryOffset;
}

void closeWad(WadFile& wad) {
  wad.stream.reset();
  wad.displayName = "None";
}

bool readDirectoryEntry(WadFile& wad, std::uint64_t index, DirectoryEntry& entry) {
  unsigned char bytes[directoryEntrySize];
  const std::uint64_t position = std::uint64_t{wad.directoryOffset} + directoryEntrySize * index;
  if (!wad.stream->readExact(position, bytes, sizeof bytes)) return false;
  entry = decodeDirectoryEntry(bytes);
  return true;
}

}  // namespace veldrun

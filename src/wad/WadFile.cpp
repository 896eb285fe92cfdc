// Opening, validating and closing a WAD.
#include "wad/WadFile.h"

#include <cstring>

#include "common/AsciiCase.h"
#include "common/RunEnd.h"

namespace veldrun {

namespace {

// The bytes must match exactly, case included, so "pwad" is refused.
bool isWadIdentification(const char (&identification)[4]) {
  for (const char* known : {"PWAD", "DWAD", "IWAD"})
    if (std::memcmp(identification, known, 4) == 0) return true;
  return false;
}

}  // namespace

void resetWadFile(WadFile& wad) { wad = WadFile{}; }

// The record is written only once the header has passed every check, so after a returned problem
// it still holds what it held before. The reader is built in a local variable for that reason: an
// early return destroys it and the file it owns.
std::optional<OpenProblem> openWadFile(WadFile& wad, const std::string& path, const FileOpener& open) {
  auto file = open(path);
  if (!file) return OpenProblem::CannotOpen;
  auto reader = std::make_unique<WadReader>(std::move(file));
  unsigned char bytes[wadHeaderSize];
  if (!reader->readExact(0, bytes, sizeof bytes)) return OpenProblem::TooShort;
  const WadHeader header = decodeWadHeader(bytes);
  if (!isWadIdentification(header.identification)) return OpenProblem::NotAWad;
  wad.path = path;
  wad.stream = std::move(reader);
  std::memcpy(wad.identification.data(), header.identification, wad.identification.size());
  wad.lumpCount = header.lumpCount;
  wad.directoryOffset = header.directoryOffset;
  return std::nullopt;
}

void openWad(WadFile& wad, std::string_view pattern, std::string_view foundName, const FileOpener& open) {
  const std::string path = platform::folderPart(pattern) + std::string(foundName);
  const std::string shownPath = platform::displayText(path);
  if (const auto problem = openWadFile(wad, path, open)) {
    // No case breaks, so the switch relies on fatalError not returning; otherwise one failure
    // would run on into the next message.
    switch (*problem) {
      case OpenProblem::CannotOpen: fatalError("file '%s' not found", shownPath.c_str());
      case OpenProblem::TooShort: fatalError("unable to read file '%s'", shownPath.c_str());
      case OpenProblem::NotAWad: fatalError("'%s' is not a WAD", shownPath.c_str());
    }
  }
  // The names are set only after a successful open, as openWadFile leaves them to its caller.
  wad.foundName = foundName;
  wad.displayName = asciiUpperCased(platform::displayText(foundName));
}

void closeWad(WadFile& wad) {
  wad.stream.reset();
  wad.displayName.reset();
}

// Needs an open stream, so call it between openWad and closeWad. The position is computed in 64
// bits, since a 32-bit offset plus 16 bytes an entry could wrap. With the directory at 12, entry 2
// is read at 12 + 16 * 2 = 44.
bool readDirectoryEntry(WadFile& wad, std::uint64_t index, DirectoryEntry& entry) {
  unsigned char bytes[directoryEntrySize];
  const std::uint64_t position = std::uint64_t{wad.directoryOffset} + directoryEntrySize * index;
  if (!wad.stream->readExact(position, bytes, sizeof bytes)) return false;
  entry = decodeDirectoryEntry(bytes);
  return true;
}

}  // namespace veldrun

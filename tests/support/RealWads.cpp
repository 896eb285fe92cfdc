// Finding the real WADs and reading their lump names.
#include "support/RealWads.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace veldrun::test {

namespace {

// Read here rather than through the program's own reader, which is what the tests check.
std::uint32_t little32At(const std::string& bytes, std::size_t at) {
  // Starts at the highest byte: 10 02 00 00 (hex) gives 0x210, 528. The cast keeps bytes above
  // 0x7F from being sign-extended. The caller ensures that four bytes exist at this offset.
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

}  // namespace

bool runByCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

std::vector<std::string> lumpNamesOf(const std::filesystem::path& wad) {
  constexpr std::size_t headerSize = 12, entrySize = 16, nameSize = 8;
  const std::string bytes = readFile(wad);
  std::vector<std::string> names;
  // The size test also covers the two header reads below.
  if (bytes.size() < headerSize || (bytes.compare(0, 4, "IWAD") != 0 && bytes.compare(0, 4, "PWAD") != 0)) {
    ADD_FAILURE() << wad << " is no WAD";
    return names;
  }
  const std::uint32_t count = little32At(bytes, 4);
  const std::size_t offset = little32At(bytes, 8);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = offset + i * entrySize;
    // The first test keeps the subtraction from wrapping. In a 44-byte file with the directory at
    // 12, entries at 12 and 28 fit; one at 44 does not.
    if (at > bytes.size() || bytes.size() - at < entrySize) {
      ADD_FAILURE() << wad << ": the directory ends after " << i << " of " << count << " entries";
      break;
    }
    const char* name = bytes.data() + at + 8;
    // An eight-character name has no NUL, so the length is capped.
    names.emplace_back(name, strnlen(name, nameSize));
  }
  return names;
}

}  // namespace veldrun::test

// The file names of the pictures under --svg DIR: DIR/<file>/<map>.svg, safe on every file system.
#include "views/PictureNames.h"

#include <array>

#include "common/AsciiCase.h"

namespace veldrun::picture {

namespace {

constexpr std::size_t longestName = 100;

bool safeByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

// Windows opens a device for these names whatever follows the first dot.
bool deviceName(std::string_view name) {
  const std::string stem = asciiLowerCased(name.substr(0, name.find('.')));
  constexpr std::array<std::string_view, 4> plain = {"con", "prn", "aux", "nul"};
  for (const auto device : plain)
    if (stem == device) return true;
  const bool numbered = stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt"));
  return numbered && stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::string safeFileName(std::string_view name) {
  std::string result;
  result.reserve(name.size() < longestName ? name.size() : longestName);
  for (const char c : name.substr(0, longestName)) result += safeByte(c) ? c : '_';
  if (result.empty()) return "_";
  if (result[0] == '.') result[0] = '_';
  if (deviceName(result)) result.insert(result.begin(), '_');
  return result;
}

std::string UniqueNames::take(std::string_view name) {
  std::string safe = safeFileName(name);  // not const: returned, it is moved
  if (taken_.insert(asciiLowerCased(safe)).second) return safe;
  // Every suffix up to the last one given is taken: the search goes on from there.
  unsigned& suffix = lastSuffix_.try_emplace(asciiLowerCased(safe), 1).first->second;
  std::string candidate;
  do candidate = safe + '-' + std::to_string(++suffix);
  while (!taken_.insert(asciiLowerCased(candidate)).second);
  return candidate;
}

std::filesystem::path PictureFolders::folderFor(std::string_view fileName) { return folder_ / names_.take(fileName); }

std::filesystem::path PictureFileNames::pictureFor(std::optional<std::string_view> mapName) {
  return folder_ / (names_.take(mapName.value_or("unnamed")) + ".svg");
}

}  // namespace veldrun::picture

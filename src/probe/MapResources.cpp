// Checking a map's names.
#include "probe/MapResources.h"

#include <algorithm>

#include "probe/RecordText.h"

namespace veldrun::probe {

namespace {

std::vector<std::pair<std::string, std::uint64_t>> sortedByName(
    std::vector<std::pair<std::string, std::uint64_t>> names) {
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Changes the caller's compat as well as returning the names, so the level object must be written
// after this call, as writeLevels does.
MapResources checkMapResources(const maps::TextureUses& uses, const ResourceCheck& check, const std::string& mapName,
                               maps::Compat& compat) {
  // The higher of the two levels picks the rules: a Vanilla map in a file that needs ZDoom is
  // checked by ZDoom's. They are fixed here, before the level may be raised below.
  const DefinedResources defined(*check.iwad, *check.file, resourceRulesFor(std::max(compat.level, check.fileLevel)));
  MapResources resources;
  std::vector<std::string> needed;
  for (const auto& [name, count] : uses.walls) {
    if (defined.wallDefined(name)) continue;
    if (defined.onlyTexturesLumpDefines(name)) {
      needed.push_back("TEXTURES texture " + lumpNameUtf8(packedNameText(name)) + " in " + mapName);
      continue;
    }
    resources.missingTextures.emplace_back(lumpNameUtf8(packedNameText(name)), count);
  }
  for (const auto& [name, count] : uses.flats)
    if (!defined.flatDefined(name)) resources.missingFlats.emplace_back(lumpNameUtf8(packedNameText(name)), count);
  if (!needed.empty()) {
    compat.level = CompatLevel::Zdoom;
    // One string per kind seen: the first texture by name tells it.
    compat.evidence.push_back(*std::min_element(needed.begin(), needed.end()));
  }
  // Sorted once the names are text: pairs compare by name first, then by count.
  resources.missingTextures = sortedByName(std::move(resources.missingTextures));
  resources.missingFlats = sortedByName(std::move(resources.missingFlats));
  return resources;
}

}  // namespace veldrun::probe

// The companion files of a WAD on disk: STEM.deh, STEM.bex and STEM.txt beside STEM.wad, in
// any letter case, as releases ship a patch and a text file beside their WAD.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::probe {

struct ProbeFiles;

// The extensions of a companion, in the order they are read: the patches, then the text.
inline constexpr std::array<std::string_view, 3> companionExtensions = {"deh", "bex", "txt"};

// Whether a file name ends in a companion's extension, in any letter case: the only names a
// folder's listing keeps for the lookup of companions.
bool hasCompanionExtension(std::string_view fileName);

struct CompanionFile {
  std::string path;    // the platform's bytes
  std::string bytes;   // its content, up to the bound of a text lump
  bool patch = false;  // .deh or .bex; else the text
};

struct CompanionSearch {
  std::vector<CompanionFile> found;   // .deh, .bex, then .txt
  std::vector<std::string> warnings;  // a companion that could not be read, or was too large
};

// Nothing for a path that does not end in .wad, or without a way to list its folder.
CompanionSearch findCompanions(const std::string& wadPath, const ProbeFiles& files);

}  // namespace veldrun::probe

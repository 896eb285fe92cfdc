// GZDoom's layout of an archive (its PostProcessArchive, FindCommonFolder and CheckEmbedded),
// over the names of the central directory.
#include "archive/ArchiveLayout.h"

#include <algorithm>
#include <array>

#include "archive/MemberPath.h"
#include "common/AsciiCase.h"

namespace veldrun::archive {

namespace {

// The lumps and folders one of which must be under the common folder for GZDoom to strip
// it: a zip of a mod's folder, not one of loose files that happen to share a folder.
constexpr std::array<std::string_view, 16> definitionPrefixes = {
    "mapinfo", "zmapinfo", "umapinfo", "gameinfo", "sndinfo",  "sndseq",  "sbarinfo", "menudef",
    "gldefs",  "animdefs", "decorate", "zscript",  "iwadinfo", "complvl", "terrain",  "maps/"};

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// macOS writes resource forks under __MACOSX/, which GZDoom skips before anything else.
bool isResourceFork(std::string_view lowerPath) {
  return startsWith(lowerPath, "__macosx/") || lowerPath.find("/__macosx/") != std::string_view::npos;
}

// The folder GZDoom strips from every sorted lower-cased name: the first name's folder, or
// its top folder when a later name lies outside the first; none when a name stands at the
// root or no definition lump is found under it.
std::string commonFolder(const std::vector<std::string_view>& sortedLowerPaths) {
  std::string_view folder, top;
  bool definitionFound = false;
  for (std::size_t i = 0; i < sortedLowerPaths.size(); ++i) {
    const std::string_view path = sortedLowerPaths[i];
    if (startsWith(path, "filter/")) return {};
    if (i == 0) {
      if (path.find('/') == std::string::npos) return {};
      folder = path.substr(0, path.rfind('/') + 1);
      top = path.substr(0, path.find('/') + 1);
    }
    if (!startsWith(path, folder)) {
      folder = top;
      if (!startsWith(path, folder)) return {};
    }
    if (definitionFound) continue;  // every later name is still checked against the folder
    const std::string_view underFolder = path.substr(folder.size());
    for (const std::string_view prefix : definitionPrefixes)
      if (startsWith(underFolder, prefix) || endsWith(path, prefix)) definitionFound = true;
  }
  return definitionFound ? std::string(folder) : std::string();
}

bool hasExtension(std::string_view lowerPath, std::string_view extension) {
  const MemberPath split = splitMemberPath(lowerPath);
  return !split.stem.empty() && split.extension == extension;
}

MemberRole roleOf(std::string_view lowerPath, const LayoutRules& rules) {
  const MemberPath split = splitMemberPath(lowerPath);
  const bool atRoot = lowerPath.find('/') == std::string_view::npos;
  // GZDoom embeds a name whose first ".wad" ends it.
  const std::size_t wad = lowerPath.find(".wad");
  if (wad != std::string_view::npos && wad + 4 == lowerPath.size() && !split.stem.empty()) {
    if (atRoot) return MemberRole::EmbeddedWad;
    if (equalsIgnoringAsciiCase(lowerPath.substr(0, lowerPath.rfind('/')), rules.archiveStem))
      return MemberRole::EmbeddedWad;
    if (split.folder == "maps") return MemberRole::MapWad;
    return MemberRole::NotLoaded;
  }
  if (!namesArchive(lowerPath)) return MemberRole::Ordinary;
  const bool wrappable = hasExtension(lowerPath, "pk3") || hasExtension(lowerPath, "ipk3") ||
                         hasExtension(lowerPath, "pke") || hasExtension(lowerPath, "zip");
  return rules.releaseZip && atRoot && wrappable ? MemberRole::Wrapped : MemberRole::NotLoaded;
}

}  // namespace

bool namesArchive(std::string_view path) {
  const std::string lower = asciiLowerCased(path);
  for (const std::string_view extension : {"wad", "pk3", "ipk3", "pke", "pk7", "zip", "7z"})
    if (hasExtension(lower, extension)) return true;
  return false;
}

std::string mapNameOfStem(std::string_view stem) { return asciiUpperCased(stem); }

ArchiveLayout layOutArchive(const std::vector<ZipMember>& members, const LayoutRules& rules) {
  struct Named {
    std::size_t index;
    std::string path, lower;
  };
  std::vector<Named> named;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].isFolder()) continue;
    std::string path = members[i].name;
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string lower = asciiLowerCased(path);
    if (isResourceFork(lower)) continue;
    named.push_back({i, std::move(path), std::move(lower)});
  }
  std::stable_sort(named.begin(), named.end(), [](const Named& a, const Named& b) { return a.lower < b.lower; });
  std::vector<std::string_view> lowers;
  lowers.reserve(named.size());
  for (const Named& member : named) lowers.emplace_back(member.lower);

  ArchiveLayout layout;
  layout.strippedFolder = commonFolder(lowers);
  const std::size_t cut = layout.strippedFolder.size();
  std::vector<LaidOutMember> own, embedded;
  for (const Named& member : named) {
    LaidOutMember laid{member.index, member.path.substr(cut),
                       roleOf(std::string_view(member.lower).substr(cut), rules)};
    auto& list = laid.role == MemberRole::EmbeddedWad || laid.role == MemberRole::Wrapped ? embedded : own;
    list.push_back(std::move(laid));
  }
  layout.loadOrder = std::move(own);
  layout.loadOrder.insert(layout.loadOrder.end(), std::make_move_iterator(embedded.begin()),
                          std::make_move_iterator(embedded.end()));
  if (cut > 0) layout.strippedFolder = named.front().path.substr(0, cut);
  return layout;
}

}  // namespace veldrun::archive

// The namespace counter.
#include "mods/Namespaces.h"

#include <string>

#include "mods/LumpText.h"

namespace veldrun::mods {

namespace {

// Per namespace, in the order of NamespaceCounts: the marker prefixes and the PK3 folder.
struct NamespaceNames {
  // An empty doubledPrefix means that the namespace has no doubled marker.
  std::string_view prefix, doubledPrefix, folder;
};
constexpr std::array<NamespaceNames, 5> namespaceNames = {{
    {"S", "SS", "sprites"},
    {"F", "FF", "flats"},
    {"P", "PP", "patches"},
    {"TX", "", "textures"},
    {"HI", "", "hires"},
}};

bool isMarkerOf(std::string_view name, const NamespaceNames& names, std::string_view suffix) {
  const auto matches = [&](std::string_view prefix) {
    // The exact length keeps P1_START from passing as P_START, and the test for an empty prefix
    // keeps a bare _START from matching TX or HI.
    return !prefix.empty() && name.size() == prefix.size() + suffix.size() && startsWithIgnoringCase(name, prefix) &&
           endsWithIgnoringCase(name, suffix);
  };
  return matches(names.prefix) || matches(names.doubledPrefix);
}

}  // namespace

std::uint64_t& NamespaceCounter::count(std::size_t kind) {
  // The cases must keep the order of namespaceNames, since one index serves that table, open_ and
  // this switch.
  switch (kind) {
    case 0: return counts_.sprites;
    case 1: return counts_.flats;
    case 2: return counts_.patches;
    case 3: return counts_.textures;
    default: return counts_.hires;
  }
}

void NamespaceCounter::addLump(std::string_view name) {
  // Asked of every lump of a directory: a name that is no marker only counts.
  const bool start = endsWithIgnoringCase(name, "_START");
  if (!start && !endsWithIgnoringCase(name, "_END")) {
    addUnmarkedLump();
    return;
  }
  // A nested marker such as P1_START matches no entry, so an open P_START stays open around it.
  // Each flag is a plain on or off without depth: SS_END closes what S_START opened.
  for (std::size_t kind = 0; kind < kinds; ++kind)
    if (isMarkerOf(name, namespaceNames[kind], start ? "_START" : "_END")) open_[kind] = start;
}

void NamespaceCounter::addArchiveMember(std::string_view path) {
  const std::size_t slash = path.find('/');
  // A path without a slash is a root member. Only the first folder counts, so sprites/imp/a.png is
  // a sprite.
  if (slash == std::string_view::npos || path.back() == '/') return;
  const std::string_view folder = path.substr(0, slash);
  for (std::size_t kind = 0; kind < kinds; ++kind)
    if (equalsIgnoringAsciiCase(folder, namespaceNames[kind].folder)) ++count(kind);
}

}  // namespace veldrun::mods

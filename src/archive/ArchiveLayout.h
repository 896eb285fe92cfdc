// How a port lays out a zip archive's members before it loads them, by their names alone:
// GZDoom's order (members sorted by their lower-cased full names), its stripping of a
// common top folder, the WADs it embeds, and the members it never loads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "archive/ZipArchive.h"

namespace veldrun::archive {

enum class MemberRole {
  Ordinary,     // a lump of the archive, by its path
  MapWad,       // a .wad directly under maps/: one map, named by its stem
  EmbeddedWad,  // a .wad at the root or in the folder named as the archive's stem: loaded whole
  Wrapped,      // a .pk3, .ipk3, .pke or .zip at the root of a release zip: read as an archive
  NotLoaded,    // an archive the ports do not load from where it is (see notLoadedWhy)
};

struct LaidOutMember {
  std::size_t index = 0;  // in the central directory
  std::string path;       // the name with the common folder stripped and '\' as '/'
  MemberRole role = MemberRole::Ordinary;
};

struct ArchiveLayout {
  std::string strippedFolder;  // "mymod/" when it was stripped, else empty
  // Every member but folders and macOS resource forks, in load order: the archive's own
  // members sorted by path (without regard to ASCII case), then the embedded WADs and
  // wrapped archives in the same order, so that a later one's lumps win.
  std::vector<LaidOutMember> loadOrder;
};

struct LayoutRules {
  std::string_view archiveStem;  // the archive's own file stem ("mymod" for mymod.pk3)
  bool releaseZip = false;       // a .zip file: its root archives are wrapped
};

ArchiveLayout layOutArchive(const std::vector<ZipMember>& members, const LayoutRules& rules);

// Whether a member's name ends in an extension of the archives the ports load or that
// releases wrap: .wad, .pk3, .ipk3, .pke, .pk7, .zip, .7z.
bool namesArchive(std::string_view path);
// A file stem's map name as the ports look maps up: upper-cased.
std::string mapNameOfStem(std::string_view stem);

}  // namespace veldrun::archive

// A member's path as the ports look members up: folder, file stem and extension, compared
// without regard to ASCII letter case (common/AsciiCase.h).
#pragma once

#include <string_view>

namespace veldrun::archive {

// "maps/MAP01.wad" is folder "maps", stem "MAP01", extension "wad"; "UMAPINFO" at the root
// has an empty folder and extension. Both '/' and '\' separate folders, as some Windows
// zip writers store the latter. A name ending in a separator (a folder entry) has an empty
// stem. A leading dot belongs to the stem (".wad" has no extension).
struct MemberPath {
  std::string_view folder;     // everything before the last separator, without it
  std::string_view topFolder;  // the first component when there is a folder, else empty
  std::string_view stem;
  std::string_view extension;  // after the stem's last dot, without the dot
};

MemberPath splitMemberPath(std::string_view name);

// A map of the archive: a .wad directly under maps/ (not in a subfolder of it).
bool isMapWad(std::string_view memberName);

// A member at the archive's root named `stem` with any extension or none, in any letter
// case: isRootMember("ZMapInfo.txt", "zmapinfo").
bool isRootMember(std::string_view memberName, std::string_view stem);

}  // namespace veldrun::archive

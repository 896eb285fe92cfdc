// Splitting and comparing member paths.
#include "archive/MemberPath.h"

#include "common/AsciiCase.h"

namespace veldrun::archive {

// The returned views point into name's own characters, so that text must outlive the result.
MemberPath splitMemberPath(std::string_view name) {
  MemberPath path;
  const std::size_t lastSeparator = name.find_last_of("/\\");
  std::string_view file = name;
  if (lastSeparator != std::string_view::npos) {
    path.folder = name.substr(0, lastSeparator);
    // A separator is known to exist here, so the search cannot fail: "a/b/c.wad" gives folder
    // "a/b" and topFolder "a".
    path.topFolder = name.substr(0, name.find_first_of("/\\"));
    file = name.substr(lastSeparator + 1);
  }
  const std::size_t dot = file.rfind('.');
  // Only the last dot splits: "a.b.txt" has stem "a.b", and "name." has stem "name" with an empty
  // extension.
  if (dot == std::string_view::npos || dot == 0) {
    path.stem = file;
  } else {
    path.stem = file.substr(0, dot);
    path.extension = file.substr(dot + 1);
  }
  return path;
}

bool isMapWad(std::string_view memberName) {
  const MemberPath path = splitMemberPath(memberName);
  return equalsIgnoringAsciiCase(path.folder, "maps") && equalsIgnoringAsciiCase(path.extension, "wad") &&
         !path.stem.empty();
}

bool isRootMember(std::string_view memberName, std::string_view stem) {
  // Only the last extension is dropped before comparing, so "zmapinfo.txt.bak" does not match
  // "zmapinfo".
  return memberName.find_first_of("/\\") == std::string_view::npos &&
         equalsIgnoringAsciiCase(splitMemberPath(memberName).stem, stem);
}

}  // namespace veldrun::archive

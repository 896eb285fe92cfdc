// Splitting and comparing member paths.
#include "archive/MemberPath.h"

namespace veldrun::archive {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

MemberPath splitMemberPath(std::string_view name) {
  MemberPath path;
  const std::size_t lastSeparator = name.find_last_of("/\\");
  std::string_view file = name;
  if (lastSeparator != std::string_view::npos) {
    path.folder = name.substr(0, lastSeparator);
    path.topFolder = name.substr(0, name.find_first_of("/\\"));
    file = name.substr(lastSeparator + 1);
  }
  const std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    path.stem = file;
  } else {
    path.stem = file.substr(0, dot);
    path.extension = file.substr(dot + 1);
  }
  return path;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

bool isMapWad(std::string_view memberName) {
  const MemberPath path = splitMemberPath(memberName);
  return equalsIgnoringCase(path.folder, "maps") && equalsIgnoringCase(path.extension, "wad") && !path.stem.empty();
}

bool isRootMember(std::string_view memberName, std::string_view stem) {
  const MemberPath path = splitMemberPath(memberName);
  return path.folder.empty() && memberName.find_first_of("/\\") == std::string_view::npos &&
         equalsIgnoringCase(path.stem, stem);
}

}  // namespace veldrun::archive

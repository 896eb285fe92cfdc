// Paths and folder listings on Windows.
#include <windows.h>

#include "platform/Folders.h"
#include "platform/windows/SystemReason.h"
#include "platform/windows/WideText.h"

namespace veldrun::platform {

namespace {

// Looks up what a path is and what a folder holds, and joins path parts. pathStatus and listFolder
// read attributes without opening the file itself, and listFolder builds its search pattern with
// joinPath. A junction is a Folder to pathStatus but Other in a listing.
bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

PathStatus pathStatus(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // Any failure, not only a missing path, ends in the default status with no reason kept.
  if (!::GetFileAttributesExW(windows::toWide(path).c_str(), GetFileExInfoStandard, &data)) return {};
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {PathKind::Folder, 0, {}};
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return {PathKind::Other, 0, "not a regular file"};
  // Widened before the shift, since shifting 32 bits by 32 is undefined: high 1 and low 5 give
  // 4294967301.
  return {PathKind::File, (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow, {}};
}

std::optional<std::vector<FolderEntry>> listFolder(const std::string& path, std::string* reason,
                                                   bool (*keepName)(std::string_view name)) {
  WIN32_FIND_DATAW found;
  const std::string pattern = joinPath(path.empty() ? "." : path, "*");
  const HANDLE search = ::FindFirstFileW(windows::toWide(pattern).c_str(), &found);
  // nullopt means the search failed; a folder holding only "." and ".." gives an empty list.
  if (search == INVALID_HANDLE_VALUE) {
    if (reason) *reason = windows::systemReason(::GetLastError());
    return std::nullopt;
  }
  std::vector<FolderEntry> entries;
  do {
    const std::string name = windows::fromWide(found.cFileName);
    // In a do-while, continue still runs FindNextFileW, so a skipped name cannot stall the loop.
    if (name == "." || name == ".." || (keepName && !keepName(name))) continue;
    const DWORD attributes = found.dwFileAttributes;
    PathKind kind = PathKind::File;
    // A reparse point that is a folder (a junction or a link) is not followed.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? PathKind::Other : PathKind::Folder;
    else if (attributes & FILE_ATTRIBUTE_DEVICE)
      kind = PathKind::Other;
    entries.push_back({name, kind});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return entries;
}

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // "C:" and "a" give "C:a", still relative to the drive's current folder; a backslash would make
  // it the root.
  if (!path.empty() && !isSeparator(path.back()) && path.back() != ':') path += '\\';
  return path.append(name);
}

}  // namespace veldrun::platform

// Paths and folder listings on POSIX systems.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/Folders.h"
#include "platform/posix/SystemReason.h"

namespace veldrun::platform {

namespace {

// A symbolic link's mode would come out as Other, so callers pass a mode from stat, which has
// followed links, or rule a link out first.
PathKind kindOf(mode_t mode) {
  if (S_ISREG(mode)) return PathKind::File;
  if (S_ISDIR(mode)) return PathKind::Folder;
  return PathKind::Other;
}

// The kind of a folder entry without following a link to a folder.
PathKind entryKind(const std::string& path, unsigned char type) {
  if (type == DT_REG) return PathKind::File;
  if (type == DT_DIR) return PathKind::Folder;
  struct stat status {};
  // Some file systems give no type in the listing and report DT_UNKNOWN, so only that and a link
  // cost a further system call; a FIFO or socket is settled here.
  if (type != DT_LNK && type != DT_UNKNOWN) return PathKind::Other;
  if (::lstat(path.c_str(), &status) != 0) return PathKind::Other;
  if (!S_ISLNK(status.st_mode)) return kindOf(status.st_mode);
  // A link that leads nowhere is still an entry the user put there.
  if (::stat(path.c_str(), &status) != 0) return PathKind::Missing;
  // A link to a folder becomes Other, so a caller that descends only into Folder entries does not
  // leave the tree through it.
  return S_ISREG(status.st_mode) ? PathKind::File : PathKind::Other;
}

}  // namespace

// Follows links, unlike entryKind: a link to a folder is a Folder here. Every stat failure gives
// the same default PathStatus.
PathStatus pathStatus(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  const PathKind kind = kindOf(status.st_mode);
  return {kind, kind == PathKind::File ? static_cast<std::uint64_t>(status.st_size) : 0, {}};
}

// Entries keep the order of readdir, unsorted. An empty folder gives an empty list, an unreadable
// one nullopt; reason, which may be null, is written only then.
std::optional<std::vector<FolderEntry>> listFolder(const std::string& path, std::string* reason,
                                                   bool (*keepName)(std::string_view name)) {
  DIR* listing = ::opendir(path.empty() ? "." : path.c_str());
  if (listing == nullptr) {
    if (reason) *reason = systemReason(errno);
    return std::nullopt;
  }
  std::vector<FolderEntry> entries;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == ".." || (keepName && !keepName(name))) continue;
    // The name is copied because the next readdir may overwrite the entry it views.
    entries.push_back({std::string(name), entryKind(joinPath(path, name), entry->d_type)});
  }
  ::closedir(listing);
  return entries;
}

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder adds no slash: "" and "a" give "a", "/" and "a" give "/a".
  if (!path.empty() && path.back() != '/') path += '/';
  return path.append(name);
}

}  // namespace veldrun::platform

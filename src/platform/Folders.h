// What is at a path, the entries of a folder and joining a folder with a name, in the
// platform's own bytes, for the programs that walk folders.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace veldrun::platform {

// Unreachable: something stands at the path but cannot be opened or looked at (no
// permission, a loop of symbolic links, an I/O error).
enum class PathKind { Missing, File, Folder, Other, Unreachable };

struct PathStatus {
  PathKind kind = PathKind::Missing;
  std::uint64_t size = 0;  // files only
  std::string reason;      // the system's reason, in lower case, where an open failed or it is no file
};

// What a path names, following symbolic links.
PathStatus pathStatus(const std::string& path);

// A path opened for reading, with what it names told by the open file itself: a file to
// probe costs one lookup of its path, not one to tell what it is and one to open it. When
// it cannot be opened, no file and the path's status. The open never waits: a FIFO or a
// device is opened without blocking and told as Other, never read.
struct OpenedPath {
  std::unique_ptr<ReadableFile> file;
  PathStatus status;
};
OpenedPath openWithStatus(const std::string& path);

struct FolderEntry {
  std::string name;
  // A symbolic link to a file is a File; a link to a folder is Other, so a walk never
  // follows it into another part of the tree; a link that leads nowhere (dangling, or a
  // loop) is Missing, so a walk can still report it.
  PathKind kind = PathKind::Other;
};

// The entries of a folder, "." and ".." aside, in the order the system gives them;
// nothing when the folder cannot be read, and the system's reason in reason when it is given.
// With keepName, only the entries whose names it keeps are looked at and held: a folder of
// 100,000 WADs is listed for the few names a caller wants without holding the rest.
std::optional<std::vector<FolderEntry>> listFolder(const std::string& path, std::string* reason = nullptr,
                                                   bool (*keepName)(std::string_view name) = nullptr);

// The path of a name in a folder: one separator between them, none added after one.
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace veldrun::platform

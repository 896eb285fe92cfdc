// The in-memory file system of the in-process tests.
#include "support/MemoryFiles.h"

#include "platform/MemoryFile.h"
#include "platform/Platform.h"

namespace veldrun::test {

// Serves file searches and opens from a map of paths to bytes. Both callbacks work on the live
// MemoryFiles object, which must therefore outlive the FileSystem it hands out.
std::unique_ptr<platform::ReadableFile> memoryFile(std::string bytes) {
  return std::make_unique<platform::MemoryFile>(std::move(bytes));
}

FileSystem MemoryFiles::fileSystem() {
  FileSystem files;
  files.findMatchingFiles = [this](const std::string& pattern) {
    const std::string directory = platform::folderPart(pattern);
    std::vector<std::string> names;
    for (const auto& [path, bytes] : files_) {
      if (path.rfind(directory, 0) != 0) continue;
      const std::string name = path.substr(directory.size());
      // With directory "wads/", the path "wads/old/b.wad" leaves "old/b.wad", whose slash keeps
      // files of subfolders out.
      if (name.find('/') == std::string::npos && platform::matchesWildcard(pattern.substr(directory.size()), name))
        names.push_back(name);
    }
    return names;
  };
  files.open = [this](const std::string& path) -> std::unique_ptr<platform::ReadableFile> {
    // Recorded before the lookup, so failed opens are listed too.
    opened_.push_back(path);
    const auto found = files_.find(path);
    if (found == files_.end()) return nullptr;
    return memoryFile(found->second);
  };
  return files;
}

}  // namespace veldrun::test

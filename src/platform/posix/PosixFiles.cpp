// Files and directory search on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/Platform.h"

namespace veldrun::platform {

namespace {

class PosixFile final : public ReadableFile {
 public:
  explicit PosixFile(int descriptor) : descriptor_(descriptor) {}
  ~PosixFile() override { ::close(descriptor_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override {
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t total = 0;
    while (total < size && position <= static_cast<std::uint64_t>(INT64_MAX)) {
      const ssize_t got = ::pread(descriptor_, out + total, size - total, static_cast<off_t>(position));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      total += static_cast<std::size_t>(got);
      position += static_cast<std::uint64_t>(got);
    }
    return total;
  }

 private:
  int descriptor_;
};

}  // namespace

std::unique_ptr<ReadableFile> openForReading(const std::string& path) {
  int descriptor = -1;
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return nullptr;
  return std::make_unique<PosixFile>(descriptor);
}

std::string directoryPart(std::string_view pattern) {
  const std::size_t slash = pattern.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(pattern.substr(0, slash + 1));
}

std::vector<std::string> findMatchingFiles(const std::string& pattern) {
  const std::string directory = directoryPart(pattern);
  const std::string_view namePattern = std::string_view(pattern).substr(directory.size());
  std::vector<std::string> names;
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name.empty() || name.front() == '.' || !matchesWildcard(namePattern, name)) continue;
    struct stat status {};
    if (::stat((directory + std::string(name)).c_str(), &status) == 0 && S_ISREG(status.st_mode))
      names.emplace_back(name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace veldrun::platform

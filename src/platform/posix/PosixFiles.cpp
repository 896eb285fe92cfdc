// Files and folder search on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <optional>

#include "common/AsciiCase.h"
#include "platform/Folders.h"
#include "platform/Platform.h"
#include "platform/posix/SystemReason.h"

namespace veldrun::platform {

namespace {

class PosixFile final : public ReadableFile {
 public:
  explicit PosixFile(int descriptor) : descriptor_(descriptor) {}
  ~PosixFile() override { ::close(descriptor_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  int descriptor() const { return descriptor_; }
  // The size fstat gave for a regular file: its reads end there without asking the kernel
  // past the end, which a read that comes back short would otherwise do once more.
  void setKnownSize(std::uint64_t size) { knownSize_ = size; }
  std::optional<std::uint64_t> knownSize() const override { return knownSize_; }
  std::string readFailure() const override {
    const int error = readError_.load();
    if (error == 0) return {};
    return error == shrunk ? "the file became shorter while it was read" : systemReason(error);
  }

  std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override {
    if (knownSize_) {
      if (position >= *knownSize_) return 0;
      size = static_cast<std::size_t>(std::min<std::uint64_t>(size, *knownSize_ - position));
    }
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t total = 0;
    while (total < size && position <= static_cast<std::uint64_t>(INT64_MAX)) {
      const ssize_t got = ::pread(descriptor_, out + total, size - total, static_cast<off_t>(position));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) readError_.store(errno);
      if (got == 0 && knownSize_) readError_.store(shrunk);
      if (got <= 0) break;
      total += static_cast<std::size_t>(got);
      position += static_cast<std::uint64_t>(got);
    }
    return total;
  }

 private:
  int descriptor_;
  std::optional<std::uint64_t> knownSize_;
  // The last failed read's errno, or shrunk; the maps of a file may be read by several threads.
  static constexpr int shrunk = -1;
  std::atomic<int> readError_ = 0;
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

OpenedPath openWithStatus(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
  int descriptor = -1;
  do {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return {nullptr, {PathKind::Missing, 0, systemReason(error)}};
    return {nullptr, {PathKind::Unreachable, 0, systemReason(error)}};
  }
  auto file = std::make_unique<PosixFile>(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return {nullptr, {PathKind::Unreachable, 0, systemReason(errno)}};
  if (S_ISREG(status.st_mode)) {
    const auto size = static_cast<std::uint64_t>(status.st_size);
    file->setKnownSize(size);
    return {std::move(file), {PathKind::File, size, {}}};
  }
  if (S_ISDIR(status.st_mode)) return {std::move(file), {PathKind::Folder, 0, {}}};
  return {nullptr, {PathKind::Other, 0, "not a regular file"}};
}

std::string folderPart(std::string_view pattern) {
  const std::size_t slash = pattern.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(pattern.substr(0, slash + 1));
}

namespace {

bool isVisible(std::string_view name) { return !name.empty() && name.front() != '.'; }

bool isRegularFile(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool hasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

// Calls visit with every visible name of a folder; false when it cannot be read.
template <typename Visit>
bool forEachVisibleName(const std::string& folder, Visit visit) {
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return false;
  while (const dirent* entry = ::readdir(listing))
    if (isVisible(entry->d_name)) visit(std::string_view(entry->d_name));
  ::closedir(listing);
  return true;
}

}  // namespace

std::vector<std::string> findMatchingFiles(const std::string& pattern) {
  const std::string folder = folderPart(pattern);
  const std::string_view namePattern = std::string_view(pattern).substr(folder.size());
  std::vector<std::string> names;
  forEachVisibleName(folder, [&](std::string_view name) {
    if (matchesWildcard(namePattern, name) && isRegularFile(folder + std::string(name))) names.emplace_back(name);
  });
  std::sort(names.begin(), names.end());
  return names;
}

// A folder's visible names in byte order, and the same names by their ASCII-folded
// form, so that a pattern without wildcards is looked up rather than compared with all.
struct FolderListing {
  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::size_t>> byFoldedName;
};

struct FolderSearch::Listings {
  std::map<std::string, std::optional<FolderListing>> kept;  // by folder part; empty: seen once
};

FolderSearch::FolderSearch() : listings_(std::make_unique<Listings>()) {}
FolderSearch::~FolderSearch() = default;

std::vector<std::string> FolderSearch::findMatchingFiles(const std::string& pattern) {
  const std::string folder = folderPart(pattern);
  const auto seen = listings_->kept.find(folder);
  if (seen == listings_->kept.end()) {
    // Most runs search a folder once: that search keeps nothing.
    listings_->kept.emplace(folder, std::nullopt);
    return platform::findMatchingFiles(pattern);
  }
  if (!seen->second) {
    FolderListing listing;
    if (!forEachVisibleName(folder, [&](std::string_view name) { listing.names.emplace_back(name); })) return {};
    std::sort(listing.names.begin(), listing.names.end());
    for (std::size_t i = 0; i < listing.names.size(); ++i)
      listing.byFoldedName.emplace_back(asciiUpperCased(listing.names[i]), i);
    std::sort(listing.byFoldedName.begin(), listing.byFoldedName.end());
    seen->second = std::move(listing);
  }
  const FolderListing& listing = *seen->second;
  const std::string_view namePattern = std::string_view(pattern).substr(folder.size());
  std::vector<std::size_t> candidates;
  if (hasWildcards(namePattern)) {
    for (std::size_t i = 0; i < listing.names.size(); ++i)
      if (matchesWildcard(namePattern, listing.names[i])) candidates.push_back(i);
  } else {
    const std::string key = asciiUpperCased(namePattern);
    auto at =
        std::lower_bound(listing.byFoldedName.begin(), listing.byFoldedName.end(), std::make_pair(key, std::size_t{0}));
    for (; at != listing.byFoldedName.end() && at->first == key; ++at) candidates.push_back(at->second);
    std::sort(candidates.begin(), candidates.end());
  }
  std::vector<std::string> names;
  for (const std::size_t i : candidates)
    if (isRegularFile(folder + listing.names[i])) names.push_back(listing.names[i]);
  return names;
}

}  // namespace veldrun::platform

// Files and folder search on Windows.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <optional>

#include "platform/Folders.h"
#include "platform/Platform.h"
#include "platform/windows/SystemReason.h"
#include "platform/windows/WideText.h"

namespace veldrun::platform {

namespace {

// Entries that a search with the DOS attribute mask 0 never yields.
constexpr DWORD neverMatched =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;

// ReadFile takes a 32-bit count; a read larger than this goes in several steps.
constexpr std::size_t largestRead = 1u << 30;

class WindowsFile final : public ReadableFile {
 public:
  explicit WindowsFile(HANDLE handle) : handle_(handle) {}
  ~WindowsFile() override { ::CloseHandle(handle_); }
  WindowsFile(const WindowsFile&) = delete;
  WindowsFile& operator=(const WindowsFile&) = delete;

  HANDLE handle() const { return handle_; }
  // The size GetFileSizeEx gave for a disk file: its reads end there without asking past
  // the end, which a read that comes back short would otherwise do once more.
  void setKnownSize(std::uint64_t size) { knownSize_ = size; }
  std::optional<std::uint64_t> knownSize() const override { return knownSize_; }
  std::string readFailure() const override {
    const DWORD error = readError_.load();
    return error == 0 ? std::string() : windows::systemReason(error);
  }

  std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override {
    if (knownSize_) {
      if (position >= *knownSize_) return 0;
      size = static_cast<std::size_t>(std::min<std::uint64_t>(size, *knownSize_ - position));
    }
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t total = 0;
    while (total < size && position <= static_cast<std::uint64_t>(INT64_MAX)) {
      // The position goes with each read, so no file pointer is kept between reads.
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      DWORD got = 0;
      const auto wanted = static_cast<DWORD>(std::min(size - total, largestRead));
      if (!::ReadFile(handle_, out + total, wanted, &got, &at)) {
        if (const DWORD error = ::GetLastError(); error != ERROR_HANDLE_EOF) readError_.store(error);
        break;
      }
      if (got == 0) break;
      total += got;
      position += got;
    }
    return total;
  }

 private:
  HANDLE handle_;
  std::optional<std::uint64_t> knownSize_;
  std::atomic<DWORD> readError_ = 0;  // of the last failed read; the maps may be read by several threads
};

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::unique_ptr<ReadableFile> openForReading(const std::string& path) {
  const HANDLE handle =
      ::CreateFileW(windows::toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<WindowsFile>(handle);
}

OpenedPath openWithStatus(const std::string& path) {
  std::unique_ptr<ReadableFile> file = openForReading(path);
  if (!file) {
    const DWORD error = ::GetLastError();
    PathStatus status = pathStatus(path);  // a folder is not opened without backup semantics
    if (status.kind == PathKind::Missing || status.kind == PathKind::Folder) return {nullptr, status};
    return {nullptr, {PathKind::Unreachable, 0, windows::systemReason(error)}};
  }
  const HANDLE handle = static_cast<WindowsFile&>(*file).handle();
  // A pipe or a device is never read: a read of one may wait for ever.
  if (::GetFileType(handle) != FILE_TYPE_DISK) return {nullptr, {PathKind::Other, 0, "not a regular file"}};
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(handle, &size))
    return {nullptr, {PathKind::Unreachable, 0, windows::systemReason(::GetLastError())}};
  static_cast<WindowsFile&>(*file).setKnownSize(static_cast<std::uint64_t>(size.QuadPart));
  return {std::move(file), {PathKind::File, static_cast<std::uint64_t>(size.QuadPart), {}}};
}

// A drive letter and colon, then everything up to and including the last "\" or "/":
// Windows takes both as separators, so the file is opened in the folder it was found in.
std::string folderPart(std::string_view pattern) {
  const std::size_t drive = (pattern.size() >= 2 && isAsciiLetter(pattern[0]) && pattern[1] == ':') ? 2 : 0;
  const std::size_t separator = pattern.find_last_of("\\/");
  const std::size_t end = separator == std::string_view::npos ? drive : separator + 1;
  return std::string(pattern.substr(0, end));
}

std::vector<std::string> findMatchingFiles(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(windows::toWide(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & neverMatched) == 0) names.push_back(windows::fromWide(found.cFileName));
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

// The search asks the file system afresh for every pattern: on Windows the program expands
// its patterns itself, so a run rarely has more than a few.
struct FolderSearch::Listings {};

FolderSearch::FolderSearch() = default;
FolderSearch::~FolderSearch() = default;

std::vector<std::string> FolderSearch::findMatchingFiles(const std::string& pattern) {
  return platform::findMatchingFiles(pattern);
}

}  // namespace veldrun::platform

// The files a run writes besides its standard output, on Windows: a folder that is no reparse
// point, held open so that it cannot be renamed or removed (and a junction put in its place)
// while the run writes into it; files made with CREATE_NEW and moved over their final name.
#include <windows.h>

#include <filesystem>

#include "platform/Folders.h"
#include "platform/OutputFolders.h"
#include "platform/TemporaryNames.h"
#include "platform/windows/SystemReason.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsWrites.h"

namespace veldrun::platform {

namespace {

struct FolderHandle {
  FolderHandle(HANDLE handle, std::string path) : handle(handle), path(std::move(path)) {}
  ~FolderHandle() { ::CloseHandle(handle); }
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  const HANDLE handle;
  const std::string path;
};

class WindowsNewFile final : public NewFile {
 public:
  // unfinished: its number among the unfinished files, listed before it was made.
  WindowsNewFile(std::shared_ptr<const FolderHandle> folder, HANDLE file, std::string temporary, std::string name,
                 std::uint64_t unfinished)
      : folder_(std::move(folder)),
        file_(file),
        temporary_(std::move(temporary)),
        name_(std::move(name)),
        unfinished_(unfinished) {}
  ~WindowsNewFile() override {
    UnfinishedFiles::take(unfinished_);
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
    if (!finished_) ::DeleteFileW(windows::toWide(joinPath(folder_->path, temporary_)).c_str());
  }
  WindowsNewFile(const WindowsNewFile&) = delete;
  WindowsNewFile& operator=(const WindowsNewFile&) = delete;

  void write(std::string_view bytes) override {
    if (!failure_) failure_ = windows::writeAll(file_, bytes);
  }

  std::optional<std::string> finish() override {
    if (failure_) return failure_->reason;
    const BOOL closed = ::CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    if (!closed) return windows::systemReason(::GetLastError());
    // MoveFileEx replaces a link at the final name, not what it points to.
    const std::wstring from = windows::toWide(joinPath(folder_->path, temporary_));
    const std::wstring to = windows::toWide(joinPath(folder_->path, name_));
    if (!::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
      return windows::systemReason(::GetLastError());
    finished_ = true;
    return std::nullopt;
  }

 private:
  std::shared_ptr<const FolderHandle> folder_;
  HANDLE file_;
  std::string temporary_, name_;
  std::optional<OutputFailure> failure_;
  bool finished_ = false;
  std::uint64_t unfinished_;
};

class WindowsOutputFolder final : public OutputFolder {
 public:
  explicit WindowsOutputFolder(std::shared_ptr<const FolderHandle> folder) : folder_(std::move(folder)) {}

  Created create(const std::string& name) override {
    // A name taken (by a link, say) is never opened: another name is tried.
    constexpr int tries = 16;
    DWORD code = ERROR_FILE_EXISTS;
    for (int i = 0; i < tries && code == ERROR_FILE_EXISTS; ++i) {
      std::string temporary = temporaryName(name);
      const std::wstring path = windows::toWide(joinPath(folder_->path, temporary));
      // Listed before it is made: a run that ends meanwhile removes it (once the exit closes
      // it: it is shared for deletion only), or makes none.
      const std::uint64_t unfinished = UnfinishedFiles::add([path] { ::DeleteFileW(path.c_str()); });
      const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (file != INVALID_HANDLE_VALUE)
        return {std::make_unique<WindowsNewFile>(folder_, file, std::move(temporary), name, unfinished), {}};
      code = ::GetLastError();
      UnfinishedFiles::take(unfinished);
      if (code == ERROR_ALREADY_EXISTS) code = ERROR_FILE_EXISTS;
    }
    return {nullptr, windows::systemReason(code)};
  }

 private:
  std::shared_ptr<const FolderHandle> folder_;
};

}  // namespace

void removeUnfinishedFiles() { UnfinishedFiles::removeAll(); }

OpenedFolder openOutputFolder(const std::string& root, const std::string& name) {
  std::error_code made;
  std::filesystem::create_directories(std::filesystem::path(windows::toWide(root)), made);
  const std::string path = joinPath(root, name);
  const std::wstring wide = windows::toWide(path);
  if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
    return {nullptr, windows::systemReason(::GetLastError())};
  // Opened as it is, not through a reparse point, and without FILE_SHARE_DELETE: while the run
  // holds it, nobody can rename or remove it to put a junction in its place.
  const HANDLE handle =
      ::CreateFileW(wide.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {nullptr, windows::systemReason(::GetLastError())};
  auto held = std::make_shared<const FolderHandle>(handle, path);
  BY_HANDLE_FILE_INFORMATION information;
  if (!::GetFileInformationByHandle(handle, &information)) return {nullptr, windows::systemReason(::GetLastError())};
  if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
    return {nullptr, "a link or junction, which is not followed"};
  if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return {nullptr, windows::systemReason(ERROR_DIRECTORY)};
  return {std::make_shared<WindowsOutputFolder>(std::move(held)), {}};
}

}  // namespace veldrun::platform

// The files a run writes besides its standard output, on POSIX systems: a folder opened with
// O_NOFOLLOW and held by its descriptor, files made in it with O_EXCL and renamed in it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/OutputFolders.h"
#include "platform/TemporaryNames.h"
#include "platform/posix/PosixWrites.h"
#include "platform/posix/SystemReason.h"

namespace veldrun::platform {

namespace {

// A descriptor closed when its last user is gone.
struct Descriptor {
  explicit Descriptor(int number) : number(number) {}
  ~Descriptor() { ::close(number); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  const int number;
};

class PosixNewFile final : public NewFile {
 public:
  // unfinished: its number among the unfinished files, listed before it was made.
  PosixNewFile(std::shared_ptr<const Descriptor> folder, int descriptor, std::string temporary, std::string name,
               std::uint64_t unfinished)
      : folder_(std::move(folder)),
        descriptor_(descriptor),
        temporary_(std::move(temporary)),
        name_(std::move(name)),
        unfinished_(unfinished) {}
  ~PosixNewFile() override {
    UnfinishedFiles::take(unfinished_);
    if (descriptor_ >= 0) ::close(descriptor_);
    if (!finished_) ::unlinkat(folder_->number, temporary_.c_str(), 0);
  }
  PosixNewFile(const PosixNewFile&) = delete;
  PosixNewFile& operator=(const PosixNewFile&) = delete;

  void write(std::string_view bytes) override {
    if (!failure_) failure_ = posix::writeAll(descriptor_, bytes);
  }

  std::optional<std::string> finish() override {
    if (failure_) return failure_->reason;
    const int closed = ::close(descriptor_);
    descriptor_ = -1;
    if (closed != 0 && errno != EINTR) return systemReason(errno);
    // The old file goes first: ext4 writes a new file to the disk at once when a rename
    // replaces another, which costs more than its drawing. What takes the name meanwhile is
    // replaced itself, whatever it is, or, when it is a folder, stays and the renaming fails.
    ::unlinkat(folder_->number, name_.c_str(), 0);
    if (::renameat(folder_->number, temporary_.c_str(), folder_->number, name_.c_str()) != 0)
      return systemReason(errno);
    finished_ = true;
    return std::nullopt;
  }

 private:
  std::shared_ptr<const Descriptor> folder_;
  int descriptor_;
  std::string temporary_, name_;
  std::optional<OutputFailure> failure_;
  bool finished_ = false;
  std::uint64_t unfinished_;
};

class PosixOutputFolder final : public OutputFolder {
 public:
  explicit PosixOutputFolder(int descriptor) : descriptor_(std::make_shared<const Descriptor>(descriptor)) {}

  Created create(const std::string& name) override {
    // A name taken (by a link, say) is never opened: another name is tried.
    constexpr int tries = 16;
    int code = EEXIST;
    for (int i = 0; i < tries && code == EEXIST; ++i) {
      std::string temporary = temporaryName(name);
      // Listed before it is made: a run that ends meanwhile removes it, or makes none.
      const std::uint64_t unfinished =
          UnfinishedFiles::add([folder = descriptor_, temporary] { ::unlinkat(folder->number, temporary.c_str(), 0); });
      const int descriptor = ::openat(descriptor_->number, temporary.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
      if (descriptor >= 0)
        return {std::make_unique<PosixNewFile>(descriptor_, descriptor, std::move(temporary), name, unfinished), {}};
      code = errno;
      UnfinishedFiles::take(unfinished);
      if (code == EINTR) code = EEXIST;
    }
    return {nullptr, systemReason(code)};
  }

 private:
  std::shared_ptr<const Descriptor> descriptor_;
};

}  // namespace

void removeUnfinishedFiles() { UnfinishedFiles::removeAll(); }

OpenedFolder openOutputFolder(const std::string& root, const std::string& name) {
  std::error_code made;
  std::filesystem::create_directories(root, made);
  const int rootDescriptor = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (rootDescriptor < 0) return {nullptr, systemReason(errno)};
  const Descriptor rootHeld(rootDescriptor);
  if (::mkdirat(rootDescriptor, name.c_str(), 0777) != 0 && errno != EEXIST) return {nullptr, systemReason(errno)};
  // A link at the name, to a folder or not, fails here with ELOOP or ENOTDIR.
  const int descriptor = ::openat(rootDescriptor, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return {nullptr, systemReason(errno)};
  return {std::make_shared<PosixOutputFolder>(descriptor), {}};
}

}  // namespace veldrun::platform

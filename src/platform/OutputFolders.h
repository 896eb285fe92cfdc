// The files a run writes besides its standard output (the pictures of --svg DIR), each in a
// folder below DIR that is opened without following a link, so that whoever else can write into
// DIR cannot send the files elsewhere. A file is written under a new temporary name in its
// folder and takes its final name only when it is whole: no half file ever stands under it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace veldrun::platform {

// A file being written; removed unless it is finished.
class NewFile {
 public:
  NewFile() = default;
  virtual ~NewFile() = default;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // After a failed write nothing more is written; finish tells why.
  virtual void write(std::string_view bytes) = 0;
  // Closes the file and gives it its final name, over whatever had that name (a link itself,
  // never what it points to). The system's reason when a write, the close or the renaming
  // failed; the temporary file is removed then.
  virtual std::optional<std::string> finish() = 0;
};

// A folder opened for new files. The files may be made and written on several threads at once.
class OutputFolder {
 public:
  OutputFolder() = default;
  virtual ~OutputFolder() = default;
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  struct Created {
    std::unique_ptr<NewFile> file;
    std::string failure;  // the system's reason when there is no file
  };
  // A new file that will be called name (one path component) in this folder.
  virtual Created create(const std::string& name) = 0;
};

struct OpenedFolder {
  std::shared_ptr<OutputFolder> folder;  // each of its files keeps it open
  std::string failure;                   // the system's reason when there is no folder
};

// Removes the temporary file of every file not finished, for a run that ends at once (its
// standard output failed): no part of them is left behind. Nothing is made or finished after it.
void removeUnfinishedFiles();

// The folder name (one path component) in root, each made when missing: root as the user gave
// it, links and all; name only as a folder of its own, never through a link or, on Windows,
// another reparse point.
OpenedFolder openOutputFolder(const std::string& root, const std::string& name);

}  // namespace veldrun::platform

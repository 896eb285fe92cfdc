// The files a run probes, found one at a time in the order of the arguments: files as
// named, the WADs of folders (with -r their subfolders, depth first), and the files a
// pattern matches. Nothing is gathered ahead beyond the listing of the folders being walked.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Folders.h"
#include "platform/Platform.h"

namespace veldrun::probe {

struct InputItem {
  enum class Kind {
    File,              // a path to probe: it may also not exist, or not be readable
    NoMatch,           // a pattern that matched no file
    UnreadableFolder,  // a folder that could not be listed
    Note,              // a folder that held no file to probe: a note, no record
  };
  Kind kind = Kind::File;
  std::string path;
  std::string reason = {};  // an unreadable folder's: the system's
};

// Whether a name ends in .wad, .pk3, .ipk3, .pke or .zip, in any letter case: the WADs, the
// archives the ports load, and the zips releases come in.
bool hasProbedExtension(std::string_view name);

// Whether a path is a pattern: its last component holds "*" or "?".
bool isPattern(std::string_view path);

class InputWalk {
 public:
  InputWalk(std::vector<std::string> arguments, bool recursive);
  InputWalk(const InputWalk&) = delete;
  InputWalk& operator=(const InputWalk&) = delete;

  // The next item, or nothing after the last.
  std::optional<InputItem> next();

 private:
  struct OpenFolder {
    std::string path;
    std::vector<platform::FolderEntry> entries;  // in byte order of name
    std::size_t next = 0;
  };

  std::optional<InputItem> nextInFolders();
  std::optional<InputItem> enterFolder(const std::string& path);

  std::vector<std::string> arguments_;
  std::size_t nextArgument_ = 0;
  bool recursive_;
  platform::FolderSearch search_;
  std::vector<std::string> matches_;  // of the pattern being expanded
  std::string matchFolder_;
  std::size_t nextMatch_ = 0;
  std::vector<OpenFolder> folders_;  // the folder walk of one argument, outermost first
  std::string walkedArgument_;
  bool walkFoundFile_ = false;
};

}  // namespace veldrun::probe

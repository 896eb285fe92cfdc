// The file names of the pictures under --svg DIR: DIR/<file>/<map>.svg, safe on every file system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace veldrun::picture {

// A name's bytes made into one safe path component: every byte outside A-Z a-z 0-9 . _ -
// becomes _, a leading . becomes _, it is cut to 100 bytes, and a Windows device name (CON,
// PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 in any case, with any extension) gets a leading _.
// An empty name becomes _.
std::string safeFileName(std::string_view name);

// Hands out safe names in order; a name equal to one handed out before, without regard to
// letter case, gets the first free suffix of -2, -3, ... Each name remembers the last suffix
// it was given, so that thousands of maps of one name cost one look-up each, not one per
// name before them.
class UniqueNames {
 public:
  std::string take(std::string_view name);

 private:
  std::unordered_set<std::string> taken_;                 // lower-cased
  std::unordered_map<std::string, unsigned> lastSuffix_;  // by lower-cased safe name
};

// The folders of a run's pictures, DIR/<file>, named in input order: a file probed twice gets
// a second folder. The order matters, so one object names them all where the run keeps its order.
class PictureFolders {
 public:
  explicit PictureFolders(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // fileName: the probed file's name without its folder (a PK3's own name for the maps in it).
  std::filesystem::path folderFor(std::string_view fileName);

 private:
  std::filesystem::path folder_;
  UniqueNames names_;
};

// The pictures of one probed file's maps in its folder, <map>.svg, in the order of the maps.
class PictureFileNames {
 public:
  explicit PictureFileNames(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // No name for a THINGS lump without a header: "unnamed".
  std::filesystem::path pictureFor(std::optional<std::string_view> mapName);

 private:
  std::filesystem::path folder_;
  UniqueNames names_;
};

}  // namespace veldrun::picture

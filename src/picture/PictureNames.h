// The file names of the pictures under --svg DIR: DIR/<file>/<map>.svg, safe on every file system.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace veldrun::picture {

// A name's bytes made into one safe path component: every byte outside A-Z a-z 0-9 . _ -
// becomes _, a leading . becomes _, it is cut to 100 bytes, and a Windows device name (CON,
// PRN, AUX, NUL, COM1-COM9, LPT1-LPT9 in any case, with any extension) gets a leading _.
// An empty name becomes _.
std::string safeFileName(std::string_view name);

// Hands out safe names in order; a name equal to one handed out before, without regard to
// letter case, gets the first free suffix of -2, -3, ...
class UniqueNames {
 public:
  std::string take(std::string_view name);

 private:
  std::unordered_set<std::string> taken_;  // lower-cased
};

// The picture files of a run, named in input order: a folder per probed file (a file probed
// twice gets a second one), a file per map in it.
class PictureNames {
 public:
  explicit PictureNames(std::filesystem::path folder) : folder_(std::move(folder)), fileFolder_(folder_) {}

  // Starts the next probed file; fileName is its name without its folder (a PK3's own name
  // for the maps inside it). Returns the folder for its pictures.
  std::filesystem::path beginFile(std::string_view fileName);
  // The picture of the next map of that file; no name for a THINGS lump without a header.
  std::filesystem::path pictureFor(std::optional<std::string_view> mapName);

 private:
  std::filesystem::path folder_;
  std::filesystem::path fileFolder_;
  UniqueNames files_;
  UniqueNames maps_;
};

}  // namespace veldrun::picture

// The pictures of --svg DIR: each map of a probed file in its own file, DIR/<file>/<map>.svg.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture/PictureNames.h"
#include "probe/MapViews.h"

namespace veldrun::probe {

// A path's last component, the name its folder of pictures takes ("a/b.wad" gives "b.wad").
std::string pathFileName(std::string_view path);

// A picture being written.
struct OpenedPicture {
  std::filesystem::path path;
  std::ofstream out;
};

// The picture files of one probed file's maps in its folder, which is made once a map comes.
class MapPictureFiles {
 public:
  explicit MapPictureFiles(std::filesystem::path folder) : folder_(std::move(folder)), names_(folder_) {}
  MapPictureFiles(const MapPictureFiles&) = delete;
  MapPictureFiles& operator=(const MapPictureFiles&) = delete;

  // The map's picture, named in the order of the maps (named first, so that a map keeps its
  // name whatever became of the one before it) and opened; none when its folder cannot be made.
  std::optional<OpenedPicture> open(const ViewedMap& viewed);
  // Closes the picture once it is drawn.
  void close(OpenedPicture& picture);

  // A one-line message for each picture that could not be written.
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::filesystem::path folder_;
  picture::PictureFileNames names_;
  bool folderMade_ = false;
  std::vector<std::string> messages_;
};

}  // namespace veldrun::probe

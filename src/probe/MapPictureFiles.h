// The pictures of --svg DIR: each map of a probed file in its own file, DIR/<file>/<map>.svg.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "picture/PictureNames.h"
#include "probe/MapViews.h"

namespace veldrun::probe {

// A path's last component, the name its folder of pictures takes ("a/b.wad" gives "b.wad").
std::string pathFileName(std::string_view path);

// A picture named, and then opened to be drawn.
struct OpenedPicture {
  std::filesystem::path path;
  std::size_t order = 0;  // among the file's maps
  std::ofstream out;
};

// The picture files of one probed file's maps in its folder, which is made once a map comes.
// The pictures are named in the order of the maps; they may be opened, drawn and closed on
// other threads, at once.
class MapPictureFiles {
 public:
  explicit MapPictureFiles(std::filesystem::path folder) : folder_(std::move(folder)), names_(folder_) {}
  MapPictureFiles(const MapPictureFiles&) = delete;
  MapPictureFiles& operator=(const MapPictureFiles&) = delete;

  // The map's picture, named in the order of the maps (named first, so that a map keeps its
  // name whatever became of the one before it); none when its folder cannot be made.
  std::optional<OpenedPicture> name(const ViewedMap& viewed);
  // Opens a named picture for writing.
  static void open(OpenedPicture& picture);
  // Closes the picture once it is drawn.
  void close(OpenedPicture& picture);

  // A one-line message for each picture that could not be written, in the order of the maps.
  std::vector<std::string> messages() const;

 private:
  void addMessage(std::size_t order, std::string message);

  std::filesystem::path folder_;
  picture::PictureFileNames names_;
  std::size_t named_ = 0;
  bool folderMade_ = false;
  mutable std::mutex mutex_;                                   // for the messages
  std::vector<std::pair<std::size_t, std::string>> messages_;  // with the order of their map
};

}  // namespace veldrun::probe

// The pictures of --svg DIR: each map of a probed file in its own file, DIR/<file>/<map>.svg.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/OutputFolders.h"
#include "probe/MapViews.h"
#include "views/PictureNames.h"

namespace veldrun::probe {

// A path's last component, the name its folder of pictures takes ("a/b.wad" gives "b.wad").
std::string pathFileName(std::string_view path);

// A picture's bytes on their way to its new file, a block at a time. A write that fails is
// told by the file when it is finished, not by the stream: the stream's own failure is the
// drawing's.
class NewFileBuffer final : public std::streambuf {
 public:
  explicit NewFileBuffer(platform::NewFile& file) : file_(file) { setp(block_.data(), block_.data() + block_.size()); }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  platform::NewFile& file_;
  std::array<char, std::size_t{64} * 1024> block_{};
};

// A picture named, and then opened to be drawn.
struct OpenedPicture {
  std::filesystem::path path;
  std::size_t order = 0;  // among the file's maps
  std::unique_ptr<platform::NewFile> file;
  std::unique_ptr<NewFileBuffer> buffer;
  // Bad, and swallowing what is drawn, until the file is opened.
  std::unique_ptr<std::ostream> stream = std::make_unique<std::ostream>(nullptr);
  std::string failure;  // why the file could not be made

  std::ostream& out() const { return *stream; }
};

// The picture files of one probed file's maps in its folder, which is opened once a map comes.
// The pictures are named in the order of the maps; they may be opened, drawn and closed on
// other threads, at once.
class MapPictureFiles {
 public:
  explicit MapPictureFiles(std::filesystem::path folder) : folder_(std::move(folder)), names_(folder_) {}
  MapPictureFiles(const MapPictureFiles&) = delete;
  MapPictureFiles& operator=(const MapPictureFiles&) = delete;

  // The map's picture, named in the order of the maps (named first, so that a map keeps its
  // name whatever became of the one before it); none when its folder cannot be made, which is
  // told once.
  std::optional<OpenedPicture> name(const ViewedMap& viewed);
  // Opens a named picture for writing, under a temporary name.
  void open(OpenedPicture& picture);
  // Gives the picture its name once it is drawn whole; a message when it could not be written.
  void close(OpenedPicture& picture);

  // A one-line message for each picture that could not be written, in the order of the maps.
  std::vector<std::string> messages() const;

 private:
  void addMessage(std::size_t order, std::string message);

  std::filesystem::path folder_;
  picture::PictureFileNames names_;
  std::size_t named_ = 0;
  bool folderTried_ = false;
  std::shared_ptr<platform::OutputFolder> opened_;
  mutable std::mutex mutex_;                                   // for the messages
  std::vector<std::pair<std::size_t, std::string>> messages_;  // with the order of their map
};

}  // namespace veldrun::probe

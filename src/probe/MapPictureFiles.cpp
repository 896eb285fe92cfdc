// The pictures of --svg DIR: each map of a probed file in its own file, DIR/<file>/<map>.svg.
#include "probe/MapPictureFiles.h"

#include <algorithm>
#include <system_error>

namespace veldrun::probe {

std::string pathFileName(std::string_view path) {
#ifdef _WIN32
  const auto slash = path.find_last_of("/\\");
#else
  const auto slash = path.find_last_of('/');
#endif
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<OpenedPicture> MapPictureFiles::name(const ViewedMap& viewed) {
  OpenedPicture picture;
  picture.path = names_.pictureFor(viewed.nameBytes);
  picture.order = named_++;
  if (!folderMade_) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
      addMessage(picture.order, "cannot make the folder '" + folder_.string() + "': " + error.message());
      return std::nullopt;
    }
    folderMade_ = true;
  }
  return picture;
}

void MapPictureFiles::open(OpenedPicture& picture) {
  // A picture of an earlier run is removed, not cut to nothing and written again: ext4 writes
  // a file cut that way back to the disk as soon as it is closed, which costs more than the
  // drawing. What is not a file (a folder, say) stays, and the opening fails.
  std::error_code ignored;
  const auto status = std::filesystem::symlink_status(picture.path, ignored);
  if (std::filesystem::is_regular_file(status) || std::filesystem::is_symlink(status))
    std::filesystem::remove(picture.path, ignored);
  picture.out.open(picture.path, std::ios::binary | std::ios::trunc);
}

void MapPictureFiles::close(OpenedPicture& picture) {
  picture.out.close();
  if (!picture.out) addMessage(picture.order, "cannot write the picture '" + picture.path.string() + "'");
}

void MapPictureFiles::addMessage(std::size_t order, std::string message) {
  std::lock_guard lock(mutex_);
  messages_.emplace_back(order, std::move(message));
}

std::vector<std::string> MapPictureFiles::messages() const {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::size_t, std::string>> ordered = messages_;
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> texts;
  texts.reserve(ordered.size());
  for (auto& [order, text] : ordered) texts.push_back(std::move(text));
  return texts;
}

}  // namespace veldrun::probe

// The pictures of --svg DIR: each map of a probed file in its own file, DIR/<file>/<map>.svg.
#include "views/MapPictureFiles.h"

#include <algorithm>

#include "probe/RecordText.h"

namespace veldrun::probe {

// Names a picture for each viewed map, passes its drawn bytes through a block buffer into a new
// file, and gathers failures as messages. A picture goes through name, open and close in that
// order. Naming changes the counter and the folder state without the lock, so it belongs to one
// thread; closing may run on several, as messages are added under the lock.
std::string pathFileName(std::string_view path) {
#ifdef _WIN32
  const auto slash = path.find_last_of("/\\");
#else
  const auto slash = path.find_last_of('/');
#endif
  // "maps/a.wad" gives "a.wad", and a path that ends in a slash gives an empty name.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

NewFileBuffer::int_type NewFileBuffer::overflow(int_type c) {
  sync();
  // An eof asks only for the flush; not_eof keeps the reply from reading as a failure.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int NewFileBuffer::sync() {
  file_.write(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
  setp(block_.data(), block_.data() + block_.size());
  return 0;
}

std::optional<OpenedPicture> MapPictureFiles::name(const ViewedMap& viewed) {
  OpenedPicture picture;
  picture.path = names_.pictureFor(viewed.nameBytes);
  picture.order = named_++;
  // Tried at the first map only: a file without maps makes no folder, and a failure is told once,
  // not for each map.
  if (!folderTried_) {
    folderTried_ = true;
    platform::OpenedFolder folder =
        platform::openOutputFolder(folder_.parent_path().string(), folder_.filename().string());
    if (!folder.folder)
      addMessage(picture.order,
                 "cannot make the folder " + quotedName(pathUtf8(folder_.string())) + ": " + folder.failure);
    opened_ = std::move(folder.folder);
  }
  if (!opened_) return std::nullopt;
  return std::optional<OpenedPicture>(std::move(picture));
}

void MapPictureFiles::open(OpenedPicture& picture) {
  platform::OutputFolder::Created created = opened_->create(picture.path.filename().string());
  if (!created.file) {
    // Kept in the picture, for close() to report.
    picture.failure = std::move(created.failure);
    return;
  }
  picture.file = std::move(created.file);
  picture.buffer = std::make_unique<NewFileBuffer>(*picture.file);
  picture.out().rdbuf(picture.buffer.get());  // clears the stream's failure
}

void MapPictureFiles::close(OpenedPicture& picture) {
  std::string failure = picture.failure;
  // The first failure wins. The flush comes before finish(), so that the last partial block
  // reaches the file; a failed drawing skips finish().
  if (failure.empty() && !picture.out().flush()) failure = "the drawing failed";
  if (failure.empty()) failure = picture.file->finish().value_or("");
  // The stream lets go of the buffer before it is destroyed, and the buffer goes before the file
  // it writes to.
  picture.out().rdbuf(nullptr);
  picture.buffer.reset();
  picture.file.reset();  // an unfinished file is removed
  if (!failure.empty())
    addMessage(picture.order,
               "cannot write the picture " + quotedName(pathUtf8(picture.path.string())) + ": " + failure);
}

void MapPictureFiles::addMessage(std::size_t order, std::string message) {
  std::lock_guard lock(mutex_);
  messages_.emplace_back(order, std::move(message));
}

std::vector<std::string> MapPictureFiles::messages() const {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::size_t, std::string>> ordered = messages_;
  // Workers may close picture 2 before picture 0; sorting restores the order of naming.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> texts;
  texts.reserve(ordered.size());
  for (auto& [order, text] : ordered) texts.push_back(std::move(text));
  return texts;
}

}  // namespace veldrun::probe

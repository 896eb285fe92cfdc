// The pictures of --svg DIR: every map of a WAD, found by its structure, drawn into DIR/<file>/<map>.svg.
#include "probe/MapPictureFiles.h"

#include <fstream>
#include <system_error>

#include "drawing/MapPictures.h"
#include "maps/MapAnalysis.h"
#include "picture/PictureNames.h"
#include "probe/WadMaps.h"

namespace veldrun::probe {

namespace {

class PictureWriting {
 public:
  PictureWriting(platform::ReadableFile& file, std::filesystem::path folder)
      : file_(file), folder_(std::move(folder)), names_(folder_) {}

  void draw(const maps::FoundMap& map) {
    // Named first, so that a map keeps its name whatever became of the one before it.
    const std::filesystem::path path =
        names_.pictureFor(map.header ? std::optional<std::string_view>(map.name) : std::nullopt);
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
      messages.push_back("cannot make the folder '" + folder_.string() + "': " + error.message());
      return;
    }
    const maps::MapFacts facts = maps::analyseMap(file_, map);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string shown = map.header ? maps::mapDisplayName(map) : "unnamed";
    drawing::writeMapPicture(file_, map, facts.geometry.bounds, shown, std::nullopt, out);
    out.close();
    if (!out) messages.push_back("cannot write the picture '" + path.string() + "'");
  }

  std::vector<std::string> messages;

 private:
  platform::ReadableFile& file_;
  std::filesystem::path folder_;
  picture::PictureFileNames names_;
};

}  // namespace

std::string pathFileName(std::string_view path) {
#ifdef _WIN32
  const auto slash = path.find_last_of("/\\");
#else
  const auto slash = path.find_last_of('/');
#endif
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::vector<std::string> writeMapPictures(platform::ReadableFile& file, const std::filesystem::path& folder) {
  PictureWriting writing(file, folder);
  forEachMap(file, [&](const maps::FoundMap& map) { writing.draw(map); });
  return std::move(writing.messages);
}

}  // namespace veldrun::probe

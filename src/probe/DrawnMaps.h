// Each map of a probed file drawn once, beside its record: into its picture file (--svg DIR),
// into its row of the report page (--format html), or into both at once.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "probe/MapPictureFiles.h"
#include "probe/MapViews.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

class DrawnMaps final : public MapViews {
 public:
  // path: the probed file's, as found; pictureFolder: its folder of pictures; rows: where
  // the page's rows go. Either may be absent.
  DrawnMaps(std::string path, const std::optional<std::filesystem::path>& pictureFolder, OutputSink* rows);

  void view(platform::ReadableFile& file, const ViewedMap& viewed) override;

  // A one-line message for each picture that could not be written.
  std::vector<std::string> messages() const;

 private:
  std::string path_;
  std::optional<MapPictureFiles> pictures_;
  OutputSink* rows_;
};

}  // namespace veldrun::probe

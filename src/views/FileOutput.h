// A run's output in its format: what it writes before its first record and after its last,
// and for each probed file the writer of its record and the views of its maps.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "probe/MapViews.h"
#include "probe/OutputFormat.h"
#include "probe/RecordWriter.h"
#include "views/DrawingWorkers.h"
#include "views/DrawnMaps.h"
#include "views/PictureNames.h"

namespace veldrun::probe {

// One probed file's record and maps on their way out.
class FileOutput {
 public:
  FileOutput(std::unique_ptr<RecordWriter> writer, std::unique_ptr<DrawnMaps> maps)
      : writer_(std::move(writer)), maps_(std::move(maps)) {}

  RecordWriter& writer() const { return *writer_; }
  // Where the file's maps are shown beside its record; none when the run draws no map.
  MapViews* maps() const { return maps_.get(); }
  // A one-line message for each picture that could not be written, once the maps are settled.
  std::vector<std::string> messages() const;

 private:
  std::unique_ptr<RecordWriter> writer_;
  std::unique_ptr<DrawnMaps> maps_;
};

class RunOutput {
 public:
  // missingColumn: the run checks resources (--iwad), and the page has a Missing column.
  // pictureFolder: where the run writes pictures (--svg DIR). jobs: the run's workers; with more than
  // one, a file's maps are drawn beside its worker by as many threads again, less one, so that
  // a big WAD's maps are drawn at once, while many small files leave them idle.
  RunOutput(OutputFormat format, bool missingColumn, const std::optional<std::filesystem::path>& pictureFolder,
            unsigned jobs);

  std::string opening() const;
  std::string closing(bool anyRecord) const;

  // With --svg DIR, the folder of a probed file's pictures, DIR/<file>: to be asked in input
  // order, by one thread, so that a file probed twice gets a second folder.
  std::optional<std::filesystem::path> pictureFolderFor(const std::string& path);

  // The output of one file, whose record the sink takes. firstRecord: whether it is the run's
  // first; pictureFolder: with --svg, the file's folder of pictures.
  FileOutput forFile(OutputSink& sink, const std::string& path, bool firstRecord,
                     const std::optional<std::filesystem::path>& pictureFolder) const;

 private:
  OutputFormat format_;
  bool missingColumn_;
  std::optional<picture::PictureFolders> pictureFolders_;
  std::unique_ptr<DrawingWorkers> workers_;  // none: each map is drawn in its view
};

}  // namespace veldrun::probe

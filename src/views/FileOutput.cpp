// A run's output in its format: the record formats' writers, and the page's.
#include "views/FileOutput.h"

#include "views/MapPictureFiles.h"
#include "views/ReportRows.h"

namespace veldrun::probe {

// Chooses, from a run's format and picture folder, the writer and map views that each probed file
// gets. One RunOutput owns the drawing threads and lends them by plain pointer to the DrawnMaps of
// each forFile call, so it must outlive the FileOutputs it returns. For a page, the record and the
// map rows go to the same sink.
std::vector<std::string> FileOutput::messages() const { return maps_ ? maps_->messages() : std::vector<std::string>(); }

RunOutput::RunOutput(OutputFormat format, bool missingColumn, const std::optional<std::filesystem::path>& pictureFolder,
                     unsigned jobs)
    : format_(format), missingColumn_(missingColumn) {
  if (pictureFolder) pictureFolders_.emplace(*pictureFolder);
  // With jobs 4 there are at most 3 drawing threads; with jobs 1 workers_ stays null.
  if ((pictureFolder || format == OutputFormat::Html) && jobs > 1)
    workers_ = std::make_unique<DrawingWorkers>(jobs - 1);
}

std::optional<std::filesystem::path> RunOutput::pictureFolderFor(const std::string& path) {
  if (!pictureFolders_) return std::nullopt;
  return pictureFolders_->folderFor(pathFileName(path));
}

std::string RunOutput::opening() const {
  return format_ == OutputFormat::Html ? reportPageOpening(missingColumn_) : runOpening(format_, missingColumn_);
}

std::string RunOutput::closing(bool anyRecord) const {
  return format_ == OutputFormat::Html ? reportPageClosing() : runClosing(format_, anyRecord);
}

FileOutput RunOutput::forFile(OutputSink& sink, const std::string& path, bool firstRecord,
                              const std::optional<std::filesystem::path>& pictureFolder) const {
  const bool page = format_ == OutputFormat::Html;
  std::unique_ptr<DrawnMaps> maps;
  if (page || pictureFolder) {
    // The null rows pointer makes the maps of a record format draw picture files only.
    maps = std::make_unique<DrawnMaps>(path, pictureFolder, page ? &sink : nullptr, workers_.get());
    // Set before the first view, since a row takes the flag when it is made.
    if (missingColumn_) maps->withMissingColumn();
  }
  std::unique_ptr<RecordWriter> writer =
      page ? makeReportPageWriter(sink, path, missingColumn_) : makeRecordWriter(format_, sink, firstRecord);
  return {std::move(writer), std::move(maps)};
}

}  // namespace veldrun::probe

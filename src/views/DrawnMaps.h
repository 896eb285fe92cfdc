// Each map of a probed file drawn once, beside its record: into its picture file (--svg DIR),
// into its row of the report page (--format html), or into both at once.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "probe/MapViews.h"
#include "probe/RecordWriter.h"
#include "views/DrawingWorkers.h"
#include "views/MapPictureFiles.h"

namespace veldrun::probe {

// What drawing a map needs once its view has returned: the map's own facts, copied, and the
// records its analysis kept for it; a map without them (UDMF) is read again from its file.
struct MapToDraw {
  maps::FoundMap map;
  std::optional<maps::Bounds> bounds;
  std::string name;
  std::optional<std::string> title;
  std::shared_ptr<const maps::MapShape> shape;

  void draw(platform::ReadableFile& file, std::ostream& out) const;
};

class DrawnMaps final : public MapViews {
 public:
  // path: the probed file's, as found; pictureFolder: its folder of pictures; rows: where
  // the page's rows go. Either may be absent. workers: where the pictures and rows are drawn
  // while the record goes on (the rows still written in the record's order); without them,
  // each is drawn in its view.
  DrawnMaps(std::string path, const std::optional<std::filesystem::path>& pictureFolder, OutputSink* rows,
            DrawingWorkers* workers = nullptr);
  DrawnMaps(const DrawnMaps&) = delete;
  // With --iwad, the rows have the page's Missing column.
  void withMissingColumn() { missingColumn_ = true; }
  DrawnMaps& operator=(const DrawnMaps&) = delete;
  ~DrawnMaps() override;

  void view(platform::ReadableFile& file, const ViewedMap& viewed) override;
  void settle() override;

  // A one-line message for each picture that could not be written, once the maps are settled.
  std::vector<std::string> messages() const;

 private:
  // A picture named and not yet drawn, with the file its map is read from.
  struct HeldPicture {
    platform::ReadableFile* file;
    OpenedPicture picture;
    MapToDraw map;
  };
  // A row of the page drawn on a worker, written once it and the rows before it are done.
  struct RowInFlight {
    DrawingWorkers::Batch batch;
    std::string text;
  };
  void postHeld();
  void postRow(platform::ReadableFile& file, const ViewedMap& viewed, MapToDraw map,
               std::optional<OpenedPicture> picture);
  void writeFirstRow();

  std::string path_;
  std::optional<MapPictureFiles> pictures_;
  OutputSink* rows_;
  bool missingColumn_ = false;
  DrawingWorkers* workers_;
  DrawingWorkers::Batch batch_;
  std::unique_ptr<HeldPicture> held_;
  std::deque<std::unique_ptr<RowInFlight>> rowsInFlight_;
};

}  // namespace veldrun::probe

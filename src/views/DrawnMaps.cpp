// Each map of a probed file drawn once, beside its record: into its picture file, its row of
// the report page, or both.
#include "views/DrawnMaps.h"

#include <memory>
#include <ostream>
#include <streambuf>
#include <utility>

#include "probe/RecordText.h"
#include "views/MapPictures.h"
#include "views/ReportRows.h"
#include "views/ShownMaps.h"

namespace veldrun::probe {

namespace {

// Passes what it is given on to two streams, keeping none of it: one drawing for the
// picture's file and for the page.
class TeeBuffer final : public std::streambuf {
 public:
  TeeBuffer(std::ostream& first, std::ostream& second) : first_(first), second_(second) {}

 protected:
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    first_.write(bytes, count);
    second_.write(bytes, count);
    return count;
  }
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1), c;
  }

 private:
  std::ostream& first_;
  std::ostream& second_;
};

// A picture file drawn whole: opened, drawn and closed. A drawing that fails (without
// memory, say) leaves a picture that cannot be written.
void drawPictureFile(MapPictureFiles& files, OpenedPicture& picture, platform::ReadableFile& file,
                     const MapToDraw& map) {
  try {
    files.open(picture);
    map.draw(file, picture.out());
  } catch (...) {
    picture.out().setstate(std::ios::badbit);
  }
  files.close(picture);
}

// The rows drawn ahead of the one the page waits for: enough to keep the workers busy, few
// enough that a file of thousands of maps keeps only a handful of its rows at once.
constexpr std::size_t rowsAhead = 16;

// A map's row with its picture, drawn once into the page's packed stream and, with --svg, its
// picture file.
std::string drawRow(MapPictureFiles* files, std::optional<OpenedPicture>& picture, platform::ReadableFile& file,
                    const MapRow& row, const MapToDraw& map) {
  const bool toFile = files != nullptr && picture;  // a picture is named only where its folder is
  if (toFile) files->open(*picture);
  std::string text = mapRowText(row, [&](std::ostream& packed) {
    if (!toFile) return map.draw(file, packed);
    TeeBuffer tee(picture->out(), packed);
    std::ostream both(&tee);
    map.draw(file, both);
  });
  if (toFile) files->close(*picture);
  return text;
}

}  // namespace

void MapToDraw::draw(platform::ReadableFile& file, std::ostream& out) const {
  if (shape && shape->gathered)
    drawing::writeMapPicture(*shape, map, bounds, name, title, out);
  else
    drawing::writeMapPicture(file, map, bounds, name, title, out);
}

DrawnMaps::DrawnMaps(std::string path, const std::optional<std::filesystem::path>& pictureFolder, OutputSink* rows,
                     DrawingWorkers* workers)
    : path_(std::move(path)), rows_(rows), workers_(workers) {
  if (pictureFolder) pictures_.emplace(*pictureFolder);
}

DrawnMaps::~DrawnMaps() { settle(); }

void DrawnMaps::view(platform::ReadableFile& file, const ViewedMap& viewed) {
  std::optional<OpenedPicture> picture = pictures_ ? pictures_->name(viewed) : std::nullopt;
  MapToDraw map{viewed.map, viewed.facts.geometry.bounds, shownMapName(viewed), shownMapTitle(viewed), viewed.shape};
  if (rows_ && workers_) {
    postRow(file, viewed, std::move(map), std::move(picture));
  } else if (rows_) {
    // The page's row is written here, in the record's order.
    rows_->write(
        drawRow(pictures_ ? &*pictures_ : nullptr, picture, file, mapRowOf(path_, viewed, missingColumn_), map));
  } else if (picture && workers_) {
    // A map is handed to the workers once another follows it: the one map of a small file
    // is drawn by its own worker at the end, without a hand-over.
    postHeld();
    held_ = std::make_unique<HeldPicture>(HeldPicture{&file, std::move(*picture), std::move(map)});
  } else if (picture) {
    drawPictureFile(*pictures_, *picture, file, map);
  }
}

void DrawnMaps::postHeld() {
  if (!held_) return;
  std::shared_ptr<HeldPicture> posted = std::move(held_);
  workers_->post(batch_, [this, posted] { drawPictureFile(*pictures_, posted->picture, *posted->file, posted->map); });
}

void DrawnMaps::postRow(platform::ReadableFile& file, const ViewedMap& viewed, MapToDraw map,
                        std::optional<OpenedPicture> picture) {
  struct Drawing {
    platform::ReadableFile* file;
    MapRow row;
    MapToDraw map;
    std::optional<OpenedPicture> picture;
  };
  auto drawing = std::make_shared<Drawing>(
      Drawing{&file, mapRowOf(path_, viewed, missingColumn_), std::move(map), std::move(picture)});
  RowInFlight& slot = *rowsInFlight_.emplace_back(std::make_unique<RowInFlight>());
  MapPictureFiles* files = pictures_ ? &*pictures_ : nullptr;
  workers_->post(slot.batch, [files, drawing, &slot] {
    // What a drawing throws (without memory, say) would end the program on a worker: the row
    // stays, without its picture, and the picture is not written.
    try {
      slot.text = drawRow(files, drawing->picture, *drawing->file, drawing->row, drawing->map);
    } catch (...) {
      if (drawing->picture && files) {
        drawing->picture->out().setstate(std::ios::badbit);
        files->close(*drawing->picture);
      }
      try {
        slot.text = mapRowText(drawing->row, {});
      } catch (...) {
        slot.text.clear();
      }
    }
  });
  while (rowsInFlight_.size() > rowsAhead) writeFirstRow();
}

void DrawnMaps::writeFirstRow() {
  RowInFlight& first = *rowsInFlight_.front();
  workers_->wait(first.batch);
  rows_->write(first.text);
  rowsInFlight_.pop_front();
}

void DrawnMaps::settle() {
  if (!workers_) return;
  while (!rowsInFlight_.empty()) writeFirstRow();
  if (held_) {
    drawPictureFile(*pictures_, held_->picture, *held_->file, held_->map);
    held_.reset();
  }
  workers_->wait(batch_);
}

std::vector<std::string> DrawnMaps::messages() const {
  return pictures_ ? pictures_->messages() : std::vector<std::string>();
}

}  // namespace veldrun::probe

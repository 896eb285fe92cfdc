// Each map of a probed file drawn once, beside its record: into its picture file, its row of
// the report page, or both.
#include "probe/DrawnMaps.h"

#include <ostream>
#include <streambuf>

#include "drawing/MapPictures.h"
#include "probe/RecordText.h"
#include "probe/ReportRows.h"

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

}  // namespace

DrawnMaps::DrawnMaps(std::string path, const std::optional<std::filesystem::path>& pictureFolder, OutputSink* rows)
    : path_(std::move(path)), rows_(rows) {
  if (pictureFolder) pictures_.emplace(*pictureFolder);
}

void DrawnMaps::view(platform::ReadableFile& file, const ViewedMap& viewed) {
  std::optional<OpenedPicture> picture = pictures_ ? pictures_->open(viewed) : std::nullopt;
  const std::string name = shownMapName(viewed);
  const std::optional<std::string> title = shownMapTitle(viewed);
  const auto draw = [&](std::ostream& out) {
    drawing::writeMapPicture(file, viewed.map, viewed.facts.geometry.bounds, name, title, out);
  };
  if (rows_) {
    writeMapRow(*rows_, path_, viewed, [&](std::ostream& packed) {
      if (!picture) return draw(packed);
      TeeBuffer tee(picture->out, packed);
      std::ostream both(&tee);
      draw(both);
    });
  } else if (picture) {
    draw(picture->out);
  }
  if (picture) pictures_->close(*picture);
}

std::vector<std::string> DrawnMaps::messages() const {
  return pictures_ ? pictures_->messages() : std::vector<std::string>();
}

}  // namespace veldrun::probe

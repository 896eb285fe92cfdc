// The picture of a map the map analysis found: its things and lines read again into the SVG writer.
#include "views/MapPictures.h"

#include "maps/MapDrawing.h"

namespace veldrun::drawing {

namespace {

using picture::MarkKind;

// Draws a map as an SVG document by passing what the map reader reports straight to the picture
// writer. Both writeMapPicture overloads go through writePicture and differ only in where the map
// comes from: the lumps in the file, or a shape already gathered. writePicture begins the
// document, runs the drawing with this adapter as its receiver, then ends the document. The
// adapter holds the writer by reference and stores nothing, so it must not outlive the writer.
class PictureDrawing final : public maps::MapDrawing {
 public:
  explicit PictureDrawing(picture::MapPictureWriter& writer) : writer_(writer) {}
  void thing(const maps::DrawnThing& thing) override {
    writer_.thing({thing.x, thing.y, markKindOf(thing.kind), thing.kind.player});
  }
  void line(const maps::DrawnLine& line) override { writer_.line(line); }

 private:
  picture::MapPictureWriter& writer_;
};

}  // namespace

MarkKind markKindOf(const maps::ThingKind& kind) {
  using maps::PlayCounter;
  // A start is settled by its role alone, and its counter is not looked at. Only a Counted thing
  // leaves this switch and goes on to the counters below.
  switch (kind.role) {
    case maps::ThingKind::Role::PlayerStart: return MarkKind::PlayerStart;
    case maps::ThingKind::Role::DeathmatchStart: return MarkKind::DeathmatchStart;
    case maps::ThingKind::Role::Counted: break;
  }
  switch (kind.counter) {
    case PlayCounter::Monsters:
    case PlayCounter::Friends: return MarkKind::Monster;
    case PlayCounter::Bosses: return MarkKind::Boss;
    case PlayCounter::Keys: return MarkKind::Key;
    case PlayCounter::Bonus: return MarkKind::Bonus;
    case PlayCounter::Weapons: return MarkKind::Weapon;
    case PlayCounter::Ammo: return MarkKind::Ammo;
    case PlayCounter::Misc: return MarkKind::Misc;
    case PlayCounter::Engine: return MarkKind::Engine;
    // A counter without a case of its own still gets a mark, so one added later shows as Unknown
    // until it is listed here.
    default: return MarkKind::Unknown;
  }
}

namespace {

template <typename Draw>
std::optional<maps::ReadFailure> writePicture(const std::optional<maps::Bounds>& bounds, std::string_view name,
                                              std::optional<std::string_view> title, std::ostream& out, Draw&& draw) {
  picture::MapPictureWriter writer(out);
  std::optional<picture::MapBounds> frame;
  // Without bounds the frame stays empty, and the picture is still begun, drawn and ended.
  if (bounds) frame = picture::MapBounds{bounds->minX, bounds->minY, bounds->maxX, bounds->maxY};
  writer.begin(frame, name, title);
  PictureDrawing drawing(writer);
  // The failure is kept until the writer has ended: returning it at once would leave the SVG
  // document unclosed.
  auto failure = draw(drawing);
  writer.end();
  return failure;
}

}  // namespace

std::optional<maps::ReadFailure> writeMapPicture(platform::ReadableFile& file, const maps::FoundMap& map,
                                                 const std::optional<maps::Bounds>& bounds, std::string_view name,
                                                 std::optional<std::string_view> title, std::ostream& out) {
  // Capturing by reference is sound because writePicture calls the lambda before it returns and
  // does not keep it.
  return writePicture(bounds, name, title, out,
                      [&](maps::MapDrawing& drawing) { return maps::drawMap(file, map, drawing); });
}

std::optional<maps::ReadFailure> writeMapPicture(const maps::MapShape& shape, const maps::FoundMap& map,
                                                 const std::optional<maps::Bounds>& bounds, std::string_view name,
                                                 std::optional<std::string_view> title, std::ostream& out) {
  return writePicture(bounds, name, title, out,
                      [&](maps::MapDrawing& drawing) { return maps::drawShape(shape, map, drawing); });
}

}  // namespace veldrun::drawing

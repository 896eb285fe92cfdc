// Draws one map as an SVG 1.1 picture while the caller walks its linedefs and things.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "maps/MapDrawing.h"
#include "views/PictureFrame.h"

namespace veldrun::picture {

// What a thing's mark shows; a friendly monster is a monster here.
enum class MarkKind { Monster, Boss, Bonus, Weapon, Ammo, Key, Misc, Engine, Unknown, PlayerStart, DeathmatchStart };

struct PictureThing {
  double x = 0, y = 0;
  MarkKind kind = MarkKind::Unknown;
  int player = 0;  // for a player start: 1 to 4, written beside the mark; 0 writes none
};

// Writes the picture as it is drawn: begin, then the lines and things in any order (each one
// element, in the order given), then end. It keeps nothing of what it was given.
class MapPictureWriter {
 public:
  explicit MapPictureWriter(std::ostream& out) : out_(out) {}
  MapPictureWriter(const MapPictureWriter&) = delete;
  MapPictureWriter& operator=(const MapPictureWriter&) = delete;

  // The root element with its viewBox, the style, the name and the title. bounds: the extent
  // of what will be drawn (the vertices), absent for a map without any.
  void begin(const std::optional<MapBounds>& bounds, std::string_view mapName, std::optional<std::string_view> title);
  // A linedef, from its first vertex to its second, in map units.
  void line(const maps::DrawnLine& line);
  void thing(const PictureThing& thing);
  // The legend and the end of the document.
  void end();

 private:
  enum class Group { None, Lines, Things };
  void enter(Group group);
  void flush();

  std::ostream& out_;
  std::string text_;  // what is written next, a few elements at most
  PictureFrame frame_{std::nullopt};
  Group group_ = Group::None;
};

}  // namespace veldrun::picture

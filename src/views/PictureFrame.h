// Where a map lands on its picture: the scale, north up, and the bands for the name and the legend.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace veldrun::picture {

// The extent of what is drawn, in map units.
struct MapBounds {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct CanvasPoint {
  double x = 0, y = 0;
};

// The picture is 1024 pixels wide: the map's longer side is drawn 976 pixels long between
// margins of 24, centred across, under a band for the name and above one for the legend.
class PictureFrame {
 public:
  static constexpr double width = 1024;
  static constexpr double margin = 24;
  static constexpr double drawingSide = width - 2 * margin;
  static constexpr double nameBand = 44;
  static constexpr double legendBand = 82;
  // The drawing's height without bounds (a map without vertices).
  static constexpr double emptyDrawingHeight = 120;

  // Without bounds, or bounds that are not finite numbers, the drawing is empty.
  explicit PictureFrame(const std::optional<MapBounds>& bounds);

  double height() const { return height_; }
  double scale() const { return scale_; }
  // The top of the legend band.
  double legendTop() const { return height_ - legendBand; }
  // A map point on the canvas, kept inside the drawing and its margins so that a point
  // outside the bounds (or not a finite number) still shows, at the edge.
  CanvasPoint place(double x, double y) const {
    double cx = left_ + (x - originX_) * scale_;
    double cy = top_ + (originY_ - y) * scale_;  // north up: the map's y grows upwards
    if (!std::isfinite(cx)) cx = left_;
    if (!std::isfinite(cy)) cy = top_;
    const double edge = margin / 2;
    return {std::clamp(cx, left_ - edge, left_ + drawingWidth_ + edge),
            std::clamp(cy, top_ - edge, top_ + drawingHeight_ + edge)};
  }

 private:
  double scale_ = 1;
  double left_ = 0, top_ = 0;         // where the map's (minX, maxY) lands
  double originX_ = 0, originY_ = 0;  // the map's minX and maxY
  double drawingWidth_ = 0, drawingHeight_ = 0;
  double height_ = 0;
};

}  // namespace veldrun::picture

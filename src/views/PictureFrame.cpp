// Where a map lands on its picture: the scale, north up, and the bands for the name and the legend.
#include "views/PictureFrame.h"

#include <algorithm>
#include <cmath>

namespace veldrun::picture {

namespace {

bool finite(const MapBounds& b) {
  return std::isfinite(b.minX) && std::isfinite(b.minY) && std::isfinite(b.maxX) && std::isfinite(b.maxY) &&
         b.minX <= b.maxX && b.minY <= b.maxY && std::isfinite(b.maxX - b.minX) && std::isfinite(b.maxY - b.minY);
}

}  // namespace

PictureFrame::PictureFrame(const std::optional<MapBounds>& bounds) {
  top_ = nameBand + margin;
  if (bounds && finite(*bounds)) {
    const double spanX = bounds->maxX - bounds->minX;
    const double spanY = bounds->maxY - bounds->minY;
    const double longer = std::max(spanX, spanY);
    // A map of one point keeps a finite scale.
    scale_ = longer > 0 ? drawingSide / longer : 1;
    if (!std::isfinite(scale_)) scale_ = 1;
    drawingWidth_ = spanX * scale_;
    drawingHeight_ = spanY * scale_;
    originX_ = bounds->minX;
    originY_ = bounds->maxY;
  } else {
    drawingWidth_ = drawingSide;
    drawingHeight_ = emptyDrawingHeight;
  }
  left_ = (width - drawingWidth_) / 2;
  height_ = top_ + drawingHeight_ + margin + legendBand;
}

}  // namespace veldrun::picture

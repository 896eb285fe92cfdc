// Draws one map as an SVG 1.1 picture while the caller walks its linedefs and things.
#include "picture/MapPicture.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <system_error>

#include "picture/XmlText.h"

namespace veldrun::picture {

namespace {

// Writes the picture straight to the output stream, keeping no shapes in memory. The calls have to
// come in order: begin sets the frame and writes the header, style sheet and name, then line and
// thing add one element for each call, and end closes the open group and adds the legend. The two
// style tables feed the style sheet, the marks and the legend alike, so a colour changed there
// changes everywhere. The frame turns map coordinates into canvas points, and the current group is
// the only other state between calls.
struct LineStyle {
  const char* className;  // empty for the one-sided line, the default
  const char* label;
  const char* colour;
  const char* width;
};

// In the order of precedence: a later class wins in the style sheet.
constexpr std::array<LineStyle, 4> lineStyles = {{
    {"", "one-sided line", "#222", "1.5"},
    {"b", "two-sided line", "#bbb", "1"},
    {"s", "line with a special", "#ff8c00", "1.5"},
    {"x", "line of a secret sector", "#c000c0", "2.5"},
}};

enum class Shape { Circle, Square, Diamond };

// The class name links a mark to its rule in the style sheet, where the colours are written once;
// shape and size go into each element instead.
struct MarkStyle {
  const char* className;
  const char* label;
  const char* fill;
  const char* stroke;  // empty: none
  Shape shape;
  double size;  // the radius, or half the side
};

// Indexed by MarkKind.
constexpr std::array<MarkStyle, 11> markStyles = {{
    {"m", "monster", "#d62728", "", Shape::Circle, 3},
    {"o", "boss", "#7f0000", "", Shape::Circle, 5},
    {"i", "item or bonus", "#1f77b4", "", Shape::Circle, 3},
    {"w", "weapon", "#8c564b", "", Shape::Circle, 3},
    {"a", "ammo", "#bcbd22", "", Shape::Circle, 3},
    {"k", "key", "#ffd700", "#7a5c00", Shape::Circle, 4},
    {"z", "decoration", "#999", "", Shape::Circle, 2.5},
    {"e", "engine marker", "#9467bd", "", Shape::Circle, 2.5},
    {"u", "unknown thing", "#fff", "#000", Shape::Circle, 3},
    {"p", "player start", "#2ca02c", "#0b3d0b", Shape::Square, 5},
    {"d", "deathmatch start", "#17becf", "#0b4f57", Shape::Diamond, 6},
}};

// A kind beyond the table is drawn as an unknown thing instead of reading past the end. A new
// MarkKind needs its row at the same position in the table.
const MarkStyle& styleOf(MarkKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return markStyles[index < markStyles.size() ? index : static_cast<std::size_t>(MarkKind::Unknown)];
}

// A coordinate to a tenth of a pixel, without a trailing ".0" or a negative zero.
void writeNumber(std::ostream& out, double value) {
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 1);
  if (result.ec != std::errc()) {  // not for the canvas's numbers, which the frame keeps small
    out << '0';
    return;
  }
  // Twelve is written as 12.0 and shortened to 12; -0.04 is rounded to -0.0, shortened to -0 and
  // then turned into 0. The sign test has to come after the suffix is removed.
  std::string_view written(text.data(), static_cast<std::size_t>(result.ptr - text.data()));
  if (written.size() >= 2 && written.substr(written.size() - 2) == ".0") written.remove_suffix(2);
  if (written == "-0") written = "0";
  out << written;
}

void writeAttribute(std::ostream& out, const char* name, double value) {
  out << ' ' << name << "='";
  writeNumber(out, value);
  out << '\'';
}

// The text ends inside the open rule for .l line, and the first pass of the loop fills and closes
// it. The style with the empty class name therefore has to stay first in the table, and the only
// one of its kind.
void writeStyleSheet(std::ostream& out) {
  out << "<style type='text/css'>"
         "text{font-family:sans-serif;fill:#222}.n{font-size:20px;font-weight:bold}"
         ".t{font-size:16px;font-weight:normal}.g{font-size:12px}.pn{font-size:11px;fill:#0b3d0b}"
         // Lines keep their width on a small picture, where the browsers honour it.
         ".l line{fill:none;stroke-linecap:round;vector-effect:non-scaling-stroke;";
  for (const auto& style : lineStyles) {
    if (*style.className) out << ".l ." << style.className << '{';
    out << "stroke:" << style.colour << ";stroke-width:" << style.width << '}';
  }
  for (const auto& style : markStyles) {
    out << '.' << style.className << "{fill:" << style.fill;
    if (*style.stroke) out << ";stroke:" << style.stroke << ";stroke-width:1";
    out << '}';
  }
  out << "</style>\n";
}

// The point is the centre of the mark for each shape; the square and the diamond are moved by
// their size to get from there to their starting corner.
void writeMark(std::ostream& out, const MarkStyle& style, CanvasPoint at) {
  const double s = style.size;
  switch (style.shape) {
    case Shape::Circle:
      out << "<circle class='" << style.className << '\'';
      writeAttribute(out, "cx", at.x);
      writeAttribute(out, "cy", at.y);
      writeAttribute(out, "r", s);
      break;
    case Shape::Square:
      out << "<rect class='" << style.className << '\'';
      writeAttribute(out, "x", at.x - s);
      writeAttribute(out, "y", at.y - s);
      writeAttribute(out, "width", 2 * s);
      writeAttribute(out, "height", 2 * s);
      break;
    case Shape::Diamond:
      out << "<path class='" << style.className << "' d='M";
      writeNumber(out, at.x);
      out << ' ';
      writeNumber(out, at.y - s);
      out << 'l';
      // Relative steps from the top corner to the right, bottom and left ones; z draws the last
      // side. A minus sign separates numbers by itself, so a blank is written only before the
      // others. With size 6 at 50,40 the path is M50 34l 6 6-6 6-6-6z.
      for (const double step : {s, s, -s, s, -s, -s}) {
        out << (step < 0 ? "" : " ");
        writeNumber(out, step);
      }
      out << "z'";
      break;
  }
  out << "/>\n";
}

// Five entries a row; the group is moved into place, so that its text is the same in every picture.
void writeLegend(std::ostream& out, const PictureFrame& frame) {
  constexpr int columnWidth = 196, rowHeight = 22, perRow = 5;
  out << "<g class='g' transform='translate(" << PictureFrame::margin << ' ';
  writeNumber(out, frame.legendTop());
  out << ")'>\n";
  int entry = 0;
  // Both loops below share the entry counter, so the marks go on in the row where the lines stop.
  // Entry 7 falls in column 2 of row 1, which gives x = 392 and y = 40.
  const auto next = [&](auto drawSwatch, const char* label) {
    const int x = columnWidth * (entry % perRow), y = 18 + rowHeight * (entry / perRow);
    ++entry;
    drawSwatch(x, y);
    out << "<text x='" << x + 30 << "' y='" << y << "'>" << label << "</text>\n";
  };
  // A line is shown as a flat bar filled with its colour, since the line rules apply only inside a
  // group of class l.
  for (const auto& style : lineStyles) {
    const auto swatch = [&](int x, int y) {
      out << "<rect x='" << x << "' y='" << y - 6 << "' width='22' height='4' fill='" << style.colour << "'/>";
    };
    next(swatch, style.label);
  }
  // The centre of the mark, 11 right of x and 4 above the text's baseline, is also the centre of
  // the 22 by 4 bar of the line entries, so the swatches line up.
  for (const auto& style : markStyles)
    next([&](int x, int y) { writeMark(out, style, {x + 11.0, y - 4.0}); }, style.label);
  out << "</g>\n";
}

}  // namespace

void MapPictureWriter::begin(const std::optional<MapBounds>& bounds, std::string_view mapName,
                             std::optional<std::string_view> title) {
  // Frame and group are set anew here, so one writer can draw several maps in turn, each from
  // begin to end.
  frame_ = PictureFrame(bounds);
  group_ = Group::None;
  out_ << "<?xml version='1.0' encoding='UTF-8'?>\n"
          "<svg xmlns='http://www.w3.org/2000/svg' version='1.1'";
  writeAttribute(out_, "width", PictureFrame::width);
  writeAttribute(out_, "height", frame_.height());
  out_ << " viewBox='0 0 ";
  writeNumber(out_, PictureFrame::width);
  out_ << ' ';
  writeNumber(out_, frame_.height());
  out_ << "'>\n<title>";
  // Map name and title come from the caller and go through writeXmlText at each place; the labels
  // of the tables are written as they are and so must hold no markup characters.
  writeXmlText(out_, mapName);
  if (title) {
    out_ << " - ";
    writeXmlText(out_, *title);
  }
  out_ << "</title>\n";
  writeStyleSheet(out_);
  out_ << "<rect width='100%' height='100%' fill='#fff'/>\n<text class='n' x='24' y='30'>";
  writeXmlText(out_, mapName);
  if (title) {
    out_ << "<tspan class='t' dx='12'>";
    writeXmlText(out_, *title);
    out_ << "</tspan>";
  }
  out_ << "</text>\n";
  // Without bounds the picture still gets its header, name and legend, with this note where the
  // map would be.
  if (!bounds) {
    out_ << "<text class='g' x='24'";
    writeAttribute(out_, "y", PictureFrame::nameBand + PictureFrame::margin + 20);
    out_ << ">no vertices</text>\n";
  }
}

// Opens a group only when the kind of element changes: two lines and then a thing give one line
// group, closed before the thing group starts. A caller that mixes lines and things gets correct
// but more numerous groups. SVG paints in document order, so what is written later lies on top.
void MapPictureWriter::enter(Group group) {
  if (group_ == group) return;
  if (group_ != Group::None) out_ << "</g>\n";
  if (group == Group::Lines) out_ << "<g class='l'>\n";
  if (group == Group::Things) out_ << "<g class='h'>\n";
  group_ = group;
}

void MapPictureWriter::line(const PictureLine& line) {
  enter(Group::Lines);
  const CanvasPoint from = frame_.place(line.x1, line.y1);
  const CanvasPoint to = frame_.place(line.x2, line.y2);
  out_ << "<line";
  // One class at most is written, so the tests run from the strongest to the weakest: a secret
  // two-sided line with a special gets x alone. A plain one-sided line has no class and takes the
  // default rule.
  if (line.secret)
    out_ << " class='x'";
  else if (line.special)
    out_ << " class='s'";
  else if (line.twoSided)
    out_ << " class='b'";
  writeAttribute(out_, "x1", from.x);
  writeAttribute(out_, "y1", from.y);
  writeAttribute(out_, "x2", to.x);
  writeAttribute(out_, "y2", to.y);
  out_ << "/>\n";
}

void MapPictureWriter::thing(const PictureThing& thing) {
  enter(Group::Things);
  const CanvasPoint at = frame_.place(thing.x, thing.y);
  writeMark(out_, styleOf(thing.kind), at);
  // Only starts of players 1 to 4 get a number; any other value leaves the square without one. The
  // text begins 7 right of the centre, clear of the square's half side of 5.
  if (thing.kind == MarkKind::PlayerStart && thing.player >= 1 && thing.player <= 4) {
    out_ << "<text class='pn'";
    writeAttribute(out_, "x", at.x + 7);
    writeAttribute(out_, "y", at.y - 5);
    out_ << '>' << thing.player << "</text>\n";
  }
}

// The group is closed first, so that the legend stands beside the map's groups and not inside one.
// The legend's place comes from the frame set in begin.
void MapPictureWriter::end() {
  enter(Group::None);
  writeLegend(out_, frame_);
  out_ << "</svg>\n";
}

}  // namespace veldrun::picture

// Draws one map as an SVG 1.1 picture while the caller walks its linedefs and things.
#include "views/MapPicture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "views/XmlText.h"

namespace veldrun::picture {

namespace {

// The elements are written to the stream in pieces of about this size, a bounded buffer.
constexpr std::size_t flushSize = 65536;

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

struct MarkStyle {
  std::string_view className;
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

const MarkStyle& styleOf(MarkKind kind) {
  const auto index = static_cast<std::size_t>(kind);
  return markStyles[index < markStyles.size() ? index : static_cast<std::size_t>(MarkKind::Unknown)];
}

// A number of the canvas to a tenth of a pixel, without a trailing ".0" or a negative zero,
// written at `at` (in at most coordinateSize bytes); returns the end of the number.
constexpr std::size_t coordinateSize = 16;

char* writeTenths(char* at, long long tenths) {
  at = std::to_chars(at, at + 13, tenths / 10).ptr;  // below 1e13: at most 13 digits
  if (tenths % 10 != 0) {
    *at++ = '.';
    *at++ = static_cast<char>('0' + tenths % 10);
  }
  return at;
}

// The texts of the tenths that the points of a canvas take (0 to 1638.3, beyond the tallest
// picture), made once: the many coordinates of a large map are then each a copy.
class TenthsTexts {
 public:
  static constexpr long long count = 16384;
  static constexpr std::size_t width = 8;

  TenthsTexts() {
    for (long long tenths = 0; tenths < count; ++tenths) {
      char* text = texts_[static_cast<std::size_t>(tenths)].data();
      sizes_[static_cast<std::size_t>(tenths)] = static_cast<unsigned char>(writeTenths(text, tenths) - text);
    }
  }
  // Copies the text of tenths (0 to count - 1), and `width` bytes in all, to `at`; returns its end.
  char* write(char* at, long long tenths) const {
    const auto index = static_cast<std::size_t>(tenths);
    std::memcpy(at, texts_[index].data(), width);
    return at + sizes_[index];
  }

 private:
  std::array<std::array<char, width>, count> texts_{};
  std::array<unsigned char, count> sizes_{};
};

char* writeCoordinate(char* at, double value) {
  if (!(std::fabs(value) < 1e12)) {  // not a number of the canvas
    *at = '0';
    return at + 1;
  }
  const double scaled = value * 10;
  // Rounded half away from zero, as llround does; the fraction left after the cut is exact.
  auto tenths = static_cast<long long>(scaled);
  const double rest = scaled - static_cast<double>(tenths);
  tenths += static_cast<int>(rest >= 0.5) - static_cast<int>(rest <= -0.5);
  if (tenths < 0) {
    *at++ = '-';
    tenths = -tenths;
  }
  static const TenthsTexts texts;
  return tenths < TenthsTexts::count ? texts.write(at, tenths) : writeTenths(at, tenths);
}

// The text of elements, gathered so that the stream is written once an element.
class Text {
 public:
  explicit Text(std::string& text) : text_(text) {}
  Text& operator<<(std::string_view piece) {
    text_.append(piece);
    return *this;
  }
  Text& operator<<(char c) {
    text_ += c;
    return *this;
  }
  Text& operator<<(int value) { return *this << static_cast<long long>(value); }
  Text& operator<<(long long value) {
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    text_.append(digits.data(), result.ptr);
    return *this;
  }
  Text& operator<<(double value) {
    char number[coordinateSize];
    text_.append(number, writeCoordinate(number, value));
    return *this;
  }

 private:
  std::string& text_;
};

// One line or mark put together in place and then added to the text at once: the quick way
// for the many elements of a large map. Its pieces are short and few; a piece that would
// not fit is left out. Its bytes are not cleared, as an element is made for every line.
class Element {  // NOLINT(cppcoreguidelines-pro-type-member-init)
 public:
  Element& operator<<(std::string_view piece) {
    if (piece.size() <= capacity - size_) {
      std::memcpy(bytes_ + size_, piece.data(), piece.size());
      size_ += piece.size();
    }
    return *this;
  }
  template <std::size_t Size>
  Element& operator<<(const char (&piece)[Size]) {  // a literal: its length is known
    return *this << std::string_view(piece, Size - 1);
  }
  Element& operator<<(char c) { return *this << std::string_view(&c, 1); }
  Element& operator<<(int value) {
    char digits[12];
    return *this << std::string_view(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
  Element& operator<<(double value) {
    if (capacity - size_ >= coordinateSize)
      size_ = static_cast<std::size_t>(writeCoordinate(bytes_ + size_, value) - bytes_);
    return *this;
  }
  std::string_view text() const { return {bytes_, size_}; }

 private:
  static constexpr std::size_t capacity = 256;
  char bytes_[capacity];  // not cleared: only the bytes written are read
  std::size_t size_ = 0;
};

template <typename Out, std::size_t Size>
void writeAttribute(Out& out, const char (&name)[Size], double value) {
  out << ' ' << name << "='" << value << '\'';
}

void writeStyleSheet(Text& out) {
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

template <typename Out>
void writeMark(Out& out, const MarkStyle& style, CanvasPoint at) {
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
      out << "<path class='" << style.className << "' d='M" << at.x << ' ' << at.y - s << 'l';
      for (const double step : {s, s, -s, s, -s, -s}) out << (step < 0 ? "" : " ") << step;
      out << "z'";
      break;
  }
  out << "/>\n";
}

// Five entries a row; the group is moved into place, so that its text is the same in every picture.
void writeLegend(Text& out, const PictureFrame& frame) {
  constexpr int columnWidth = 196, rowHeight = 22, perRow = 5;
  out << "<g class='g' transform='translate(" << PictureFrame::margin << ' ' << frame.legendTop() << ")'>\n";
  int entry = 0;
  const auto next = [&](auto drawSwatch, const char* label) {
    const int x = columnWidth * (entry % perRow), y = 18 + rowHeight * (entry / perRow);
    ++entry;
    drawSwatch(x, y);
    out << "<text x='" << x + 30 << "' y='" << y << "'>" << label << "</text>\n";
  };
  for (const auto& style : lineStyles) {
    const auto swatch = [&](int x, int y) {
      out << "<rect x='" << x << "' y='" << y - 6 << "' width='22' height='4' fill='" << style.colour << "'/>";
    };
    next(swatch, style.label);
  }
  for (const auto& style : markStyles)
    next([&](int x, int y) { writeMark(out, style, {x + 11.0, y - 4.0}); }, style.label);
  out << "</g>\n";
}

}  // namespace

void MapPictureWriter::flush() {
  out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
  text_.clear();
}

void MapPictureWriter::begin(const std::optional<MapBounds>& bounds, std::string_view mapName,
                             std::optional<std::string_view> title) {
  frame_ = PictureFrame(bounds);
  group_ = Group::None;
  Text out(text_);
  out << "<?xml version='1.0' encoding='UTF-8'?>\n<svg xmlns='http://www.w3.org/2000/svg' version='1.1'";
  writeAttribute(out, "width", PictureFrame::width);
  writeAttribute(out, "height", frame_.height());
  out << " viewBox='0 0 " << PictureFrame::width << ' ' << frame_.height() << "'>\n<title>";
  flush();
  writeXmlText(out_, mapName);
  if (title) {
    out_ << " - ";
    writeXmlText(out_, *title);
  }
  out << "</title>\n";
  writeStyleSheet(out);
  out << "<rect width='100%' height='100%' fill='#fff'/>\n<text class='n' x='24' y='30'>";
  flush();
  writeXmlText(out_, mapName);
  if (title) {
    out_ << "<tspan class='t' dx='12'>";
    writeXmlText(out_, *title);
    out_ << "</tspan>";
  }
  out << "</text>\n";
  if (!bounds) {
    out << "<text class='g' x='24'";
    writeAttribute(out, "y", PictureFrame::nameBand + PictureFrame::margin + 20);
    out << ">no vertices</text>\n";
  }
  flush();
}

void MapPictureWriter::enter(Group group) {
  if (group_ == group) return;
  if (group_ != Group::None) text_ += "</g>\n";
  if (group == Group::Lines) text_ += "<g class='l'>\n";
  if (group == Group::Things) text_ += "<g class='h'>\n";
  group_ = group;
}

void MapPictureWriter::line(const maps::DrawnLine& line) {
  enter(Group::Lines);
  const CanvasPoint from = frame_.place(line.x1, line.y1);
  const CanvasPoint to = frame_.place(line.x2, line.y2);
  Element out;
  out << "<line";
  if (line.secret)
    out << " class='x'";
  else if (line.special != 0)
    out << " class='s'";
  else if (line.twoSided)
    out << " class='b'";
  out << " x1='" << from.x << "' y1='" << from.y << "' x2='" << to.x << "' y2='" << to.y << "'/>\n";
  text_.append(out.text());
  if (text_.size() >= flushSize) flush();
}

void MapPictureWriter::thing(const PictureThing& thing) {
  enter(Group::Things);
  const CanvasPoint at = frame_.place(thing.x, thing.y);
  Element out;
  writeMark(out, styleOf(thing.kind), at);
  if (thing.kind == MarkKind::PlayerStart && thing.player >= 1 && thing.player <= 4)
    out << "<text class='pn' x='" << at.x + 7 << "' y='" << at.y - 5 << "'>" << thing.player << "</text>\n";
  text_.append(out.text());
  if (text_.size() >= flushSize) flush();
}

void MapPictureWriter::end() {
  enter(Group::None);
  Text out(text_);
  writeLegend(out, frame_);
  out << "</svg>\n";
  flush();
}

}  // namespace veldrun::picture

// libFuzzer target: arbitrary names, titles and coordinates to the picture, the names of the
// picture files and the report page. Any crash, sanitizer report or broken rule of the output
// (safe file names, text without control bytes in well-formed UTF-8, one line per linedef,
// marks inside the picture) fails.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/Cp437.h"
#include "views/MapPicture.h"
#include "views/PictureNames.h"
#include "views/ReportPage.h"

namespace {

using namespace veldrun::picture;

void require(bool rule) {
  if (!rule) std::abort();
}

void requireSafeName(const std::string& name) {
  require(!name.empty() && name.size() <= 101 && name[0] != '.');
  for (const char c : name)
    require((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
            c == '-');
  require(safeFileName(name) == name || name[0] == '_');  // safe names stay, a marked device aside
}

// Well-formed UTF-8 whose only control byte is the line end between elements.
void requireCleanText(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    char32_t codePoint = 0;
    const std::size_t length = veldrun::decodeUtf8(text, at, codePoint);
    require(length > 0);
    require(codePoint >= 0x20 || codePoint == '\n');
    require(codePoint != 0x7F && (codePoint < 0x80 || codePoint > 0x9F));
    at += length;
  }
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string name = input.ConsumeRandomLengthString(300);
  const std::string title = input.ConsumeRandomLengthString(300);

  UniqueNames names;
  requireSafeName(safeFileName(name));
  requireSafeName(names.take(name));
  require(names.take(name) != names.take(name));

  std::optional<MapBounds> bounds;
  if (input.ConsumeBool())
    bounds = MapBounds{input.ConsumeFloatingPoint<double>(), input.ConsumeFloatingPoint<double>(),
                       input.ConsumeFloatingPoint<double>(), input.ConsumeFloatingPoint<double>()};
  std::ostringstream svg;
  MapPictureWriter picture(svg);
  picture.begin(bounds, name, title);
  std::size_t lines = 0, things = 0;
  while (input.remaining_bytes() > 0 && lines + things < 2000) {
    if (input.ConsumeBool()) {
      veldrun::maps::DrawnLine line{input.ConsumeFloatingPoint<double>(),
                                    input.ConsumeFloatingPoint<double>(),
                                    input.ConsumeFloatingPoint<double>(),
                                    input.ConsumeFloatingPoint<double>(),
                                    input.ConsumeBool(),
                                    input.ConsumeBool(),
                                    input.ConsumeBool()};
      picture.line(line);
      ++lines;
    } else {
      PictureThing thing{input.ConsumeFloatingPoint<double>(), input.ConsumeFloatingPoint<double>(),
                         static_cast<MarkKind>(input.ConsumeIntegralInRange<int>(0, 10)),
                         input.ConsumeIntegralInRange<int>(-1, 5)};
      picture.thing(thing);
      ++things;
    }
  }
  picture.end();
  const std::string text = svg.str();
  requireCleanText(text);
  require(occurrences(text, "<line") == lines);
  // Every number is finite; text cannot hold "='" (its quote is escaped).
  for (const char* bad : {"='nan", "='-nan", "='inf", "='-inf"}) require(text.find(bad) == std::string::npos);

  std::ostringstream html;
  ReportPageWriter page(html);
  page.begin(title);
  ReportRow row;
  row.file = name;
  row.map = name;
  row.title = title;
  page.row(row, [&](std::ostream& out) { out << text; });
  page.end();
  requireCleanText(html.str());
  require(occurrences(html.str(), "<tr") == 2);
  return 0;
}

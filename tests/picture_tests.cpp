// Tests of the pictures and the report page: the SVG as XML and as geometry, the text they carry,
// the names of the picture files, and the page as HTML.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/PackedPictures.h"
#include "support/RunProgram.h"
#include "support/SampleMaps.h"
#include "support/WadBuilder.h"
#include "support/XmlTools.h"
#include "views/MapPicture.h"
#include "views/PackedPicture.h"
#include "views/PictureNames.h"
#include "views/ReportPage.h"
#include "views/XmlText.h"

namespace veldrun {
namespace {

using maps::DrawnLine;
using picture::MapBounds;
using picture::MarkKind;
using picture::PictureThing;
using test::SampleMap;
using test::TemporaryFolder;

namespace fs = std::filesystem;

using test::countOf;
using test::markCount;
using test::runTool;
using test::xmllint;
using test::xpath;

// Binary mode keeps the bytes as they stand on disk, which the PNG check and the coordinate search
// rely on. A file that does not open reads as an empty string, with no error of its own.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The -1s mark a view box that was not found: without the attribute XPath's string() is empty, the
// first extraction stops before storing, and the others do nothing after it. No test expects -1,
// so a missing view box fails the comparisons.
struct ViewBox {
  double x = -1, y = -1, width = -1, height = -1;
};

ViewBox viewBoxOf(const fs::path& svg) {
  std::istringstream values(xpath(svg, "string(/*/@viewBox)"));
  ViewBox box;
  values >> box.x >> box.y >> box.width >> box.height;
  return box;
}

// Every coordinate of a line or a mark lies inside the view box.
void expectDrawingInside(const std::string& svg, const ViewBox& box) {
  // Only attributes with these six names are looked at, which covers line ends and circle centres
  // but not, for example, the d of a diamond's path. The word boundary keeps the pattern from
  // matching the tail of a longer name.
  const std::regex coordinate("\\b(x1|x2|cx|y1|y2|cy)='([^']*)'");
  int seen = 0;
  for (auto match = std::sregex_iterator(svg.begin(), svg.end(), coordinate); match != std::sregex_iterator();
       ++match, ++seen) {
    // The first letter settles x1 and x2; cx begins with c and so needs its own comparison. What
    // is left, y1, y2 and cy, is measured against the height.
    const bool horizontal = (*match)[1].str()[0] == 'x' || (*match)[1].str() == "cx";
    const double value = std::stod((*match)[2].str());
    // Width and height serve directly as upper limits, which holds only for a view box that starts
    // at (0, 0).
    const double limit = horizontal ? box.width : box.height;
    // A coordinate written as nan is parsed by stod to a NaN, for which both comparisons are
    // false, so it fails here too. Text that is no number at all makes stod throw.
    EXPECT_TRUE(value >= 0 && value <= limit) << (*match)[0].str() << " outside 0.." << limit;
  }
  // Without this a drawing with no matching coordinate would pass, since the loop would never run.
  EXPECT_GT(seen, 0);
}

// The file is always map.svg in the given folder, so a second call in one test overwrites the
// first picture. Finish all queries on one map before writing the next, even though the returned
// paths are held in different variables.
fs::path writeMap(const TemporaryFolder& folder, const SampleMap& map, std::string_view name,
                  std::optional<std::string_view> title = std::nullopt) {
  const fs::path path = folder / "map.svg";
  test::writeFile(path, test::drawnMap(map, name, title));
  return path;
}

// ---- text in XML --------------------------------------------------------------

TEST(XmlText, EscapesMarkupAndLeavesOutWhatXmlCannotHold) {
  // Controls, tab and newline included, vanish; markup characters become entities; each byte that
  // is not part of well-formed UTF-8 becomes one U+FFFD (EF BF BD), so a sequence cut after two
  // bytes gives two of them. The literal before "b" is split because a hex escape would take the b
  // as a further digit, and the string with a NUL needs its length given.
  const struct {
    std::string in, out;
  } cases[] = {
      {"MAP01", "MAP01"},
      {"a<b>&c", "a&lt;b&gt;&amp;c"},
      {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
      {"\x01tab\there\nline\x1F\x7F end", "tabhereline end"},
      {"caf\xC3\xA9 \xE2\x96\x91", "caf\xC3\xA9 \xE2\x96\x91"},  // well-formed UTF-8 stays
      {"a\xC2\x85"
       "b",
       "ab"},                                      // C1 control U+0085
      {"\xEF\xBF\xBE\xEF\xBF\xBF!", "!"},          // U+FFFE, U+FFFF
      {"\xFF", "\xEF\xBF\xBD"},                    // no UTF-8 lead byte
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},    // overlong '/'
      {"x\xE2\x82", "x\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short at the end
      {std::string("a\0b", 3), "ab"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    picture::writeXmlText(out, c.in);
    EXPECT_EQ(out.str(), c.out) << "for " << c.in;
  }
}

// ---- the SVG ------------------------------------------------------------------

TEST(MapPicture, OneLinePerLinedefOneMarkPerThingAndAWellFormedDocument) {
  REQUIRE_TOOL(test::xmllintPath());
  TemporaryFolder folder;
  const SampleMap room = test::sampleRoom();
  const fs::path svg = writeMap(folder, room, "MAP01", "MAP01: Entryway");
  // With --noout xmllint prints nothing but its complaints, so an empty error text rules out
  // warnings as well as errors.
  const auto check = xmllint({"--noout", svg.string()});
  EXPECT_EQ(check.exitStatus, 0) << check.error;
  EXPECT_EQ(check.error, "");

  EXPECT_EQ(xpath(svg, countOf("line")), "7");  // the legend shows lines as swatches, not lines
  // Elements are matched by local-name() because a bare name in XPath 1.0 finds only elements in
  // no namespace. The four kinds of line, 4 + 1 + 1 + 1, add up to the 7 above.
  EXPECT_EQ(xpath(svg, "count(//*[local-name()='line'][not(@class)])"), "4");  // one-sided
  EXPECT_EQ(xpath(svg, "count(//*[local-name()='line'][@class='b'])"), "1");
  EXPECT_EQ(xpath(svg, "count(//*[local-name()='line'][@class='s'])"), "1");
  EXPECT_EQ(xpath(svg, "count(//*[local-name()='line'][@class='x'])"), "1");
  // The 15 marks are the 9 circles, 4 squares and 2 diamonds counted below; the players' numbers
  // are text beside them and are not counted as marks.
  EXPECT_EQ(xpath(svg, markCount), "15");
  // Each category its own mark; the starts as squares and diamonds.
  const std::string marks = "//*[local-name()='g'][@class='h']/*";
  for (const char* kind : {"m", "o", "i", "w", "a", "k", "z", "e", "u"})
    EXPECT_EQ(xpath(svg, "count(" + marks + "[local-name()='circle'][@class='" + kind + "'])"), "1") << kind;
  EXPECT_EQ(xpath(svg, "count(" + marks + "[local-name()='rect'][@class='p'])"), "4");
  EXPECT_EQ(xpath(svg, "count(" + marks + "[local-name()='path'][@class='d'])"), "2");
  // The second predicate counts among the texts left by the first, so [3] is the third text in the
  // group, not its third child.
  EXPECT_EQ(xpath(svg, "string(" + marks + "[local-name()='text'][3])"), "3");  // player 3's number
  // The path goes from the root to its direct child, so a title nested deeper in the drawing would
  // not be taken for the document's own.
  EXPECT_EQ(xpath(svg, "string(/*/*[local-name()='title'])"), "MAP01 - MAP01: Entryway");
}

// The longer side gets 976 pixels, the width of 1024 less a margin of 24 at each side, whether it
// runs across or up. The shorter side follows at the same scale, so a wide map changes the
// picture's height and a tall one is centred in its width.
TEST(MapPicture, NorthUpAndTheLongerSideFillsTheWidthBetweenMargins) {
  REQUIRE_TOOL(test::xmllintPath());
  TemporaryFolder folder;
  // 256 x 128 map units: 976 / 256 = 3.8125 pixels a unit, the drawing 976 x 488 from (24, 68):
  // 44 for the name band and 24 of margin above; below it 24 of margin and the legend's 82.
  const fs::path wide = writeMap(folder, test::sampleRoom(), "MAP01");
  const ViewBox box = viewBoxOf(wide);
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.width, 1024);
  EXPECT_EQ(box.height, 68 + 488 + 24 + 82);
  EXPECT_EQ(xpath(wide, "string(/*/@width)"), "1024");
  EXPECT_EQ(xpath(wide, "string(/*/@height)"), "662");
  // The position counts among the lines of one parent, so these paths rely on the lines being
  // siblings, in the order of the map's lines. The south wall lies at the drawing's bottom, 68 +
  // 488 = 556, and runs from 24 to 24 + 976 = 1000.
  const std::string first = "//*[local-name()='line'][1]/@";  // (0, 0) to (256, 0): the south wall
  EXPECT_EQ(xpath(wide, "string(" + first + "x1)"), "24");
  EXPECT_EQ(xpath(wide, "string(" + first + "y1)"), "556");
  EXPECT_EQ(xpath(wide, "string(" + first + "x2)"), "1000");
  EXPECT_EQ(xpath(wide, "string(" + first + "y2)"), "556");
  const std::string third = "//*[local-name()='line'][3]/@";  // (256, 128) to (0, 128): the north wall
  EXPECT_EQ(xpath(wide, "string(" + third + "y1)"), "68");
  // The monster at (16, 96): 24 + 16 * 3.8125 = 85, 68 + (128 - 96) * 3.8125 = 190.
  EXPECT_EQ(xpath(wide, "string(//*[@class='h']/*[1]/@cx)"), "85");
  EXPECT_EQ(xpath(wide, "string(//*[@class='h']/*[1]/@cy)"), "190");
  expectDrawingInside(readFile(wide), box);

  // 100 x 400 map units: 2.44 a unit, the drawing 244 x 976, centred across from x = 390.
  SampleMap tall;
  // The bounds are given as least x, least y, greatest x, greatest y. They start away from zero,
  // so the expected numbers come out only if the least values are subtracted before scaling: x =
  // -50 lands on (1024 - 244) / 2 = 390.
  tall.bounds = MapBounds{-50, 1000, 50, 1400};
  tall.lines = {{-50, 1000, 50, 1400}, {-50, 1400, 50, 1000, true}};
  const fs::path high = writeMap(folder, tall, "MAP02");
  const ViewBox tallBox = viewBoxOf(high);
  EXPECT_EQ(tallBox.width, 1024);
  EXPECT_EQ(tallBox.height, 68 + 976 + 24 + 82);
  EXPECT_EQ(xpath(high, "string(//*[local-name()='line'][1]/@x1)"), "390");
  // The line rises from the south-west corner to the north-east one: y = 1000 is drawn at 68 + 976
  // = 1044 and y = 1400 at 68.
  EXPECT_EQ(xpath(high, "string(//*[local-name()='line'][1]/@y1)"), "1044");
  EXPECT_EQ(xpath(high, "string(//*[local-name()='line'][1]/@x2)"), "634");
  EXPECT_EQ(xpath(high, "string(//*[local-name()='line'][1]/@y2)"), "68");
}

// The same, read from the bytes without xmllint: the map's y axis is flipped, so the north
// wall (y = 128) is drawn at the top of the drawing (68) and the south wall (y = 0) below (556).
TEST(MapPicture, NorthIsUpInTheBytesThemselves) {
  const std::string svg = test::drawnMap(test::sampleRoom(), "MAP01", std::nullopt);
  // The pattern wants the element to end right after y2, so lines that carry a class after it are
  // passed over. The indices below therefore count one-sided lines only.
  const std::regex line("<line x1='([^']*)' y1='([^']*)' x2='([^']*)' y2='([^']*)'/>");
  std::vector<std::vector<std::string>> lines;
  for (auto match = std::sregex_iterator(svg.begin(), svg.end(), line); match != std::sregex_iterator(); ++match)
    lines.push_back({(*match)[1], (*match)[2], (*match)[3], (*match)[4]});
  // An assertion that ends the test, because lines[2] is read below and would lie past the end of
  // a shorter vector.
  ASSERT_GE(lines.size(), 3u) << svg;
  EXPECT_EQ(lines[0], (std::vector<std::string>{"24", "556", "1000", "556"}));  // (0, 0) to (256, 0)
  // Columns 1 and 3 hold y1 and y2, in the order of the pattern's groups; both ends of the north
  // wall are at the top.
  EXPECT_EQ(lines[2][1], "68");                                                 // (256, 128) to (0, 128)
  EXPECT_EQ(lines[2][3], "68");
}

// The canvas's numbers to a tenth of a pixel, rounded half away from zero, without a ".0"
// or a negative zero. A 976-unit square is drawn one pixel a unit from (24, 68).
TEST(MapPicture, CoordinatesAreWrittenToATenthOfAPixel) {
  REQUIRE_TOOL(test::xmllintPath());
  TemporaryFolder folder;
  // Each x has 24 added and is then rounded: 0.04 gives 24.04 and "24", 0.05 gives 24.05 and
  // "24.1", 75.96 gives 99.96 and "100" without a decimal. 2000 would come to 2024, beyond the
  // canvas, and is held at 1012, which is 12 short of the right edge.
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {-12, "12"},    {0, "24"},      {0.04, "24"},  {0.05, "24.1"},      {0.96, "25"},
      {75.5, "99.5"}, {75.96, "100"}, {976, "1000"}, {987.949, "1011.9"}, {2000, "1012"},  // at the edge
  };
  SampleMap map;
  map.bounds = MapBounds{0, 0, 976, 976};
  // Every case becomes a full-height vertical line, so its x shows up in the drawing in the order
  // of the table.
  for (const auto& c : cases) map.lines.push_back({c.x, 0, c.x, 976});
  map.things.push_back({0, 976, MarkKind::DeathmatchStart});  // a diamond of half-diagonal 6
  const fs::path svg = writeMap(folder, map, "MAP01");
  // XPath positions start at 1, hence i + 1 for the case at index i.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string line = "//*[local-name()='line'][" + std::to_string(i + 1) + "]/@";
    EXPECT_EQ(xpath(svg, "string(" + line + "x1)"), cases[i].text) << cases[i].x;
    EXPECT_EQ(xpath(svg, "string(" + line + "y1)"), "1044");
    EXPECT_EQ(xpath(svg, "string(" + line + "y2)"), "68");
  }
  // The thing at (0, 976) is the drawing's top left corner, (24, 68). The path starts at the upper
  // tip, 68 - 6 = 62, goes by relative steps to the right, lower and left tips, and z closes it; a
  // minus sign also serves as the separator between numbers.
  EXPECT_EQ(xpath(svg, "string(//*[@class='h']/*[1]/@d)"), "M24 62l 6 6-6 6-6-6z");
}

TEST(MapPicture, MapsWithoutAreaOrWithStrayNumbersStayInsideThePicture) {
  REQUIRE_TOOL(test::xmllintPath());
  TemporaryFolder folder;
  const double infinity = HUGE_VAL;
  const double nan = std::nan("");
  // Each map is given as bounds, lines and things. The large span overflows although both of its
  // ends are finite: 1.7e308 - (-1.7e308) = 3.4e308 is more than the largest double, about
  // 1.8e308, and becomes infinity. Dividing by a zero or infinite span is what these cases would
  // bring into the coordinates.
  const struct {
    const char* what;
    SampleMap map;
  } cases[] = {
      {"one point", {MapBounds{5, 5, 5, 5}, {{5, 5, 5, 5}}, {{5, 5, MarkKind::Monster}}}},
      {"one straight line", {MapBounds{0, 7, 128, 7}, {{0, 7, 128, 7, false, true}}, {}}},
      {"no vertices, things alone", {std::nullopt, {}, {{300, -20, MarkKind::PlayerStart, 1}}}},
      {"bounds that are no numbers", {MapBounds{nan, 0, infinity, 1}, {{0, 0, 1, 1}}, {}}},
      {"bounds the wrong way round", {MapBounds{10, 10, 0, 0}, {{0, 0, 10, 10}}, {}}},
      {"a span too large for a double", {MapBounds{-1.7e308, 0, 1.7e308, 1}, {{0, 0, 1, 1}}, {}}},
      {"coordinates that are no numbers",
       {MapBounds{0, 0, 64, 64}, {{nan, 0, infinity, -infinity}}, {{nan, nan, MarkKind::Key}}}},
      {"things far outside the bounds",
       {MapBounds{0, 0, 64, 64}, {{0, 0, 64, 64}}, {{-30000, 30000, MarkKind::Boss}, {1e9, -1e9, MarkKind::Ammo}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path svg = writeMap(folder, c.map, "E1M1");
    const auto check = xmllint({"--noout", svg.string()});
    EXPECT_EQ(check.error, "");
    // Nothing is dropped for having odd coordinates: a line with NaN ends and things far out of
    // bounds are still drawn, at places inside the picture.
    EXPECT_EQ(xpath(svg, countOf("line")), std::to_string(c.map.lines.size()));
    EXPECT_EQ(xpath(svg, markCount), std::to_string(c.map.things.size()));
    const ViewBox box = viewBoxOf(svg);
    EXPECT_EQ(box.width, 1024);
    // 44 for the name band and 82 for the legend; even a map without any height must leave some
    // room between them.
    EXPECT_GT(box.height, 44 + 82);
    expectDrawingInside(readFile(svg), box);
  }
}

TEST(MapPicture, NameAndTitleAreTextWhateverBytesTheyHold) {
  REQUIRE_TOOL(test::xmllintPath());
  TemporaryFolder folder;
  // The name mixes markup with a control byte, which disappears, and a stray 0xFF, which becomes
  // U+FFFD. The title holds "]]>" and a closing svg tag, which would break the document if written
  // raw.
  const fs::path svg = writeMap(folder, test::sampleRoom(), "<M&P>\x01\xFF", "]]> \"title\" </svg>\x7F");
  EXPECT_EQ(xmllint({"--noout", svg.string()}).error, "");
  // The string value of an element includes that of its children, so the title in the tspan
  // follows the name directly, with no separator.
  EXPECT_EQ(xpath(svg, "string(//*[local-name()='text'][@class='n'])"), "<M&P>\xEF\xBF\xBD]]> \"title\" </svg>");
  EXPECT_EQ(xpath(svg, "string(//*[local-name()='tspan'])"), "]]> \"title\" </svg>");
  // All the lines are still there, so the closing tag in the title did not end the drawing early.
  EXPECT_EQ(xpath(svg, countOf("line")), "7");
}

TEST(MapPicture, RsvgConvertRendersIt) {
  REQUIRE_TOOL(test::rsvgConvertPath());
  TemporaryFolder folder;
  const fs::path svg = writeMap(folder, test::sampleRoom(), "MAP01", "MAP01: Entryway");
  const fs::path png = folder / "map.png";
  const auto run = runTool(test::rsvgConvertPath(), {"--format=png", "--output", png.string(), svg.string()});
  EXPECT_EQ(run.exitStatus, 0) << run.error;
  EXPECT_EQ(run.error, "");
  const std::string bytes = readFile(png);
  // The checks below read up to byte 23: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
  // then 4 each for width and height. A shorter file must end the test here.
  ASSERT_GE(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
  // The IHDR's width and height, big-endian: 1024 x 662 as in the view box.
  const auto big32 = [&](std::size_t at) {
    // Each char goes through uint8_t first, because a signed char of 0x80 or more would be
    // sign-extended and fill the higher bytes with ones.
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
  };
  EXPECT_EQ(big32(16), 1024u);
  EXPECT_EQ(big32(20), 662u);
}

// ---- the names of the picture files --------------------------------------------

TEST(PictureNames, SafeFileNames) {
  // Letters, digits, dots, hyphens and underscores stay, any other byte becomes an underscore, and
  // so does a leading dot. The name is cut to 100 bytes, then the part before the first dot is
  // compared with the device names Windows reserves, without regard to case; a match gets an
  // underscore in front. That comes after the cut, so the result can be 101 bytes long.
  const struct {
    std::string in, out;
  } cases[] = {
      {"MAP01", "MAP01"},
      {"doom2-v1.9_final.wad", "doom2-v1.9_final.wad"},
      {"my level.wad", "my_level.wad"},
      {"../../etc/passwd", "_._.._etc_passwd"},
      {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
      {".hidden", "_hidden"},
      {".", "_"},
      {"..", "_."},
      {"", "_"},
      {"MAP\x01\x7F", "MAP__"},
      {"caf\xC3\xA9", "caf__"},  // each byte of the UTF-8 sequence
      {std::string("E1\0M1", 5), "E1_M1"},
      {"CON", "_CON"},
      {"con.wad", "_con.wad"},
      {"Com1.tar.gz", "_Com1.tar.gz"},
      {"lPt9", "_lPt9"},
      {"nul.", "_nul."},
      {"aux", "_aux"},
      {"PRN.svg", "_PRN.svg"},
      {"COM0", "COM0"},
      {"COM10", "COM10"},
      {"LPT", "LPT"},
      {"CONSOLE", "CONSOLE"},
      {"AUX 1", "AUX_1"},
      {std::string(200, 'a'), std::string(100, 'a')},
      {"con." + std::string(150, 'x'), "_con." + std::string(96, 'x')},  // cut first, then marked
      {"." + std::string(120, '/'), std::string(100, '_')},
  };
  for (const auto& c : cases) EXPECT_EQ(picture::safeFileName(c.in), c.out) << "for " << c.in;
}

TEST(PictureNames, NamesEqualWithoutRegardToCaseGetSuffixesInOrder) {
  picture::UniqueNames names;
  // The steps share one UniqueNames, so their order matters. Names are compared after being made
  // into file names: "a/b" and "A:B" both meet "a_b". "MAP01-2" is refused because "map01-2" was
  // already given out, and gets a suffix of its own; the count for MAP01 itself goes on
  // undisturbed to 4.
  const struct {
    std::string in, out;
  } sequence[] = {
      {"MAP01", "MAP01"}, {"map01", "map01-2"}, {"MAP01", "MAP01-3"}, {"MAP01-2", "MAP01-2-2"}, {"Map01", "Map01-4"},
      {"a/b", "a_b"},     {"a_b", "a_b-2"},     {"A:B", "A_B-3"},     {"con", "_con"},          {"_CON", "_CON-2"},
      {"", "_"},          {"/", "_-2"},
  };
  for (const auto& step : sequence) EXPECT_EQ(names.take(step.in), step.out) << "for " << step.in;
}

// 40,000 maps of one name, as a hostile WAD holds them: each name costs about one look-up
// (naming them by trying every suffix from -2 took minutes).
TEST(PictureNames, ManyEqualNamesAreNamedInLinearTime) {
  picture::UniqueNames names;
  const auto start = std::chrono::steady_clock::now();
  std::string last;
  // The two spellings count as one name. The first call gets no suffix and the n-th gets -n, so
  // the last one, i = 39999 and odd, is MAP01-40000.
  for (int i = 0; i < 40000; ++i) last = names.take(i % 2 ? "MAP01" : "map01");
  EXPECT_EQ(last, "MAP01-40000");
  // The second call already gave out MAP01-2, so asking for that very name must still avoid the
  // clash after the long run.
  EXPECT_EQ(names.take("MAP01-2"), "MAP01-2-2");
  // The steady clock is not moved by changes to the system time, so the difference is the time
  // that really passed.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(PictureNames, AFolderPerProbedFileAndAPicturePerMap) {
  // Two levels of numbering work together: PictureFolders keeps the folder names apart across all
  // files, while a PictureFileNames keeps the pictures apart within one folder.
  picture::PictureFolders folders("out");
  const fs::path doom2 = folders.folderFor("DOOM2.WAD");
  EXPECT_EQ(doom2, fs::path("out") / "DOOM2.WAD");
  picture::PictureFileNames maps(doom2);
  EXPECT_EQ(maps.pictureFor("MAP01"), doom2 / "MAP01.svg");
  EXPECT_EQ(maps.pictureFor("map01"), doom2 / "map01-2.svg");
  // A map without a name is called "unnamed" and then takes suffixes like any other name.
  EXPECT_EQ(maps.pictureFor(std::nullopt), doom2 / "unnamed.svg");
  EXPECT_EQ(maps.pictureFor(std::nullopt), doom2 / "unnamed-2.svg");
  EXPECT_EQ(maps.pictureFor("CON"), doom2 / "_CON.svg");
  // The same file probed again: a folder of its own, where its maps' names start afresh.
  const fs::path again = folders.folderFor("doom2.wad");
  EXPECT_EQ(again, fs::path("out") / "doom2.wad-2");
  EXPECT_EQ(picture::PictureFileNames(again).pictureFor("MAP01"), again / "MAP01.svg");
  EXPECT_EQ(folders.folderFor("maps.pk3"), fs::path("out") / "maps.pk3");
}

TEST(PictureNames, HostileNamesNeverWriteOutsideTheFolder) {
  // The output folder is one level inside the scratch folder, so a name that climbed a single
  // level would still land where the search below finds it.
  TemporaryFolder scratch;
  const fs::path out = scratch / "out";
  fs::create_directory(out);
  // The list is used both for the files and for the maps in each of them, which gives 17 x 17 =
  // 289 pictures.
  const std::vector<std::string> hostile = {
      "../escape.wad",
      "/etc/passwd",
      "..",
      ".",
      "a/../../b",
      "..\\..\\windows",
      "C:\\boot.ini",
      "\x01\x02\x1B[2J",
      std::string(200, 'z'),
      std::string(200, '.'),
      "CON",
      "nul.txt",
      "",
      "-rf",
      "a\nb",
      "~",
      "$HOME",
  };
  picture::PictureFolders folders(out);
  std::size_t written = 0;
  for (const auto& file : hostile) {
    const fs::path folder = folders.folderFor(file);
    // parent_path looks at the text alone, and a path ending in "/.." would pass with the same
    // parent. That is why the files are also looked up on disk after the loops.
    EXPECT_EQ(folder.parent_path(), out);
    fs::create_directories(folder);
    picture::PictureFileNames maps(folder);
    for (const auto& map : hostile) {
      const fs::path picture = maps.pictureFor(map);
      EXPECT_EQ(picture.parent_path(), folder);
      // The temporary stream is closed at the end of the statement, so the file is complete before
      // the search. A failed open is not reported here but shows as fewer files found than
      // written.
      std::ofstream(picture) << "<svg/>";
      ++written;
    }
  }
  std::size_t found = 0;
  // Both sides are made canonical before they are compared, since the temporary folder may itself
  // be reached through a symbolic link.
  const fs::path root = fs::canonical(out);
  for (const auto& entry : fs::recursive_directory_iterator(scratch.path())) {
    if (!entry.is_regular_file()) continue;
    ++found;
    const fs::path where = fs::canonical(entry.path());
    // A picture belongs exactly two levels below the output folder: its file's folder, then the
    // picture.
    EXPECT_EQ(where.parent_path().parent_path(), root) << where;
  }
  EXPECT_EQ(found, written);  // no name led two pictures to one file
  // The scratch folder must hold nothing but the output folder, and that one must hold one folder
  // for each name in the list, so no two files shared one.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(hostile.size()));
}

// ---- the report page -----------------------------------------------------------

TEST(PackedPicture, Base64OfGzipThatUnpacksToTheBytesWritten) {
  std::string noise;
  unsigned state = 1;
  // The unsigned arithmetic wraps by definition and the start value is fixed, so the bytes are the
  // same on every run. The top byte is taken because the low bits of such a generator repeat after
  // a short period.
  for (int i = 0; i < 200000; ++i) noise += static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"one byte", "<"},
      {"two bytes", "<s"},
      {"a picture", test::drawnMap(test::sampleRoom(), "MAP01", std::nullopt)},
      {"more than the buffers hold, and incompressible", noise},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // put hands over single bytes through sputc, while << passes the whole string through sputn,
    // so both ways into the stream buffer must give the same contents.
    for (const bool byteByByte : {false, true}) {
      std::ostringstream target;
      picture::PackedPictureBuffer buffer(target);
      std::ostream out(&buffer);
      if (byteByByte)
        for (const char byte : c.bytes) out.put(byte);
      else
        out << c.bytes;
      // The text is read only after finish, because base64 comes in groups of four characters and
      // the last group cannot be completed before the end of the data is known.
      buffer.finish();
      buffer.finish();  // a second end adds nothing
      const std::string text = target.str();
      EXPECT_EQ(text.size() % 4, 0u);
      EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
                std::string::npos);
      EXPECT_EQ(test::unpackedPicture(text), c.bytes);
    }
  }
}

// Markup in the page's title, a picture's alt text and the warnings cell, read from the bytes
// without xmllint: a map named to close its attribute stays inside it.
TEST(ReportPage, MarkupInTextAndAttributesIsEscapedInTheBytes) {
  std::ostringstream page;
  picture::ReportPageWriter writer(page);
  writer.begin("<script>&\"'");
  const std::vector<std::string> warnings = {"<b>no exit</b>", "a & \"b\""};
  // The second field is the map's name, which becomes the picture's alt text, and the third its
  // title. The picture itself is passed as a function that writes to the stream it is given.
  writer.row({"x.wad", "x\" onmouseover=\"alert(1)", "<i>", "doom", "vanilla", 1, 1, 20, 20, 0, false, warnings, {}},
             [](std::ostream& out) { out << "<svg/>"; });
  writer.end();
  const std::string bytes = page.str();
  EXPECT_NE(bytes.find("<title>&lt;script&gt;&amp;&quot;&#39;</title>"), std::string::npos);
  EXPECT_NE(bytes.find("<img class=\"pic\" alt=\"x&quot; onmouseover=&quot;alert(1)\" data-svg=\""), std::string::npos);
  EXPECT_NE(bytes.find("<td class=\"w\">&lt;b&gt;no exit&lt;/b&gt;; a &amp; &quot;b&quot;</td>"), std::string::npos);
  EXPECT_NE(bytes.find("<td>&lt;i&gt;</td>"), std::string::npos);
  // The page has a script of its own, so a bare "<script>" would always be found; with the "&"
  // after it, only the unescaped title can match.
  for (const char* raw : {"onmouseover=\"", "<b>", "<i>", "<script>&"})
    EXPECT_EQ(bytes.find(raw), std::string::npos) << raw;
}

TEST(ReportPage, OneRowPerMapInTheBodyAndNothingFromOutside) {
  REQUIRE_TOOL(test::xmllintPath());
  TemporaryFolder folder;
  const std::string roomPicture = test::drawnMap(test::sampleRoom(), "MAP01", "Entry & <way>");
  const std::vector<std::string> warnings = {"no exit", "fewer than 4 deathmatch starts"};
  std::ostringstream page;
  picture::ReportPageWriter writer(page);
  writer.begin("Survey of <maps> & \"more\"");
  // The file is given as its whole path and, further down, as a bare name: the cell shows the name
  // and keeps the path as its title.
  picture::ReportRow entryway{"in/a&b.wad", "MAP01", "Entry & <way>", "doom", "vanilla", 9, 12, 540, 720, 2, true,
                              {},           {}};
  entryway.killsSkill3 = 7;
  entryway.killsSkill4 = 9;
  entryway.itemsSkill4 = 20;
  entryway.fileName = "a&b.wad";
  writer.row(entryway, [&](std::ostream& out) { out << roomPicture; });
  // No name, no title, no fileName and no picture function: the cells for name and title stay
  // empty, and the file's cell shows the file field without a title.
  writer.row({"a&b.wad", std::nullopt, std::nullopt, "doom", "boom", 100, 130, 6000, 8000, 0, false, warnings, {}});
  writer.fileSummary({"in/a&b.wad", "a&b.wad", 2, 9, 2, {}});
  // A file without maps: a row of its own, with its type in the format's column.
  picture::ReportRow withoutMaps;
  withoutMaps.file = "in/sounds.wad";
  withoutMaps.fileName = "sounds.wad";
  withoutMaps.format = "PWAD";
  withoutMaps.compat = "boom";
  withoutMaps.wholeFile = true;
  writer.row(withoutMaps);
  // The kills are left empty rather than zero, so the summary line leaves out both the kills and
  // the note on the skill level.
  writer.fileSummary({"in/sounds.wad", "sounds.wad", 0, {}, 0, {}});
  picture::ReportRow broken;
  // With no fileName the file field itself is shown. Its control byte is dropped and its closing
  // tag is escaped, so the row keeps its cells.
  broken.file = "bad\x01</td>.wad";
  broken.error = "not-a-wad: bad.wad is not a WAD file";
  writer.row(broken);
  writer.end();
  const fs::path html = folder / "page.html";
  test::writeFile(html, page.str());

  const auto check = xmllint({"--html", "--noout", html.string()});
  EXPECT_EQ(check.exitStatus, 0);
  EXPECT_EQ(check.error, "");
  EXPECT_EQ(xpath(html, "count(//table/thead/tr)", true), "1");
  EXPECT_EQ(xpath(html, "count(//thead/tr/th)", true), "16");
  EXPECT_EQ(xpath(html, "count(//thead/tr/th[@data-sort='num'])", true), "8");
  // Two maps, the file without maps and the broken file make four rows. The summary lines are rows
  // of the same table body but hidden, so the queries by position have to leave them out.
  EXPECT_EQ(xpath(html, "count(//table/tbody/tr[not(@hidden)])", true), "4");
  EXPECT_EQ(xpath(html, "count(//tbody/tr[not(@hidden)][1]/td)", true), "16");
  // The file's name, with the whole path as the cell's title.
  EXPECT_EQ(xpath(html, "string(//tbody/tr[not(@hidden)][1]/td[2])", true), "a&b.wad");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[not(@hidden)][1]/td[2]/@title)", true), "in/a&b.wad");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[not(@hidden)][1]/td[4])", true), "Entry & <way>");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[not(@hidden)][1]/td[7])", true), "9");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[not(@hidden)][1]/td[10])", true), "720");
  EXPECT_EQ(xpath(html,
                  "concat(//tbody/tr[not(@hidden)][1]/td[11], ' ', //tbody/tr[not(@hidden)][1]/td[12], ' ', "
                  "//tbody/tr[not(@hidden)][1]/td[13])",
                  true),
            "7 9 20");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[not(@hidden)][1]/td[15])", true), "yes");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[not(@hidden)][2]/td[2]/@title)", true), "");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[not(@hidden)][2]/td[3])", true), "");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[not(@hidden)][2]/td[15])", true), "no");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[not(@hidden)][2]/td[16])", true), "no exit; fewer than 4 deathmatch starts");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[@class='file']/td[2])", true), "sounds.wad");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[@class='file']/td[5])", true), "PWAD");
  EXPECT_EQ(xpath(html, "count(//tbody/tr[@class='error'])", true), "1");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[not(@hidden)][4]/td[2])", true), "bad</td>.wad");
  // An error uses the last column, where the other rows have their warnings.
  EXPECT_EQ(xpath(html, "string(//tbody/tr[not(@hidden)][4]/td[16])", true), "not-a-wad: bad.wad is not a WAD file");
  // Each file's line, among the rows as it came, for the script to put above the table.
  EXPECT_EQ(xpath(html, "string(//tbody/tr[@class='summary'][1])", true),
            "a&b.wad: 2 maps, 9 kills, 2 secrets (kills at skill 4)");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[@class='summary'][1]/@title)", true), "in/a&b.wad");
  EXPECT_EQ(xpath(html, "string(//tbody/tr[@class='summary'][2])", true), "sounds.wad: 0 maps, 0 secrets");
  EXPECT_EQ(xpath(html, "string(//title)", true), "Survey of <maps> & \"more\"");

  // Self-contained: no script, style sheet or picture from a file or the network.
  EXPECT_EQ(xpath(html, "count(//*[@src])", true), "0");  // the script sets them, unpacked
  EXPECT_EQ(xpath(html, "count(//link | //script[@src] | //iframe | //object)", true), "0");
  // One script in all, the page's own and without a src.
  EXPECT_EQ(xpath(html, "count(//script)", true), "1");
  // Only the first row was given a picture function, so only it has an image.
  EXPECT_EQ(xpath(html, "count(//tbody//img[@data-svg])", true), "1");

  // The picture in the page is the drawing itself, and still an SVG document.
  const std::string decoded = test::unpackedPicture(xpath(html, "string(//tbody//img/@data-svg)", true));
  // Compared byte for byte, so neither packing nor the attribute changed anything in the drawing,
  // including the entities in its title.
  EXPECT_EQ(decoded, roomPicture);
  const fs::path svg = folder / "from-page.svg";
  test::writeFile(svg, decoded);
  EXPECT_EQ(xmllint({"--noout", svg.string()}).error, "");
  EXPECT_EQ(xpath(svg, countOf("line")), "7");
}

}  // namespace
}  // namespace veldrun

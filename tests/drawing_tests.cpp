// Tests of the pictures of the maps the map analysis finds: a built map drawn line for line and
// thing for thing, the marks of each kind of thing, and every map of Freedoom 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "maps/MapAnalysis.h"
#include "platform/MemoryFile.h"
#include "support/PackedPictures.h"
#include "support/RunProgram.h"
#include "support/WadBuilder.h"
#include "support/WadMaps.h"
#include "support/XmlTools.h"
#include "support/ZipBuilder.h"
#include "views/MapPictures.h"
#include "views/ReportRows.h"

namespace veldrun {
namespace {

using maps::PlayCounter;
using maps::ThingKind;
using picture::MarkKind;
using test::countOf;
using test::markCount;
using test::xpath;

namespace fs = std::filesystem;

// A 64 x 64 room: a one-sided wall, one with special 11, a two-sided one whose left side is
// in the secret sector 1, another wall, and a line to the missing vertex 9. A player 1 start,
// an imp outside the walls, a deathmatch start and a stimpack.
std::string roomWad() {
  test::WadBuilder wad;
  wad.lump("MAP01").lump("THINGS", test::thingsLump({{1, 7, 32, 16}, {3001, 7, -8, 4}, {11, 7}, {2011, 1}}));
  wad.lump("LINEDEFS", test::linedefsLump(
                           {{0, 1, 0, 0, 0}, {1, 2, 0, 11, 1}, {2, 3, 4, 0, 2, 3}, {3, 0, 0, 0, 4}, {3, 9, 0, 0, 0}}));
  wad.lump("SIDEDEFS", test::sidedefsLump({0, 0, 0, 1, 0}));
  wad.lump("VERTEXES", test::vertexesLump({{0, 0}, {64, 0}, {64, 64}, {0, 64}}));
  wad.lump("SECTORS", test::sectorsLump({0, 9}));
  return wad.build();
}

std::string pictureOf(platform::ReadableFile& file, const maps::FoundMap& map, const maps::MapFacts& facts,
                      std::optional<maps::ReadFailure>* failure = nullptr) {
  std::ostringstream svg;
  const auto read = drawing::writeMapPicture(file, map, facts.geometry.bounds, map.name, std::nullopt, svg);
  if (failure) *failure = read;
  return svg.str();
}

TEST(MapPictures, ABuiltMapDrawnLineForLineAndThingForThing) {
  REQUIRE_TOOL(test::xmllintPath());
  test::TemporaryFolder folder;
  platform::MemoryFile file(roomWad());
  const auto found = test::findMaps(file);
  ASSERT_EQ(found.size(), 1u);
  const maps::MapFacts facts = maps::analyseMap(file, found.front());
  std::optional<maps::ReadFailure> failure;
  const fs::path svg = folder / "MAP01.svg";
  test::writeFile(svg, pictureOf(file, found.front(), facts, &failure));
  EXPECT_FALSE(failure);
  EXPECT_EQ(test::xmllint({"--noout", svg.string()}).error, "");

  // 64 map units to 976 pixels: 15.25 a unit, from (24, 68) with the map's y flipped.
  EXPECT_EQ(xpath(svg, "string(/*/@viewBox)"), "0 0 1024 1150");
  EXPECT_EQ(xpath(svg, countOf("line")), "4");  // not the line to the missing vertex
  const std::string line = "//*[local-name()='line']";
  EXPECT_EQ(xpath(svg, "count(" + line + "[not(@class)])"), "2");
  EXPECT_EQ(xpath(svg, "count(" + line + "[@class='s'])"), "1");
  EXPECT_EQ(xpath(svg, "count(" + line + "[@class='x'])"), "1");  // secret before two-sided
  EXPECT_EQ(xpath(svg, "string(" + line + "[@class='s']/@x1)"), "1000");
  EXPECT_EQ(xpath(svg, "string(" + line + "[@class='s']/@y1)"), "1044");
  EXPECT_EQ(xpath(svg, "string(" + line + "[@class='s']/@y2)"), "68");

  EXPECT_EQ(xpath(svg, markCount), "4");
  const std::string marks = "//*[local-name()='g'][@class='h']/*";
  // The player start at (32, 16): a square of 10 about (512, 800), numbered.
  EXPECT_EQ(xpath(svg, "string(" + marks + "[@class='p']/@x)"), "507");
  EXPECT_EQ(xpath(svg, "string(" + marks + "[@class='p']/@y)"), "795");
  EXPECT_EQ(xpath(svg, "string(" + marks + "[local-name()='text'])"), "1");
  // The imp at (-8, 4) lies outside the walls: kept at the drawing's edge, 12 pixels out.
  EXPECT_EQ(xpath(svg, "string(" + marks + "[@class='m']/@cx)"), "12");
  EXPECT_EQ(xpath(svg, "string(" + marks + "[@class='m']/@cy)"), "983");
  EXPECT_EQ(xpath(svg, "count(" + marks + "[@class='d'])"), "1");
  EXPECT_EQ(xpath(svg, "string(" + marks + "[@class='i']/@cx)"), "24");
  EXPECT_EQ(xpath(svg, "string(" + marks + "[@class='i']/@cy)"), "1044");
  EXPECT_EQ(xpath(svg, "string(//*[local-name()='text'][@class='n'])"), "MAP01");
}

// Vertices below y = 0, read from the WAD and checked on the picture's bytes, without xmllint:
// a VERTEXES y is signed, and the map's y axis is flipped (north up).
TEST(MapPictures, AVertexsYIsSignedAndNorthIsUp) {
  test::WadBuilder wad;
  wad.lump("MAP01").lump("THINGS", test::thingsLump({{1, 7, 32, -32}}));
  wad.lump("LINEDEFS", test::linedefsLump({{0, 1, 1, 0, 0}, {2, 3, 1, 0, 1}}));
  wad.lump("SIDEDEFS", test::sidedefsLump({0, 0}));
  wad.lump("VERTEXES", test::vertexesLump({{0, -64}, {64, -64}, {64, 0}, {0, 0}}));
  wad.lump("SECTORS", test::sectorsLump({0}));
  platform::MemoryFile file(wad.build());
  const auto found = test::findMaps(file);
  ASSERT_EQ(found.size(), 1u);
  const maps::MapFacts facts = maps::analyseMap(file, found.front());
  ASSERT_TRUE(facts.geometry.bounds);
  EXPECT_EQ(facts.geometry.bounds->minY, -64);
  EXPECT_EQ(facts.geometry.bounds->maxY, 0);
  // 64 map units to 976 pixels from (24, 68): the south wall at y = -64 at the bottom, 1044.
  const std::string svg = pictureOf(file, found.front(), facts);
  EXPECT_NE(svg.find("<line x1='24' y1='1044' x2='1000' y2='1044'/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<line x1='1000' y1='68' x2='24' y2='68'/>"), std::string::npos) << svg;
}

TEST(MapPictures, ALumpPastTheEndStillGivesAWholePicture) {
  REQUIRE_TOOL(test::xmllintPath());
  test::TemporaryFolder folder;
  std::string wad = roomWad();
  platform::MemoryFile whole(wad);
  const auto found = test::findMaps(whole);
  ASSERT_EQ(found.size(), 1u);
  const maps::MapFacts facts = maps::analyseMap(whole, found.front());
  // The same directory over a file cut inside the lumps: the reads fail part way.
  platform::MemoryFile cut(wad.substr(0, 12 + 10 * 4 + 14 * 2 + 3));
  std::optional<maps::ReadFailure> failure;
  const fs::path svg = folder / "cut.svg";
  test::writeFile(svg, pictureOf(cut, found.front(), facts, &failure));
  EXPECT_TRUE(failure);
  EXPECT_EQ(test::xmllint({"--noout", svg.string()}).error, "");
  EXPECT_EQ(xpath(svg, "count(//*[local-name()='g'][@class='g'])"), "1");  // the legend: the end was written
}

TEST(MapPictures, EachKindOfThingHasItsMark) {
  const auto counted = [](PlayCounter counter) {
    ThingKind kind;
    kind.counter = counter;
    return kind;
  };
  ThingKind start;
  start.role = ThingKind::Role::PlayerStart;
  start.player = 2;
  ThingKind deathmatch;
  deathmatch.role = ThingKind::Role::DeathmatchStart;
  deathmatch.counter = PlayCounter::Monsters;  // the role decides
  const struct {
    ThingKind kind;
    MarkKind mark;
  } cases[] = {
      {counted(PlayCounter::Monsters), MarkKind::Monster},
      {counted(PlayCounter::Friends), MarkKind::Monster},
      {counted(PlayCounter::Bosses), MarkKind::Boss},
      {counted(PlayCounter::Keys), MarkKind::Key},
      {counted(PlayCounter::Bonus), MarkKind::Bonus},
      {counted(PlayCounter::Weapons), MarkKind::Weapon},
      {counted(PlayCounter::Ammo), MarkKind::Ammo},
      {counted(PlayCounter::Misc), MarkKind::Misc},
      {counted(PlayCounter::Engine), MarkKind::Engine},
      {counted(PlayCounter::Unknown), MarkKind::Unknown},
      {start, MarkKind::PlayerStart},
      {deathmatch, MarkKind::DeathmatchStart},
  };
  for (const auto& c : cases) EXPECT_EQ(drawing::markKindOf(c.kind), c.mark) << static_cast<int>(c.kind.counter);
}

// veldrun-probe --svg: a folder per probed file, a picture per map, named safely in input
// order, and the records the same as without it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;  // its shadow memory is part of every peak
#else
constexpr bool underAddressSanitizer = false;
#endif

// Two million lines between two vertices, in a 64 MB TEXTMAP: its picture is drawn line by
// line on a second reading, so the probe's memory does not grow with the lines (held, they
// took 100 MB and more).
TEST(ProbePictures, ALargeUdmfMapIsDrawnWithoutHoldingItsLines) {
  test::TemporaryFolder scratch;
  const fs::path wad = scratch / "large.wad";
  {
    const std::string head =
        "namespace = \"doom\";\nthing { type = 1; }\nvertex { x = 0; y = 0; }\n"
        "vertex { x = 64; y = 0; }\n";
    const std::string line = "linedef { v1 = 0; v2 = 1; }\n";
    constexpr std::uint32_t lines = 2'000'000;
    const std::uint32_t size = static_cast<std::uint32_t>(head.size() + line.size() * lines);
    std::ofstream out(wad, std::ios::binary);
    const auto put32 = [&](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto entry = [&](std::uint32_t at, std::uint32_t bytes, const std::string& name) {
      put32(at);
      put32(bytes);
      out.write((name + std::string(8 - name.size(), '\0')).data(), 8);
    };
    out.write("PWAD", 4);
    put32(3);
    put32(12 + size);
    out << head;
    for (std::uint32_t i = 0; i < lines; ++i) out << line;
    entry(12, 0, "MAP01");
    entry(12, size, "TEXTMAP");
    entry(12 + size, 0, "ENDMAP");
  }
  test::ProgramRun run;
  run.executable = test::probeExecutable();
  run.arguments = {"--svg", (scratch / "pictures").string(), wad.string()};
  const test::ProgramResult result = test::runProgram(run);
  ASSERT_EQ(result.exitStatus, 0) << result.error;
  std::ifstream svg(scratch / "pictures" / "large.wad" / "MAP01.svg");
  std::size_t drawn = 0;
  for (std::string text; std::getline(svg, text);) drawn += text.starts_with("<line ");
  EXPECT_EQ(drawn, 2'000'000u);
  if (!underAddressSanitizer) {
    EXPECT_LT(result.peakKilobytes, 32u * 1024) << "peak resident set in KiB";
  }
}

TEST(ProbePictures, AFolderPerFileAndAPicturePerMapWhateverTheNames) {
  REQUIRE_TOOL(test::xmllintPath());
  test::TemporaryFolder scratch;
  const fs::path inputs = scratch / "in";
  fs::create_directory(inputs);
  const std::string room = roomWad();
  // Two maps whose names differ only in case, one named like a path, a THINGS lump without
  // a header (after MAP02's lumps), and a lump that is no map.
  test::WadBuilder several;
  several.lump("MAP02").lump("THINGS", test::thingsLump({{1, 7}})).lump("VERTEXES", test::vertexesLump({{0, 0}}));
  several.lump("THINGS", test::thingsLump({{3001, 7}}));
  several.lump("map02").lump("THINGS", test::thingsLump({{1, 7}}));
  several.lump("../x").lump("THINGS", test::thingsLump({{1, 7}}));
  several.lump("DEMO1", "junk");
  const std::vector<std::pair<std::string, std::string>> files = {{"room.wad", room},
                                                                  {".hidden.wad", room},
                                                                  {"CON.wad", room},
                                                                  {"a b\x01.wad", room},
                                                                  {std::string(200, 'z') + ".wad", room},
                                                                  {"several.wad", several.build()},
                                                                  {"text.wad", "not a WAD at all"}};
  std::vector<std::string> arguments;
  for (const auto& [name, bytes] : files) {
    test::writeFile(inputs / name, bytes);
    arguments.push_back((inputs / name).string());
  }
  arguments.push_back((inputs / "room.wad").string());  // probed twice
  const fs::path out = scratch / "out";
  test::ProgramRun plain;
  plain.executable = test::probeExecutable();
  plain.arguments = arguments;
  test::ProgramRun drawn = plain;
  drawn.arguments.insert(drawn.arguments.begin(), {"--svg", out.string()});
  const auto without = test::runProgram(plain);
  const auto with = test::runProgram(drawn);
  EXPECT_EQ(with.output, without.output);
  EXPECT_EQ(with.error, without.error);
  EXPECT_EQ(with.exitStatus, without.exitStatus);

  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(out)) {
    if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), out).generic_string());
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> expected = {
      "_CON.wad/MAP01.svg",      "_hidden.wad/MAP01.svg",
      "a_b_.wad/MAP01.svg",      "room.wad-2/MAP01.svg",
      "room.wad/MAP01.svg",      "several.wad/MAP02.svg",
      "several.wad/_._x.svg",    "several.wad/map02-2.svg",
      "several.wad/unnamed.svg", std::string(100, 'z') + "/MAP01.svg"};  // the name cut to 100 bytes
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  for (const auto& name : found) {
    SCOPED_TRACE(name);
    EXPECT_EQ(test::xmllint({"--noout", (out / name).string()}).error, "");
  }
  EXPECT_EQ(xpath(out / "room.wad/MAP01.svg", countOf("line")), "4");
  EXPECT_EQ(xpath(out / "room.wad/MAP01.svg", markCount), "4");
  EXPECT_EQ(xpath(out / "several.wad/unnamed.svg", "string(//*[local-name()='text'][@class='n'])"), "unnamed");
  EXPECT_EQ(xpath(out / "several.wad/unnamed.svg", "string(//*[@class='h']/*/@class)"), "m");  // the imp
  // Nothing beside the inputs and the pictures' folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 2);
}

// The pictures of a file's maps drawn at once on several threads are those drawn one by one,
// and the pictures that cannot be written are told in the order of their maps.
TEST(ProbePictures, ThePicturesAndTheirMessagesAreTheSameForAnyNumberOfJobs) {
  REQUIRE_TOOL(test::xmllintPath());
  test::TemporaryFolder scratch;
  // Eight rooms, each wider than the one before it. MAP03's walls are drawn 20,000 times
  // over, so that its picture is done well after MAP06's.
  test::WadBuilder wad;
  constexpr int mapCount = 8;
  const std::vector<test::Linedef> walls = {{0, 1, 1, 0, 0}, {1, 2, 1, 0, 1}, {2, 3, 1, 0, 2}, {3, 0, 1, 0, 3}};
  std::vector<test::Linedef> manyWalls;
  for (int i = 0; i < 5000; ++i) manyWalls.insert(manyWalls.end(), walls.begin(), walls.end());
  for (int i = 1; i <= mapCount; ++i) {
    const auto width = static_cast<std::int16_t>(64 * i);
    wad.lump("MAP0" + std::to_string(i)).lump("THINGS", test::thingsLump({{1, 7, 32, 16}, {3001, 7, 16, 16}}));
    wad.lump("LINEDEFS", test::linedefsLump(i == 3 ? manyWalls : walls));
    wad.lump("SIDEDEFS", test::sidedefsLump({0, 0, 0, 0}));
    wad.lump("VERTEXES", test::vertexesLump({{0, 0}, {width, 0}, {width, 64}, {0, 64}}));
    wad.lump("SECTORS", test::sectorsLump({0}));
  }
  const fs::path input = scratch / "rooms.wad";
  test::writeFile(input, wad.build());
  const auto drawnWith = [&](const std::string& jobs) {
    const fs::path out = scratch / ("j" + jobs);
    // A folder where a picture would go: those two cannot be written.
    for (const char* blocked : {"MAP06.svg", "MAP03.svg"}) fs::create_directories(out / "rooms.wad" / blocked);
    test::ProgramRun run;
    run.executable = test::probeExecutable();
    run.arguments = {"-j", jobs, "--svg", out.string(), input.string()};
    return std::pair(test::runProgram(run), out / "rooms.wad");
  };
  const auto [one, oneFolder] = drawnWith("1");
  const auto [four, fourFolder] = drawnWith("4");
  EXPECT_EQ(one.exitStatus, 1);
  EXPECT_EQ(four.exitStatus, 1);
  EXPECT_EQ(four.output, one.output);
  const auto message = [&](const fs::path& folder, const char* map) {
    return "veldrun-probe: error: cannot write the picture '" + (folder / map).string() + "': is a directory\n";
  };
  EXPECT_EQ(one.error, message(oneFolder, "MAP03.svg") + message(oneFolder, "MAP06.svg"));
  EXPECT_EQ(four.error, message(fourFolder, "MAP03.svg") + message(fourFolder, "MAP06.svg"));
  for (int i = 1; i <= mapCount; ++i) {
    if (i == 3 || i == 6) continue;
    const std::string name = "MAP0" + std::to_string(i) + ".svg";
    SCOPED_TRACE(name);
    const std::string picture = test::readFile(oneFolder / name);
    EXPECT_EQ(xpath(oneFolder / name, countOf("line")), "4");
    EXPECT_EQ(test::readFile(fourFolder / name), picture);
  }
}

// A WAD of two rooms: MAP01 small, MAP02 with its walls drawn 5,000 times over, so that its
// picture is far larger than the other's.
std::string smallAndLargeRooms() {
  test::WadBuilder wad;
  const std::vector<test::Linedef> walls = {{0, 1, 1, 0, 0}, {1, 2, 1, 0, 1}, {2, 3, 1, 0, 2}, {3, 0, 1, 0, 3}};
  std::vector<test::Linedef> manyWalls;
  for (int i = 0; i < 5000; ++i) manyWalls.insert(manyWalls.end(), walls.begin(), walls.end());
  for (const char* map : {"MAP01", "MAP02"}) {
    wad.lump(map).lump("THINGS", test::thingsLump({{1, 7, 32, 16}}));
    wad.lump("LINEDEFS", test::linedefsLump(std::string(map) == "MAP01" ? walls : manyWalls));
    wad.lump("SIDEDEFS", test::sidedefsLump({0, 0, 0, 0}));
    wad.lump("VERTEXES", test::vertexesLump({{0, 0}, {64, 0}, {64, 64}, {0, 64}}));
    wad.lump("SECTORS", test::sectorsLump({0}));
  }
  return wad.build();
}

// Runs veldrun-probe --svg out rooms.wad in the folder, under a shell line ("$@" is the program).
test::ProgramResult drawRooms(const fs::path& folder, const std::string& line = "exec \"$@\"") {
  test::ProgramRun run;
  run.executable = "/bin/sh";
  run.arguments = {"-c", line, "sh", test::probeExecutable(), "--svg", "out", "rooms.wad"};
  run.workingFolder = folder;
  return test::runProgram(run);
}

// Whoever can write into DIR may plant links there, before the run or while it goes on. The
// folder of a file's pictures is opened without following a link, and a picture takes its name
// by a rename in that folder, which replaces a link and never writes where it points: what
// the links point to stays as it was, whenever they were planted.
TEST(ProbePictures, PlantedLinksAreNeverFollowed) {
  struct Case {
    const char* what;
    const char* link;    // under out/
    const char* target;  // relative to the link's folder
    std::string error;
    int exitStatus;
    const char* lines;  // of the picture that replaced the link
  };
  REQUIRE_TOOL(test::xmllintPath());
  const std::vector<Case> cases = {
      {"the file's folder a link to another folder", "rooms.wad", "../victim",
       "veldrun-probe: error: cannot make the folder 'out/rooms.wad': not a directory\n", 1, ""},
      {"a picture a link to a file", "rooms.wad/MAP01.svg", "../../victim/kept", "", 0, "4"},
      {"a picture a link to nothing yet", "rooms.wad/MAP02.svg", "../../victim/made", "", 0, "20000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TemporaryFolder scratch;
    test::writeFile(scratch / "rooms.wad", smallAndLargeRooms());
    fs::create_directories(scratch / "victim");
    test::writeFile(scratch / "victim/kept", "the victim's own");
    const fs::path link = scratch / "out" / c.link;
    fs::create_directories(link.parent_path());
    fs::create_symlink(c.target, link);
    const test::ProgramResult result = drawRooms(scratch.path());
    // The folder's message comes once, not once for each of its maps.
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(result.exitStatus, c.exitStatus);
    EXPECT_EQ(test::readFile(scratch / "victim/kept"), "the victim's own");
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch / "victim"), fs::directory_iterator()), 1);
    if (c.exitStatus == 0) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
      EXPECT_EQ(xpath(link, countOf("line")), c.lines);
    }
  }
}

// A picture that cannot be written whole (here: larger than the size a file may reach) leaves
// the picture of an earlier run under its name as it was, and no part of itself anywhere;
// the message names the file and the system's reason, and the run's status is 1.
TEST(ProbePictures, APictureNotWrittenWholeLeavesNoPartOfItself) {
  test::TemporaryFolder scratch;
  test::writeFile(scratch / "rooms.wad", smallAndLargeRooms());
  fs::create_directories(scratch / "out/rooms.wad");
  test::writeFile(scratch / "out/rooms.wad/MAP02.svg", "an earlier run's picture");
  const test::ProgramResult result = drawRooms(scratch.path(), "trap '' XFSZ; ulimit -f 64; exec \"$@\"");
  EXPECT_EQ(result.error, "veldrun-probe: error: cannot write the picture 'out/rooms.wad/MAP02.svg': file too large\n");
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(test::readFile(scratch / "out/rooms.wad/MAP02.svg"), "an earlier run's picture");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(scratch / "out/rooms.wad")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"MAP01.svg", "MAP02.svg"}));
}

// A run whose standard output fails ends at once, while other files' pictures are still being
// drawn: none of them is left half-written, under its name or a temporary one.
TEST(ProbePictures, ARunEndedByItsOutputLeavesNoPartOfAPicture) {
  test::TemporaryFolder scratch;
  test::ProgramRun run;
  run.executable = "/bin/sh";
  run.arguments = {"-c", "exec \"$@\" > /dev/full", "sh", test::probeExecutable(), "-j", "4", "--svg", "out"};
  for (int i = 0; i < 12; ++i) {
    const std::string name = "rooms" + std::to_string(i) + ".wad";
    test::writeFile(scratch / name, smallAndLargeRooms());
    run.arguments.push_back(name);
  }
  run.workingFolder = scratch.path();
  const test::ProgramResult result = test::runProgram(run);
  EXPECT_EQ(result.error, "veldrun-probe: error: cannot write standard output: no space left on device\n");
  EXPECT_EQ(result.exitStatus, 1);
  for (const auto& entry : fs::recursive_directory_iterator(scratch / "out")) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    EXPECT_EQ(entry.path().extension(), ".svg");
    EXPECT_TRUE(test::readFile(entry.path()).ends_with("</svg>\n"));
  }
}

// veldrun-probe --format html: a row per map with its facts and picture, the failed file as
// an error row, the same page for any number of workers.
TEST(ProbePictures, TheReportPageHasARowPerMapAndOnePerFailedFile) {
  REQUIRE_TOOL(test::xmllintPath());
  test::TemporaryFolder scratch;
  test::writeFile(scratch / "room.wad", roomWad());
  test::writeFile(scratch / "text.wad", "not a WAD at all");
  test::WadBuilder sounds;
  sounds.lump("DSPISTOL", "sound");
  test::writeFile(scratch / "sounds.wad", sounds.build());
  test::ProgramRun run;
  run.executable = test::probeExecutable();
  run.arguments = {"--format",
                   "html",
                   "-j",
                   "1",
                   (scratch / "room.wad").string(),
                   (scratch / "text.wad").string(),
                   (scratch / "room.wad").string(),
                   (scratch / "sounds.wad").string()};
  const auto one = test::runProgram(run);
  run.arguments[3] = "4";
  const auto four = test::runProgram(run);
  EXPECT_EQ(one.exitStatus, 1);  // the text file's record is an error
  EXPECT_EQ(four.output, one.output);
  const fs::path page = scratch / "page.html";
  test::writeFile(page, one.output);
  const auto check = test::xmllint({"--html", "--noout", page.string()});
  EXPECT_EQ(check.error, "");

  // The rows shown; each file's line is a hidden row that the page's script moves above the table.
  const auto row = [](int n) { return "//tbody/tr[not(@hidden)][" + std::to_string(n) + "]"; };
  EXPECT_EQ(xpath(page, "count(//tbody/tr[not(@hidden)])", true), "4");
  EXPECT_EQ(xpath(page, "count(//tbody/tr[@class='error'])", true), "1");
  // The room: an imp at every skill, 60 hit points, a kill; the sector with special 9; special
  // 11 exits; one deathmatch start. The file's name, with its whole path as the cell's title.
  const std::string first = row(1) + "/td";
  const std::vector<std::string> cells = {
      "",      "room.wad",
      "MAP01", "",
      "doom",  "vanilla",
      "1",     "1",
      "60",    "60",
      "1",     "1",
      "0",     "1",
      "yes",   "no nodes: only ports that build nodes (GZDoom, Woof) load it; fewer than 4 deathmatch starts"};
  for (std::size_t i = 0; i < cells.size(); ++i)
    EXPECT_EQ(xpath(page, "string(" + first + "[" + std::to_string(i + 1) + "])", true), cells[i]) << "cell " << i + 1;
  EXPECT_EQ(xpath(page, "string(" + first + "[2]/@title)", true), (scratch / "room.wad").string());
  EXPECT_EQ(xpath(page, "count(" + row(1) + "//img[string-length(@data-svg) > 100])", true), "1");
  EXPECT_EQ(
      xpath(page, "string(" + row(2) + "/td[16])", true),
      "not-a-wad: '" + (scratch / "text.wad").string() + "' is not a WAD: it does not begin with IWAD, PWAD or DWAD");
  EXPECT_EQ(xpath(page, "count(" + row(2) + "//img)", true), "0");
  EXPECT_EQ(xpath(page, "string(" + row(3) + "/td[3])", true), "MAP01");
  // A file without maps is a row of its own: its type, compat and warnings.
  EXPECT_EQ(xpath(page, "string(" + row(4) + "/@class)", true), "file");
  EXPECT_EQ(xpath(page, "concat(" + row(4) + "/td[2], ' ', " + row(4) + "/td[5], ' ', " + row(4) + "/td[6])", true),
            "sounds.wad PWAD vanilla");
  const std::string lines = "//tbody/tr[@class='summary']";
  EXPECT_EQ(xpath(page, "count(" + lines + ")", true), "4");
  EXPECT_EQ(xpath(page, "string(" + lines + "[1])", true), "room.wad: 1 map, 1 kill, 1 secret (kills at skill 4)");
  EXPECT_EQ(xpath(page, "string(" + lines + "[1]/@title)", true), (scratch / "room.wad").string());
  EXPECT_EQ(xpath(page, "string(" + lines + "[2])", true), "text.wad: error, not-a-wad");
  EXPECT_EQ(xpath(page, "string(" + lines + "[4])", true), "sounds.wad: 0 maps, 0 secrets");
}

// A PK3's maps: a picture and a row each, from the members directly under maps/, under the
// archive's name and each named by its member's stem, whatever the stem holds.
// A PK3's map is named by its member, whatever bytes the name holds: on the page it stays
// text, in the picture's alt attribute too. Read from the page's bytes, without xmllint.
// The page's writer takes the file's line and its own row from the record's events: only the
// members at their own places count, not those of the same name deeper in the record.
TEST(ReportPageWriter, TheFilesLineAndRowComeFromTheirOwnMembersOnly) {
  struct Sink final : probe::OutputSink {
    void write(std::string_view bytes) override { text.append(bytes); }
    std::string text;
  };
  const auto whole = [](probe::RecordWriter& w, std::string_view name, std::uint64_t value) {
    w.key(name);
    w.unsignedInteger(value);
  };
  const auto level = [&](probe::RecordWriter& w, std::uint64_t secrets, std::uint64_t killsSkill4) {
    w.beginObject();
    w.key("things");
    w.beginObject();
    whole(w, "secrets", 100);  // not the level's own
    w.key("unknown");
    w.beginArray();
    w.signedInteger(-1);
    w.endArray();
    w.endObject();
    whole(w, "secrets", secrets);
    w.key("warnings");
    w.beginArray();
    w.string("a level's warning");  // not the file's
    w.endArray();
    w.key("play");
    w.beginObject();
    for (const char* mode : {"coop", "single"}) {
      w.key(mode);
      w.beginArray();
      for (std::uint64_t skill = 1; skill <= 5; ++skill) {
        w.beginObject();
        whole(w, "kills", std::string_view(mode) == "single" && skill == 4 ? killsSkill4 : 1000);
        w.endObject();
      }
      w.endArray();
    }
    w.endObject();
    w.endObject();
  };
  const auto record = [&](probe::RecordWriter& w, bool withLevels, bool withError) {
    w.beginRecord();
    w.beginObject();
    w.key("type");
    w.string("PWAD");
    w.key("levels");
    w.beginArray();
    if (withLevels) {
      level(w, 2, 5);
      level(w, 1, 7);
    }
    w.endArray();
    w.key("compat");
    w.beginObject();
    w.key("level");
    w.string("boom");
    w.endObject();
    w.key("warnings");
    w.beginArray();
    w.string("the file's warning");
    w.endArray();
    if (withError) {
      w.key("error");
      w.beginObject();
      w.key("kind");
      w.string("not-a-wad");
      w.key("message");
      w.string("it is not");
      w.endObject();
    }
    w.endObject();
    w.endRecord();
  };
  const auto page = [&](bool withLevels, bool withError) {
    Sink sink;
    record(*probe::makeReportPageWriter(sink, "folder/x.wad"), withLevels, withError);
    return sink.text;
  };

  const std::string mapped = page(true, false);
  EXPECT_NE(mapped.find("x.wad</b>: 2 maps, 12 kills, 3 secrets (kills at skill 4)"), std::string::npos) << mapped;
  EXPECT_EQ(mapped.find("<tr class=\"file\""), std::string::npos) << "a file with maps has no row of its own";

  const std::string mapless = page(false, false);
  EXPECT_NE(mapless.find("x.wad</b>: 0 maps"), std::string::npos) << mapless;
  EXPECT_NE(mapless.find("<tr class=\"file\""), std::string::npos) << mapless;
  for (const char* shown : {"PWAD", "boom", "the file&#39;s warning"})
    EXPECT_NE(mapless.find(shown), std::string::npos) << shown;
  EXPECT_EQ(mapless.find("a level"), std::string::npos);

  const std::string failed = page(false, true);
  EXPECT_NE(failed.find("<tr class=\"error\""), std::string::npos) << failed;
  EXPECT_NE(failed.find("not-a-wad: it is not"), std::string::npos) << failed;
  EXPECT_EQ(failed.find("<tr class=\"file\""), std::string::npos) << "a failed file has its error row only";
}

TEST(ProbePictures, AMemberNamedToCloseAnAttributeStaysInsideIt) {
  test::TemporaryFolder scratch;
  test::WadBuilder wad;
  wad.lump("MAP01").lump("THINGS", test::thingsLump({{1, 7, 32, 16}}));
  wad.lump("LINEDEFS", test::linedefsLump({{0, 1, 1, 0, 0}}));
  wad.lump("SIDEDEFS", test::sidedefsLump({0}));
  wad.lump("VERTEXES", test::vertexesLump({{0, 0}, {64, 0}}));
  wad.lump("SECTORS", test::sectorsLump({0}));
  test::writeFile(scratch / "mod.pk3",
                  test::ZipBuilder().stored("maps/x\" onmouseover=\"alert(1).wad", wad.build()).build());
  test::ProgramRun run;
  run.executable = test::probeExecutable();
  run.arguments = {"--format", "html", (scratch / "mod.pk3").string()};
  const auto page = test::runProgram(run);
  EXPECT_EQ(page.exitStatus, 0) << page.error;
  // The map is named by the member's stem, upper-cased as the ports look maps up.
  EXPECT_NE(page.output.find("alt=\"X&quot; ONMOUSEOVER=&quot;ALERT(1)\""), std::string::npos) << page.output;
  EXPECT_NE(page.output.find("<td>X&quot; ONMOUSEOVER=&quot;ALERT(1)</td>"), std::string::npos);
  EXPECT_EQ(page.output.find("onmouseover=\""), std::string::npos);
  EXPECT_EQ(page.output.find("ONMOUSEOVER=\""), std::string::npos);
}

TEST(ProbePictures, APk3sMapsGetPicturesAndRowsNamedByTheirMembers) {
  REQUIRE_TOOL(test::xmllintPath());
  test::TemporaryFolder scratch;
  const fs::path inputs = scratch / "in";
  fs::create_directory(inputs);
  // A 64 x 64 square of four one-sided walls around sector 0; a player 1 start, an imp and a stimpack.
  const auto square = [](const std::string& header) {
    test::WadBuilder wad;
    wad.lump(header).lump("THINGS", test::thingsLump({{1, 7, 32, 16}, {3001, 7, 16, 16}, {2011, 7, 48, 48}}));
    wad.lump("LINEDEFS", test::linedefsLump({{0, 1, 1, 0, 0}, {1, 2, 1, 0, 1}, {2, 3, 1, 0, 2}, {3, 0, 1, 0, 3}}));
    wad.lump("SIDEDEFS", test::sidedefsLump({0, 0, 0, 0}));
    wad.lump("VERTEXES", test::vertexesLump({{0, 0}, {64, 0}, {64, 64}, {0, 64}}));
    wad.lump("SECTORS", test::sectorsLump({0}));
    return wad.build();
  };
  const std::string pk3 = test::ZipBuilder()
                              .stored("UMAPINFO", "MAP MAP01 { levelname = \"The Square\" }\n")
                              .deflated("maps/MAP01.wad", square("MAP01"))
                              .stored("maps/e1m1.wad", square("MAP07"))  // named otherwise inside
                              .stored("maps/CON.wad", square("CON"))
                              .stored("maps/..x.wad", square("X"))
                              .stored(
                                  "maps/a\x01"
                                  "b c.wad",
                                  square("A"))
                              .stored("maps/" + std::string(200, 'y') + ".wad", square("Y"))
                              .stored("maps/map01.WAD", square("MAP01"))      // MAP01 again, but for case
                              .stored("maps/sub/MAP02.wad", square("MAP02"))  // no map of the archive
                              .stored("readme.txt", "hello")
                              .build();
  const fs::path archive = inputs / "my mod.pk3";
  test::writeFile(archive, pk3);
  const fs::path out = scratch / "out";
  test::ProgramRun plain;
  plain.executable = test::probeExecutable();
  plain.arguments = {archive.string()};
  test::ProgramRun drawn = plain;
  drawn.arguments.insert(drawn.arguments.begin(), {"--svg", out.string()});
  const auto without = test::runProgram(plain);
  const auto with = test::runProgram(drawn);
  EXPECT_EQ(with.exitStatus, 0) << with.error;
  EXPECT_EQ(with.output, without.output);
  EXPECT_EQ(with.error, "");

  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(out))
    if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), out).generic_string());
  std::sort(found.begin(), found.end());
  // The maps are named by their members' stems upper-cased, as the ports look them up.
  std::vector<std::string> expected = {"my_mod.pk3/MAP01.svg",
                                       "my_mod.pk3/_CON.svg",
                                       "my_mod.pk3/_.X.svg",
                                       "my_mod.pk3/A_B_C.svg",
                                       "my_mod.pk3/E1M1.svg",
                                       "my_mod.pk3/MAP01-2.svg",
                                       "my_mod.pk3/" + std::string(100, 'Y') + ".svg"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  for (const auto& name : found) {
    SCOPED_TRACE(name);
    EXPECT_EQ(test::xmllint({"--noout", (out / name).string()}).error, "");
  }
  const fs::path map01 = out / "my_mod.pk3/MAP01.svg";
  EXPECT_EQ(xpath(map01, countOf("line")), "4");  // the square's four linedefs
  EXPECT_EQ(xpath(map01, markCount), "3");
  EXPECT_EQ(xpath(map01, "string(/*/@viewBox)"), "0 0 1024 1150");  // 976 pixels a side under the name
  EXPECT_EQ(xpath(map01, "string(//*[local-name()='tspan'])"), "The Square");
  EXPECT_EQ(xpath(out / "my_mod.pk3/E1M1.svg", "string(//*[local-name()='text'][@class='n'])"), "E1M1");
  // Nothing beside the inputs and the pictures' folder, and in it only the archive's folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 2);
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);

  // The page, with the pictures written beside it: a row per map, each picture the one in its file.
  test::ProgramRun page = drawn;
  page.arguments = {"--format", "html", "--svg", (scratch / "both").string(), archive.string()};
  const auto both = test::runProgram(page);
  EXPECT_EQ(both.exitStatus, 0) << both.error;
  page.arguments = {"--format", "html", archive.string()};
  EXPECT_EQ(test::runProgram(page).output, both.output);  // the rows whether or not pictures are written
  const fs::path html = scratch / "page.html";
  test::writeFile(html, both.output);
  EXPECT_EQ(test::xmllint({"--html", "--noout", html.string()}).error, "");
  EXPECT_EQ(xpath(html, "count(//tbody/tr[not(@hidden)])", true), "7");
  const std::string first = "//tbody/tr[1]/td";
  EXPECT_EQ(xpath(html, "string(" + first + "[2]/@title)", true), archive.string());
  EXPECT_EQ(xpath(html, "string(" + first + "[3])", true), "MAP01");
  EXPECT_EQ(xpath(html, "string(" + first + "[4])", true), "The Square");
  EXPECT_EQ(xpath(html, "string(" + first + "[7])", true), "1");   // the imp at skill 3
  EXPECT_EQ(xpath(html, "string(" + first + "[9])", true), "60");  // its hit points
  EXPECT_EQ(xpath(html, "string(" + first + "[16])", true),
            "no nodes: only ports that build nodes (GZDoom, Woof) load it; no exit");
  EXPECT_EQ(test::unpackedPicture(xpath(html, "string(//tbody/tr[1]//img/@data-svg)", true)),
            test::readFile(scratch / "both/my_mod.pk3/MAP01.svg"));
  EXPECT_EQ(xpath(html, "string(//tbody/tr[2]/td[3])", true), "E1M1");
  EXPECT_NE(xpath(html, "string(//tbody/tr[2]/td[16])", true).find("is named MAP07 inside, not E1M1"),
            std::string::npos);
}

std::string installedWad(const char* name) {
  std::ifstream in(fs::path("/usr/share/games/doom") / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every map of Freedoom 2: a well-formed picture with a line per linedef and a mark per thing,
// drawn in a time of the same order as the analysis. MAP01's picture stays in the build folder.
TEST(MapPictures, EveryMapOfFreedoomTwo) {
  REQUIRE_TOOL(test::xmllintPath());
  const std::string wad = installedWad("freedoom2.wad");
  if (wad.empty()) {
    if (test::inContinuousIntegration()) FAIL() << "freedoom2.wad is not installed";
    GTEST_SKIP() << "freedoom2.wad is not installed (Debian package freedoom)";
  }
  platform::MemoryFile file(wad);
  const auto found = test::findMaps(file);
  ASSERT_EQ(found.size(), 32u);

  using Clock = std::chrono::steady_clock;
  std::vector<maps::MapFacts> facts;
  auto start = Clock::now();
  for (const auto& map : found) facts.push_back(maps::analyseMap(file, map));
  const double analysed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<std::string> pictures;
  start = Clock::now();
  for (std::size_t i = 0; i < found.size(); ++i) pictures.push_back(pictureOf(file, found[i], facts[i]));
  const double drawn = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("Freedoom 2: 32 maps analysed in %.3f s, their pictures drawn in %.3f s\n", analysed, drawn);

  test::TemporaryFolder folder;
  for (std::size_t i = 0; i < found.size(); ++i) {
    SCOPED_TRACE(found[i].name);
    const fs::path svg = folder / (found[i].name + ".svg");
    test::writeFile(svg, pictures[i]);
    EXPECT_EQ(test::xmllint({"--noout", svg.string()}).error, "");
    EXPECT_EQ(xpath(svg, countOf("line")), std::to_string(facts[i].geometry.linedefs));
    ASSERT_TRUE(facts[i].things);
    EXPECT_EQ(xpath(svg, markCount), std::to_string(facts[i].things->records));
    const auto& players = facts[i].starts.player;  // MAP20 has a second player 1 start
    EXPECT_EQ(xpath(svg, "count(//*[@class='h']/*[@class='p'])"),
              std::to_string(players[0] + players[1] + players[2] + players[3]));
    EXPECT_EQ(xpath(svg, "count(//*[@class='h']/*[@class='d'])"), std::to_string(facts[i].starts.deathmatch));
  }
  test::writeFile("freedoom2-MAP01.svg", pictures[0]);
}

}  // namespace
}  // namespace veldrun

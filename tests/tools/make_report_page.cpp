// Writes the report pages and the picture that the browser test and a person look at:
//   make_report_page fixture PAGE      eight rows of hand-chosen values, one of them an error
//   make_report_page many N PAGE       N rows with a small picture each
//   make_report_page picture SVG       the sample room alone
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/SampleMaps.h"
#include "views/ReportPage.h"

namespace {

using veldrun::picture::ReportPageWriter;
using veldrun::picture::ReportRow;
using veldrun::test::drawnMap;
using veldrun::test::generatedMap;

// The map is copied into the returned function, but the name is captured as a view: its characters
// must live until the picture has been drawn. Literals do, and writeMany keeps its string alive
// through the call to row.
veldrun::picture::PictureSource pictureOf(const veldrun::test::SampleMap& map, std::string_view name) {
  return [map, name](std::ostream& out) { out << drawnMap(map, name, std::nullopt); };
}

// Rows go between begin and end, and a file's summary follows its last row. One row variable
// serves them all: each assignment replaces the whole struct, and fields left out take their
// defaults, so nothing leaks from the row before.
void writeFixture(ReportPageWriter& page) {
  const std::vector<std::string> noExit = {"no exit"};
  const std::vector<std::string> headless = {"things lump without a map header", "no exit"};
  page.begin("veldrun-probe: the browser test's maps");
  ReportRow row;
  row = {"alpha.wad", "MAP01", "MAP01: Entryway", "doom", "vanilla", 9, 12, 540, 720, 2, true, {}, {}, 7, 9, 20};
  page.row(row, pictureOf(veldrun::test::sampleRoom(), "MAP01"));
  row = {"alpha.wad", "MAP02", "MAP02: Underhalls", "doom", "boom", 100, 130, 6000, 8000, 5, true, {}, {}, 7, 9, 20};
  page.row(row, pictureOf(generatedMap(2), "MAP02"));
  page.fileSummary({"wads/alpha.wad", "alpha.wad", 2, 18, 7, {}});
  row = {"beta.wad", "E1M1", std::nullopt, "hexen", "zdoom", 10, 10, 600, 600,
         0,          false,  noExit,       {},      7,       9,  20, {},  false};
  page.row(row, pictureOf(generatedMap(3), "E1M1"));
  // The title holds tags, an ampersand and quotes, characters with a meaning of their own in HTML.
  // The yes-or-no field after the counts is absent here, where the other map rows say true or
  // false.
  row = {"beta.wad", "E1M2", "<b>Bold</b> & \"quoted\"", "udmf", "udmf", 2, 3, 40, 60, 1, std::nullopt, {}, {}, 7,
         9,          20};
  page.row(row, pictureOf(generatedMap(4), "E1M2"));
  // A row with neither map name nor title, and with two entries in its list instead of one.
  row = {"gamma.wad", std::nullopt, std::nullopt, "doom", "vanilla", 25, 25, 500, 500,
         0,           false,        headless,     {},     7,         9,  20, {},  false};
  page.row(row, pictureOf(generatedMap(5), "unnamed"));
  // Clears what the last row left, so that the error row carries a file name and an error alone.
  // It is also the one row written without a picture.
  row = {};
  row.file = "broken.wad";
  row.error = "not-a-wad: broken.wad is not a WAD file";
  page.row(row);
  page.fileSummary({"broken.wad", "", 0, {}, 0, "not-a-wad"});
  row = {"delta.wad", "MAP01", std::nullopt, "doom", "mbf21", 0, 0, 0, 0, 3, true, {}, {}, 7, 9, 20};
  page.row(row, pictureOf(generatedMap(7), "MAP01"));
  row = {"delta.wad", "MAP07", "Dead Simple", "doom", "mbf", 1000, 1200, 400000, 480000, 1, true, {}, {}, 7, 9,
         20,          {},      false};
  page.row(row, pictureOf(generatedMap(8), "MAP07"));
  page.fileSummary({"delta.wad", "", 2, 18, 4, {}});
  page.end();
}

// Every value is computed from i, so the same count gives the same rows. With a count of 0 the
// loop does not run, and the remainder by count is not reached.
void writeMany(ReportPageWriter& page, unsigned count) {
  page.begin("veldrun-probe: many maps");
  const char* formats[] = {"doom", "hexen", "udmf"};
  const char* levels[] = {"vanilla", "boom", "mbf", "mbf21", "udmf", "zdoom"};
  for (unsigned i = 0; i < count; ++i) {
    // The multiplier scatters the file names out of order: with 10 rows, i = 1 gives wad100009.wad
    // and i = 2 gives wad100008.wad.
    const std::string file = "wad" + std::to_string(100000 + i * 7919 % count) + ".wad";
    const std::string map = "MAP" + std::to_string(10 + i % 32);
    const std::string title = "Level " + std::to_string(i * 31 % 997);
    // Runs from 0 to 400. For i = 11, 407 % 401 is 6; the second count is 6 + 11 % 5 = 7, and the
    // two products with 60 are 360 and 420.
    const std::uint64_t monsters = i * 37 % 401;
    ReportRow row{file,
                  map,
                  title,
                  formats[i % 3],
                  levels[i % 6],
                  monsters,
                  monsters + i % 5,
                  monsters * 60,
                  (monsters + i % 5) * 60,
                  i % 7,
                  i % 4 != 0,
                  {},
                  {},
                  monsters,
                  monsters + i % 5,
                  i % 11};
    page.row(row, pictureOf(generatedMap(i), map));
  }
  page.end();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  const bool many = what == "many" && argc == 4;
  if (!(many || ((what == "fixture" || what == "picture") && argc == 3))) {
    std::fputs("usage: make_report_page fixture PAGE | many N PAGE | picture SVG\n", stderr);
    return 2;
  }
  // The output path comes last in all three forms, so one expression finds it.
  std::ofstream out(argv[argc - 1], std::ios::binary | std::ios::trunc);
  if (what == "picture") {
    out << drawnMap(veldrun::test::sampleRoom(), "MAP01", "MAP01: A room with one of each");
  } else {
    // The writer lives in this branch alone and is gone before the stream it writes to is closed.
    ReportPageWriter page(out);
    if (many)
      writeMany(page, static_cast<unsigned>(std::stoul(argv[2])));
    else
      writeFixture(page);
  }
  // Closing flushes what is still buffered, so the check after it catches a late write error as
  // well as a file that did not open.
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_report_page: cannot write %s\n", argv[argc - 1]);
    return 1;
  }
  return 0;
}

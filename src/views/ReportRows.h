// The rows of --format html: each map of a file with its picture, a file without maps as a row
// of its own, the file's error as a row, and each file's line in the list above the table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "probe/MapViews.h"
#include "probe/RecordWriter.h"
#include "views/ReportPage.h"

namespace veldrun::probe {

// The page before the first row and after the last.
std::string reportPageOpening(bool missingColumn = false);
std::string reportPageClosing();

// A map's row with its own copies of its texts, so that it can be written once its view has
// returned (its picture drawn on another thread).
struct MapRow {
  std::string file, fileName;
  std::optional<std::string> map, title;
  std::string format, compat;
  std::optional<std::uint64_t> monstersSkill3, monstersSkill4, monsterHpSkill3, monsterHpSkill4;
  std::optional<std::uint64_t> killsSkill3, killsSkill4, itemsSkill4;
  std::optional<std::uint64_t> secrets;
  std::optional<bool> exit;
  std::vector<std::string> warnings;
  std::optional<std::string> missing;  // on a page with the Missing column (--iwad)
};

// The map's row: its facts as its level object has them. path: the probed file's, as found.
// missingColumn: the run checks resources (--iwad), and the page has a Missing column.
MapRow mapRowOf(const std::string& path, const ViewedMap& viewed, bool missingColumn = false);
// The row's text with its picture, which the source draws into the stream it is given.
std::string mapRowText(const MapRow& row, const picture::PictureSource& picture);

// The page's writer of one file's record: from the record's events, the file's line for the
// list above the table, its row when it has no maps (its type, compat and warnings) and the
// row of its error. Its maps' rows are the views' (DrawnMaps), written while the record goes
// on. path: the probed file's, as found; missingColumn: the page has the Missing column.
std::unique_ptr<RecordWriter> makeReportPageWriter(OutputSink& sink, const std::string& path,
                                                   bool missingColumn = false);

}  // namespace veldrun::probe

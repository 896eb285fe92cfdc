// The rows of --format html: each map of a file with its picture, and the file's error as a row.
#pragma once

#include <string>

#include "picture/ReportPage.h"
#include "probe/FileRecord.h"
#include "probe/MapViews.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

// The page before the first row and after the last.
std::string reportPageOpening(bool missingColumn = false);
std::string reportPageClosing();

// Writes the map's row: its facts as its level object has them, and its picture, which the
// source draws into the stream it is given. path: the probed file's, as found.
// missingColumn: the run checks resources (--iwad), and the page has a Missing column.
void writeMapRow(OutputSink& sink, const std::string& path, const ViewedMap& viewed,
                 const picture::PictureSource& picture, bool missingColumn = false);

// Writes the row of a record's error.
void writeErrorRow(OutputSink& sink, const std::string& path, const RecordError& error, bool missingColumn = false);

}  // namespace veldrun::probe

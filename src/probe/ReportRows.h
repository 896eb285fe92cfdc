// The rows of --format html: each map of a file with its picture, and the file's error as a row.
#pragma once

#include <optional>
#include <string>

#include "platform/Platform.h"
#include "probe/FileRecord.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

// The page before the first row and after the last.
std::string reportPageOpening();
std::string reportPageClosing();

// Writes a row per map of the WAD (file: none when it could not be opened), analysed and
// drawn as the map analysis reads it, then a row for the record's error, if it has one.
void writeReportRows(platform::ReadableFile* file, const std::string& path, const std::optional<RecordError>& error,
                     OutputSink& sink);

}  // namespace veldrun::probe

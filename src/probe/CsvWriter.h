// The CSV format (RFC 4180): one header row, then one row per level, each with its file's
// columns; a file without levels gets one row with the level columns empty.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "probe/RecordWriter.h"

namespace veldrun::probe {

// The columns, in order.
std::span<const std::string> csvColumns();

// The header row, with its CR LF.
std::string csvHeaderRow();

std::unique_ptr<RecordWriter> makeCsvWriter(OutputSink& sink);

}  // namespace veldrun::probe

// The table of output formats: a record writer for each, and what a run writes before its
// first record and after its last.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "probe/RecordWriter.h"

namespace veldrun::probe {

enum class OutputFormat { JsonLines, Json, Csv, Html };

// The format of a --format name: "jsonl", "json", "csv" or "html".
std::optional<OutputFormat> findOutputFormat(std::string_view name);

// A writer for one record; firstRecord tells whether it is the run's first. None for html:
// the report page is made of the records and of the maps beside them, above the records
// (views/FileOutput.h).
std::unique_ptr<RecordWriter> makeRecordWriter(OutputFormat format, OutputSink& sink, bool firstRecord);

std::string runOpening(OutputFormat format);
std::string runClosing(OutputFormat format, bool anyRecord);

}  // namespace veldrun::probe

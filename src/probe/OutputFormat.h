// The table of output formats: each format's name, a record writer for it, and what a run
// writes before its first record and after its last.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "probe/RecordWriter.h"

namespace veldrun::probe {

enum class OutputFormat { JsonLines, Json, Csv, Html };

// A format of --format: its name, a few words of what it writes for the help (empty for
// none), whether its records have a place for a file's directory entries (--lumps), its
// writer of one record, and what a run writes before its first record and after its last.
struct OutputFormatEntry {
  OutputFormat format;
  std::string_view name;
  std::string_view help;
  bool listsLumps;
  std::unique_ptr<RecordWriter> (*writer)(OutputSink& sink, bool firstRecord);
  std::string (*opening)(bool missingColumn);
  std::string (*closing)(bool anyRecord);
};

// Every format, in the order the help and the messages name them; the first is the default.
std::span<const OutputFormatEntry> outputFormats();

// The format of a --format name: "jsonl", "json", "csv" or "html".
std::optional<OutputFormat> findOutputFormat(std::string_view name);
const OutputFormatEntry& outputFormatEntry(OutputFormat format);

// A writer for one record; firstRecord tells whether it is the run's first. None for html:
// the report page is made of the records and of the maps beside them, above the records
// (views/FileOutput.h).
std::unique_ptr<RecordWriter> makeRecordWriter(OutputFormat format, OutputSink& sink, bool firstRecord);

std::string runOpening(OutputFormat format, bool missingColumn = false);
std::string runClosing(OutputFormat format, bool anyRecord);

}  // namespace veldrun::probe

// The formats: their names, their writers, and what a run writes around their records.
#include "probe/OutputFormat.h"

#include "probe/CsvWriter.h"
#include "probe/JsonWriters.h"

namespace veldrun::probe {

namespace {

std::string nothing(bool) { return {}; }

constexpr OutputFormatEntry formats[] = {
    {OutputFormat::JsonLines, "jsonl", "one object a line, the default", true,
     [](OutputSink& sink, bool) { return makeJsonLinesWriter(sink); }, nothing, nothing},
    {OutputFormat::Json, "json", "", true, makeJsonArrayWriter, nothing,
     [](bool anyRecord) { return std::string(jsonArrayClosing(anyRecord)); }},
    {OutputFormat::Csv, "csv", "", false, [](OutputSink& sink, bool) { return makeCsvWriter(sink); },
     [](bool) { return csvHeaderRow(); }, nothing},
    // The page is made of the records and of the maps beside them: its writer, its head and its
    // end are the views' (views/FileOutput.h), above the records.
    {OutputFormat::Html, "html", "a report page of the maps with their pictures", false,
     [](OutputSink&, bool) -> std::unique_ptr<RecordWriter> { return nullptr; }, nothing, nothing},
};

}  // namespace

std::span<const OutputFormatEntry> outputFormats() { return formats; }

std::optional<OutputFormat> findOutputFormat(std::string_view name) {
  for (const OutputFormatEntry& format : outputFormats())
    if (format.name == name) return format.format;
  return std::nullopt;
}

const OutputFormatEntry& outputFormatEntry(OutputFormat format) {
  for (const OutputFormatEntry& named : outputFormats())
    if (named.format == format) return named;
  return outputFormats().front();
}

std::unique_ptr<RecordWriter> makeRecordWriter(OutputFormat format, OutputSink& sink, bool firstRecord) {
  return outputFormatEntry(format).writer(sink, firstRecord);
}

std::string runOpening(OutputFormat format, bool missingColumn) {
  return outputFormatEntry(format).opening(missingColumn);
}

std::string runClosing(OutputFormat format, bool anyRecord) { return outputFormatEntry(format).closing(anyRecord); }

}  // namespace veldrun::probe

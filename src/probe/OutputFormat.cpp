// Choosing the writer of a format.
#include "probe/OutputFormat.h"

#include "probe/CsvWriter.h"
#include "probe/JsonWriters.h"

namespace veldrun::probe {

std::optional<OutputFormat> findOutputFormat(std::string_view name) {
  if (name == "jsonl") return OutputFormat::JsonLines;
  if (name == "json") return OutputFormat::Json;
  if (name == "csv") return OutputFormat::Csv;
  if (name == "html") return OutputFormat::Html;
  return std::nullopt;
}

std::unique_ptr<RecordWriter> makeRecordWriter(OutputFormat format, OutputSink& sink, bool firstRecord) {
  switch (format) {
    case OutputFormat::Json: return makeJsonArrayWriter(sink, firstRecord);
    case OutputFormat::Csv: return makeCsvWriter(sink);
    case OutputFormat::Html: return nullptr;  // the page is written by the views
    case OutputFormat::JsonLines: break;
  }
  return makeJsonLinesWriter(sink);
}

std::string runOpening(OutputFormat format) { return format == OutputFormat::Csv ? csvHeaderRow() : std::string(); }

std::string runClosing(OutputFormat format, bool anyRecord) {
  return format == OutputFormat::Json ? std::string(jsonArrayClosing(anyRecord)) : std::string();
}

}  // namespace veldrun::probe

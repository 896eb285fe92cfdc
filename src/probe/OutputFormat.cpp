// Choosing the writer of a format.
#include "probe/OutputFormat.h"

#include "probe/CsvWriter.h"
#include "probe/JsonWriters.h"

namespace veldrun::probe {

namespace {

class SilentWriter final : public RecordWriter {
 public:
  void beginRecord() override {}
  void endRecord() override {}
  void beginObject() override {}
  void endObject() override {}
  void beginArray() override {}
  void endArray() override {}
  void key(std::string_view) override {}
  void string(std::string_view) override {}
  void unsignedInteger(std::uint64_t) override {}
  void signedInteger(std::int64_t) override {}
  void number(double) override {}
  void boolean(bool) override {}
  void null() override {}
};

}  // namespace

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
    case OutputFormat::Html: return std::make_unique<SilentWriter>();
    case OutputFormat::JsonLines: break;
  }
  return makeJsonLinesWriter(sink);
}

std::string runOpening(OutputFormat format) { return format == OutputFormat::Csv ? csvHeaderRow() : std::string(); }

std::string runClosing(OutputFormat format, bool anyRecord) {
  return format == OutputFormat::Json ? std::string(jsonArrayClosing(anyRecord)) : std::string();
}

}  // namespace veldrun::probe

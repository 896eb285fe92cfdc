// Loading the schema and validating records.
#include "support/RecordSchema.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdexcept>

#include "support/RunProgram.h"

namespace veldrun::test {

// Turns probe output into separate JSON documents and checks each against a compiled schema. Both
// parsers report trouble through the problem text rather than by throwing, and schemaViolations
// returns that text before it looks at any record. An unreadable or malformed schema does throw.
RecordSchema::RecordSchema() {
  const std::string text = readFile(VELDRUN_PROBE_SCHEMA);
  rapidjson::Document document;
  document.Parse(text.c_str());
  if (text.empty() || document.HasParseError()) throw std::runtime_error("the record schema does not parse");
  // The compiled schema keeps what it needs, so the parsed document may go out of scope here.
  schema_ = std::make_unique<rapidjson::SchemaDocument>(document);
}

std::string RecordSchema::violations(const rapidjson::Value& record) const {
  // A validator holds the state of one validation, so each record gets a fresh one.
  rapidjson::SchemaValidator validator(*schema_);
  if (record.Accept(validator)) return "";
  rapidjson::StringBuffer where, keyword;
  validator.GetInvalidSchemaPointer().StringifyUriFragment(where);
  validator.GetInvalidDocumentPointer().StringifyUriFragment(keyword);
  return std::string("schema ") + where.GetString() + " (" + validator.GetInvalidSchemaKeyword() + ") rejects " +
         keyword.GetString();
}

ParsedRecords parseJsonLines(std::string_view output) {
  ParsedRecords parsed;
  std::size_t at = 0;
  while (at < output.size()) {
    const std::size_t end = output.find('\n', at);
    // Text after the last line end is not parsed; the records before it stay in the result. Empty
    // output yields no records and no problem.
    if (end == std::string_view::npos) {
      parsed.problem = "the last line has no line end";
      break;
    }
    auto document = std::make_unique<rapidjson::Document>();
    const std::string line(output.substr(at, end - at));
    document->Parse(line.c_str(), line.size());
    if (document->HasParseError()) {
      parsed.problem = "line does not parse: " + std::string(rapidjson::GetParseError_En(document->GetParseError()));
      break;
    }
    parsed.records.push_back(std::move(document));
    at = end + 1;
  }
  return parsed;
}

ParsedRecords parseJsonArray(std::string_view output) {
  ParsedRecords parsed;
  rapidjson::Document array;
  const std::string text(output);
  array.Parse(text.c_str(), text.size());
  if (array.HasParseError() || !array.IsArray()) {
    parsed.problem = "the output is no JSON array";
    return parsed;
  }
  for (auto& element : array.GetArray()) {
    auto document = std::make_unique<rapidjson::Document>();
    // A deep copy into the new document's own allocator: the element's memory belongs to array,
    // which is destroyed on return.
    document->CopyFrom(element, document->GetAllocator());
    parsed.records.push_back(std::move(document));
  }
  return parsed;
}

std::string schemaViolations(const ParsedRecords& parsed) {
  if (!parsed.problem.empty()) return parsed.problem;
  // Loaded on the first call that gets this far, then shared by later calls.
  static const RecordSchema schema;
  for (std::size_t i = 0; i < parsed.records.size(); ++i)
    if (std::string problem = schema.violations(*parsed.records[i]); !problem.empty())
      return "record " + std::to_string(i + 1) + ": " + problem;
  return "";
}

}  // namespace veldrun::test

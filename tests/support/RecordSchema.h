// The probe's record schema (doc/veldrun-probe.schema.json), checked with RapidJSON's
// SchemaValidator, and the parsing of the probe's output formats for the tests.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/schema.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::test {

class RecordSchema {
 public:
  RecordSchema();  // reads the repository's schema file
  RecordSchema(const RecordSchema&) = delete;
  RecordSchema& operator=(const RecordSchema&) = delete;
  // Empty when the record follows the schema, otherwise where it does not.
  std::string violations(const rapidjson::Value& record) const;

 private:
  std::unique_ptr<rapidjson::SchemaDocument> schema_;
};

// Each line of JSON Lines output as a document; a line that does not parse fails the test
// that asked, through the problem text.
struct ParsedRecords {
  std::vector<std::unique_ptr<rapidjson::Document>> records;
  std::string problem;
};
ParsedRecords parseJsonLines(std::string_view output);
// The records of JSON output: the elements of its one array.
ParsedRecords parseJsonArray(std::string_view output);

// Parses every record and checks it against the schema: empty when all are valid.
std::string schemaViolations(const ParsedRecords& parsed);

}  // namespace veldrun::test

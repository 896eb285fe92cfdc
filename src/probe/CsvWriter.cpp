// The CSV rows of a record: a level's row is laid out from the table of the level's columns,
// and the file's own columns are taken from the record's members as they pass.
#include "probe/CsvWriter.h"

#include <charconv>
#include <iterator>
#include <vector>

#include "common/ControlCharacters.h"
#include "probe/LevelMembers.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

namespace {

// A record's rows go out in blocks of about this size.
constexpr std::size_t flushSize = std::size_t{64} * 1024;

std::vector<std::string> columnNames() {
  std::vector<std::string> names = {"path", "type"};
  for (const LevelColumn& column : levelColumnsBeforeError()) names.push_back(column.name);
  names.emplace_back("error");
  for (const LevelColumn& column : levelColumnsAfterError()) names.push_back(column.name);
  names.emplace_back("compat_file");
  return names;
}

const std::vector<std::string>& columns() {
  static const std::vector<std::string> names = columnNames();
  return names;
}

// Appends a field as RFC 4180 writes it; control characters are "?" first, so only a comma
// or a quote can make a field need its quotes.
void appendField(std::string& out, std::string_view text) {
  const std::string clean = withoutControls(text);
  if (clean.find_first_of(",\"") == std::string::npos) {
    out += clean;
    return;
  }
  out += '"';
  for (const char c : clean) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void appendValue(std::string& out, const LevelValue& value) {
  if (const auto* truth = std::get_if<bool>(&value)) {
    out += *truth ? "true" : "false";
  } else if (const auto* count = std::get_if<std::uint64_t>(&value)) {
    char digits[20];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), *count);
    out.append(digits, written.ptr);
  } else if (const auto* view = std::get_if<std::string_view>(&value)) {
    appendField(out, *view);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    appendField(out, *text);
  }
}

// The level's fields of a span of columns, each after a comma.
void appendLevelFields(std::string& out, std::span<const LevelColumn> columns, const LevelView* level) {
  for (const LevelColumn& column : columns) {
    out += ',';
    if (level) appendValue(out, column.value(*level));
  }
}

class CsvWriter final : public RecordWriter {
 public:
  explicit CsvWriter(OutputSink& sink) : sink_(sink) {}

  void beginRecord() override {
    path_.clear();
    type_.clear();
    error_.clear();
    compat_.clear();
    levels_.clear();
    levelEnds_.clear();
    depth_ = 0;
  }
  // The file's error and compat come after its levels: every row of the file waits for them.
  void endRecord() override {
    if (levelEnds_.empty()) addLevelFields(nullptr);
    std::string text;
    std::size_t start = 0;
    for (const LevelEnds& ends : levelEnds_) {
      text += path_;
      text += ',';
      text += type_;
      text.append(levels_, start, ends.beforeError - start);
      text += ',';
      text += error_;
      text.append(levels_, ends.beforeError, ends.end - ends.beforeError);
      text += ',';
      text += compat_;
      text += "\r\n";
      start = ends.end;
      if (text.size() >= flushSize) {
        sink_.write(text);
        text.clear();
      }
    }
    sink_.write(text);
    levels_.clear();
    levelEnds_.clear();
  }
  void beginObject() override { ++depth_; }
  void endObject() override { --depth_; }
  void beginArray() override { ++depth_; }
  void endArray() override { --depth_; }
  void key(std::string_view name) override {
    if (depth_ == 1) {
      member_ = name;
      inner_ = {};
    } else if (depth_ == 2) {
      inner_ = name;
    }
  }
  // The file's columns: its path and type, its error's kind and its compat's level.
  void string(std::string_view utf8) override {
    std::string* field = nullptr;
    if (depth_ == 1 && member_ == "path") field = &path_;
    if (depth_ == 1 && member_ == "type") field = &type_;
    if (depth_ == 2 && member_ == "error" && inner_ == "kind") field = &error_;
    if (depth_ == 2 && member_ == "compat" && inner_ == "level") field = &compat_;
    if (!field) return;
    field->clear();
    appendField(*field, utf8);
  }
  void unsignedInteger(std::uint64_t) override {}
  void signedInteger(std::int64_t) override {}
  void number(double) override {}
  void boolean(bool) override {}
  void null() override {}
  void level(const LevelView& level) override { addLevelFields(&level); }

 private:
  // Where a level's fields end in levels_: those before the file's error column, then all.
  struct LevelEnds {
    std::size_t beforeError, end;
  };

  void addLevelFields(const LevelView* level) {
    LevelEnds& ends = levelEnds_.emplace_back();
    appendLevelFields(levels_, levelColumnsBeforeError(), level);
    ends.beforeError = levels_.size();
    appendLevelFields(levels_, levelColumnsAfterError(), level);
    ends.end = levels_.size();
  }

  OutputSink& sink_;
  std::string path_, type_, error_, compat_;
  std::string levels_;  // the fields of the file's levels, each after its comma
  std::vector<LevelEnds> levelEnds_;
  int depth_ = 0;               // 1: in the file object
  std::string member_, inner_;  // the key at depths 1 and 2
};

}  // namespace

std::span<const std::string> csvColumns() { return columns(); }

std::string csvHeaderRow() {
  std::string row;
  for (const std::string& name : columns()) row += (row.empty() ? "" : ",") + name;
  return row + "\r\n";
}

std::unique_ptr<RecordWriter> makeCsvWriter(OutputSink& sink) { return std::make_unique<CsvWriter>(sink); }

}  // namespace veldrun::probe

// Flattening the record's events into CSV rows: each value is placed by its member path,
// and a row is written when its level object ends.
#include "probe/CsvWriter.h"

#include <charconv>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "probe/RecordText.h"

namespace veldrun::probe {

namespace {

constexpr const char* thingColumns[] = {"skill_1_2", "skill_3", "skill_4_5", "multiplayer"};
constexpr const char* thingCategories[] = {"bosses", "monsters", "keys", "bonus", "weapons", "ammo", "misc", "total"};
constexpr int skillCount = 5;

// Each column and the member path it is read from: file members from the record, level
// members from the level object ("#" is an array element, "#N" the element N counted from 1).
struct ColumnTable {
  std::vector<std::string> names;
  std::map<std::string, std::size_t> fileMembers, levelMembers;
  std::size_t unknownColumn = 0, errorColumn = 0, compatFileColumn = 0;
  std::size_t missingTexturesColumn = 0, missingFlatsColumn = 0;  // how many names each array holds

  ColumnTable() {
    const auto add = [&](std::map<std::string, std::size_t>& members, const std::string& name,
                         const std::string& path) {
      members[path] = names.size();
      names.push_back(name);
    };
    add(fileMembers, "path", "path");
    add(fileMembers, "type", "type");
    add(levelMembers, "level", "name");
    add(levelMembers, "format", "format");
    add(levelMembers, "title", "title");
    for (const char* mode : {"single", "deathmatch", "coop"}) add(levelMembers, mode, std::string("modes/") + mode);
    for (const char* column : thingColumns)
      for (const char* category : thingCategories)
        add(levelMembers, std::string(column) + "_" + category, std::string("things/") + column + "/" + category);
    unknownColumn = names.size();
    names.push_back("unknown");
    for (int skill = 1; skill <= skillCount; ++skill)
      add(levelMembers, "monsters_s" + std::to_string(skill), "play/single/#" + std::to_string(skill) + "/monsters");
    for (int skill = 1; skill <= skillCount; ++skill)
      add(levelMembers, "monster_hp_s" + std::to_string(skill),
          "play/single/#" + std::to_string(skill) + "/monster_hp");
    for (const char* count : {"vertices", "linedefs", "sidedefs", "sectors"})
      add(levelMembers, count, std::string("geometry/") + count);
    add(levelMembers, "secrets", "secrets");
    add(levelMembers, "exit", "exit");
    add(levelMembers, "compat", "compat/level");
    errorColumn = names.size();
    add(fileMembers, "error", "error/kind");
    for (const char* total : {"kills", "items"})
      for (int skill = 1; skill <= skillCount; ++skill)
        add(levelMembers, std::string(total) + "_s" + std::to_string(skill),
            "play/single/#" + std::to_string(skill) + "/" + total);
    add(levelMembers, "nodes", "nodes");
    add(levelMembers, "checksum", "checksum");
    missingTexturesColumn = names.size();
    names.push_back("missing_textures");
    missingFlatsColumn = names.size();
    names.push_back("missing_flats");
    compatFileColumn = names.size();
    add(fileMembers, "compat_file", "compat/level");
  }
};

const ColumnTable& columnTable() {
  static const ColumnTable table;
  return table;
}

// A field as RFC 4180 writes it; control characters are "?" first, so only a comma or a
// quote can make a field need its quotes.
std::string csvField(std::string_view text) {
  std::string clean = withoutControls(text);  // not const: returned, it is moved
  if (clean.find_first_of(",\"") == std::string::npos) return clean;
  std::string quoted = "\"";
  for (const char c : clean) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

class CsvWriter final : public RecordWriter {
 public:
  explicit CsvWriter(OutputSink& sink) : sink_(sink), table_(columnTable()) {}

  void beginRecord() override {
    fields_.assign(table_.names.size(), std::string());
    path_.clear();
    rows_.clear();
    unknownSum_.reset();
  }
  void endRecord() override {
    if (rows_.empty()) writeRow();
    // The file's compat comes after its levels: every row of the file waits for it.
    std::string text;
    for (std::vector<std::string>& row : rows_) {
      row[table_.compatFileColumn] = fields_[table_.compatFileColumn];
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i != 0) text += ',';
        text += row[i];
      }
      text += "\r\n";
    }
    rows_.clear();
    sink_.write(text);
  }
  void beginObject() override { enter(); }
  void endObject() override {
    path_.pop_back();
    if (path_.size() == 2 && path_[0].name == "levels") {
      writeRow();
      clearLevelFields();
    }
  }
  void beginArray() override {
    if (inLevel() && joined(2) == "things/unknown") unknownSum_ = 0;
    enter();
    path_.back().isArray = true;
  }
  void endArray() override {
    if (inLevel() && path_.size() == 5 && path_[2].name == "resources") {
      const std::string& array = path_[3].name;  // the array's own step is the last
      if (array == "missing_textures" || array == "missing_flats")
        fields_[array == "missing_flats" ? table_.missingFlatsColumn : table_.missingTexturesColumn] =
            std::to_string(path_.back().elements);
    }
    path_.pop_back();
  }
  void key(std::string_view name) override {
    if (!path_.empty()) path_.back().name = name;
  }
  void string(std::string_view utf8) override { place(csvField(utf8)); }
  void unsignedInteger(std::uint64_t value) override {
    if (inLevel() && unknownSum_ && joined(2).starts_with("things/unknown/") && path_.back().name == "count") {
      *unknownSum_ += value;
      return;
    }
    place(std::to_string(value));
  }
  void signedInteger(std::int64_t value) override { place(std::to_string(value)); }
  void number(double value) override {
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), value);
    place(std::string(text, written.ptr));
  }
  void boolean(bool value) override { place(value ? "true" : "false"); }
  void null() override { place(""); }

  bool wantsErrorKindAhead() const override { return true; }
  void errorKindAhead(std::string_view kind) override { fields_[table_.errorColumn] = csvField(kind); }

 private:
  // One open object or array: the key being written in an object, or the number of
  // elements begun in an array.
  struct Step {
    std::string name;
    bool isArray = false;
    std::size_t elements = 0;
  };

  void enter() {
    if (!path_.empty() && path_.back().isArray) ++path_.back().elements;
    path_.push_back({});
  }

  // Inside a level object: the record, its "levels" array and the level are open.
  bool inLevel() const { return path_.size() >= 3 && path_[0].name == "levels"; }

  // The member path from step `from` on, as the column table writes it.
  std::string joined(std::size_t from) const {
    std::string out;
    for (std::size_t i = from; i < path_.size(); ++i) {
      if (!out.empty()) out += '/';
      out += path_[i].isArray ? "#" + std::to_string(path_[i].elements) : path_[i].name;
    }
    return out;
  }

  void place(std::string text) {
    if (!path_.empty() && path_.back().isArray) ++path_.back().elements;
    const bool level = inLevel();
    const auto& members = level ? table_.levelMembers : table_.fileMembers;
    const auto column = members.find(joined(level ? 2 : 0));
    if (column != members.end()) fields_[column->second] = std::move(text);
  }

  void clearLevelFields() {
    for (const auto& [path, column] : table_.levelMembers) fields_[column].clear();
    fields_[table_.unknownColumn].clear();
    fields_[table_.missingTexturesColumn].clear();
    fields_[table_.missingFlatsColumn].clear();
    unknownSum_.reset();
  }

  void writeRow() {
    if (unknownSum_) fields_[table_.unknownColumn] = std::to_string(*unknownSum_);
    rows_.push_back(fields_);
  }

  OutputSink& sink_;
  const ColumnTable& table_;
  std::vector<std::string> fields_;
  std::vector<Step> path_;
  std::vector<std::vector<std::string>> rows_;  // the file's rows, written at the record's end
  std::optional<std::uint64_t> unknownSum_;
};

}  // namespace

std::span<const std::string> csvColumns() { return columnTable().names; }

std::string csvHeaderRow() {
  std::string row;
  for (const std::string& name : columnTable().names) row += (row.empty() ? "" : ",") + name;
  return row + "\r\n";
}

std::unique_ptr<RecordWriter> makeCsvWriter(OutputSink& sink) { return std::make_unique<CsvWriter>(sink); }

}  // namespace veldrun::probe

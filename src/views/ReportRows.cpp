// The rows of --format html: each map of a file with its picture, a file without maps as a row
// of its own, the file's error as a row, and each file's line in the list above the table.
#include "views/ReportRows.h"

#include <sstream>

#include "probe/LevelMembers.h"
#include "probe/RecordText.h"
#include "views/MapPictureFiles.h"
#include "views/ShownMaps.h"

namespace veldrun::probe {

namespace {

constexpr std::string_view caption = "veldrun-probe: the maps";

// A piece of the page: its head, a row with its picture, its end.
std::string pageText(const std::function<void(picture::ReportPageWriter&)>& write) {
  std::ostringstream text;
  picture::ReportPageWriter page(text);
  write(page);
  return text.str();
}

void writeThrough(OutputSink& sink, const std::function<void(picture::ReportPageWriter&)>& write) {
  sink.write(pageText(write));
}

std::optional<std::string_view> viewOf(const std::optional<std::string>& text) {
  return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

}  // namespace

std::string reportPageOpening(bool missingColumn) {
  return pageText([&](picture::ReportPageWriter& page) { page.begin(caption, missingColumn); });
}

std::string reportPageClosing() {
  return pageText([](picture::ReportPageWriter& page) { page.end(); });
}

// The Missing cell: "textures: A, B; flats: C".
std::string missingNames(const std::optional<MapResources>& resources) {
  if (!resources) return "";
  std::string text;
  const auto part = [&](const char* label, const std::vector<std::pair<std::string, std::uint64_t>>& names) {
    if (names.empty()) return;
    text += std::string(text.empty() ? "" : "; ") + label + ": ";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i].first;
  };
  part("textures", resources->missingTextures);
  part("flats", resources->missingFlats);
  return text;
}

MapRow mapRowOf(const std::string& path, const ViewedMap& viewed, bool missingColumn) {
  const LevelView level{viewed.map, viewed.facts, viewed.context};
  // The row's values are the level's columns. A Doom 64 map's play is not counted: its
  // columns are empty, and the page shows its zero counts.
  const auto count = [&](std::string_view column) -> std::optional<std::uint64_t> {
    const LevelValue value = levelColumnValue(column, level);
    if (const auto* counted = std::get_if<std::uint64_t>(&value)) return *counted;
    return std::uint64_t{0};
  };
  const auto text = [&](std::string_view column) {
    const LevelValue value = levelColumnValue(column, level);
    if (const auto* view = std::get_if<std::string_view>(&value)) return std::string(*view);
    if (const auto* owned = std::get_if<std::string>(&value)) return *owned;
    return std::string();
  };
  MapRow row;
  row.file = pathUtf8(path);
  row.fileName = pathFileName(row.file);
  if (viewed.nameBytes) row.map = shownMapName(viewed);
  row.title = shownMapTitle(viewed);
  row.format = text("format");
  row.compat = text("compat");
  row.monstersSkill3 = count("monsters_s3");
  row.monstersSkill4 = count("monsters_s4");
  row.monsterHpSkill3 = count("monster_hp_s3");
  row.monsterHpSkill4 = count("monster_hp_s4");
  row.killsSkill3 = count("kills_s3");
  row.killsSkill4 = count("kills_s4");
  row.itemsSkill4 = count("items_s4");
  row.secrets = count("secrets");
  if (const LevelValue exit = levelColumnValue("exit", level); const auto* known = std::get_if<bool>(&exit))
    row.exit = *known;
  row.warnings = levelWarnings(level);
  if (missingColumn) row.missing = missingNames(viewed.context.resources);
  return row;
}

std::string mapRowText(const MapRow& row, const picture::PictureSource& picture) {
  picture::ReportRow shown;
  shown.file = row.file;
  shown.fileName = row.fileName;
  shown.map = viewOf(row.map);
  shown.title = viewOf(row.title);
  shown.format = row.format;
  shown.compat = row.compat;
  shown.monstersSkill3 = row.monstersSkill3;
  shown.monstersSkill4 = row.monstersSkill4;
  shown.monsterHpSkill3 = row.monsterHpSkill3;
  shown.monsterHpSkill4 = row.monsterHpSkill4;
  shown.killsSkill3 = row.killsSkill3;
  shown.killsSkill4 = row.killsSkill4;
  shown.itemsSkill4 = row.itemsSkill4;
  shown.secrets = row.secrets;
  shown.exit = row.exit;
  shown.warnings = row.warnings;
  shown.missing = viewOf(row.missing);
  return pageText([&](picture::ReportPageWriter& page) { page.row(shown, picture); });
}

namespace {

// The facts of the file's line and of its own row, gathered from its record's events.
class ReportPageRecordWriter final : public RecordWriter {
 public:
  ReportPageRecordWriter(OutputSink& sink, const std::string& path, bool missingColumn)
      : sink_(sink), file_(pathUtf8(path)), fileName_(pathFileName(file_)), missingColumn_(missingColumn) {}

  void beginRecord() override {}
  void endRecord() override;
  void beginObject() override { enter(false); }
  void endObject() override { places_.pop_back(); }
  void beginArray() override { enter(true); }
  void endArray() override { places_.pop_back(); }
  void key(std::string_view name) override { key_ = name; }
  void string(std::string_view utf8) override;
  void unsignedInteger(std::uint64_t value) override { whole(value); }
  void signedInteger(std::int64_t value) override {
    if (value >= 0)
      whole(static_cast<std::uint64_t>(value));
    else
      step();
  }
  void number(double) override { step(); }
  void boolean(bool) override { step(); }
  // Where the file's line and row want text, a null shows as nothing.
  void null() override { string(std::string_view()); }

 private:
  // A container open in the record: the step it is under in its parent (its key, or its index
  // in an array), and for an array the index of its next value.
  struct Place {
    std::string step;
    bool inArray = false;
    bool array = false;
    std::size_t next = 0;
  };
  bool inArray() const { return !places_.empty() && places_.back().array; }
  std::string nextStep() const { return inArray() ? std::to_string(places_.back().next) : key_; }
  // Whether the value about to come is at the path, a step per container from the file's
  // object down to the value's own; "#" stands for any index of an array.
  bool at(std::initializer_list<std::string_view> path) const;
  void enter(bool array);
  void whole(std::uint64_t value);
  void step() {
    if (inArray()) ++places_.back().next;
  }

  OutputSink& sink_;
  const std::string file_, fileName_;
  const bool missingColumn_;
  std::vector<Place> places_;  // from the file's object down
  std::string key_;
  picture::FileSummary summary_;
  std::string type_, compat_, errorKind_, errorMessage_;
  bool hasError_ = false;
  std::vector<std::string> warnings_;
};

bool ReportPageRecordWriter::at(std::initializer_list<std::string_view> path) const {
  // The first place is the file's object itself.
  if (places_.empty() || path.size() != places_.size()) return false;
  const auto matches = [](std::string_view wanted, std::string_view step, bool index) {
    return wanted == "#" ? index : wanted == step;
  };
  auto wanted = path.begin();
  for (auto place = places_.begin() + 1; place != places_.end(); ++place)
    if (!matches(*wanted++, place->step, place->inArray)) return false;
  return matches(*wanted, nextStep(), inArray());
}

void ReportPageRecordWriter::enter(bool array) {
  if (at({"levels", "#"})) ++summary_.maps;
  if (at({"error"})) hasError_ = true;
  Place place{nextStep(), inArray(), array, 0};
  step();
  places_.push_back(std::move(place));
}

void ReportPageRecordWriter::whole(std::uint64_t value) {
  if (at({"levels", "#", "secrets"})) summary_.secrets += value;
  if (at({"levels", "#", "play", "single", "3", "kills"}))
    summary_.killsSkill4 = summary_.killsSkill4.value_or(0) + value;
  step();
}

void ReportPageRecordWriter::string(std::string_view utf8) {
  if (at({"type"}))
    type_ = utf8;
  else if (at({"compat", "level"}))
    compat_ = utf8;
  else if (at({"error", "kind"}))
    errorKind_ = utf8;
  else if (at({"error", "message"}))
    errorMessage_ = utf8;
  else if (at({"warnings", "#"}))
    warnings_.emplace_back(utf8);
  step();
}

void ReportPageRecordWriter::endRecord() {
  summary_.file = file_;
  summary_.fileName = fileName_;
  if (hasError_) summary_.error = errorKind_;
  const std::string errorText = errorKind_ + ": " + errorMessage_;
  writeThrough(sink_, [&](picture::ReportPageWriter& page) {
    page.fileSummary(summary_);
    // A file without maps is not lost from the table; a failed one has its error row.
    if (summary_.maps == 0 && !summary_.error) {
      picture::ReportRow row;
      row.file = file_;
      row.fileName = fileName_;
      row.format = type_;
      row.compat = compat_;
      row.warnings = warnings_;
      row.wholeFile = true;
      if (missingColumn_) row.missing = "";
      page.row(row);
    }
    if (hasError_) {
      picture::ReportRow row;
      row.file = file_;
      row.fileName = fileName_;
      row.error = errorText;
      if (missingColumn_) row.missing = "";
      page.row(row);
    }
  });
}

}  // namespace

std::unique_ptr<RecordWriter> makeReportPageWriter(OutputSink& sink, const std::string& path, bool missingColumn) {
  return std::make_unique<ReportPageRecordWriter>(sink, path, missingColumn);
}

}  // namespace veldrun::probe

// The rows of --format html: each map of a file with its picture, a file without maps as a row
// of its own, the file's error as a row, and each file's line in the list above the table.
#include "probe/ReportRows.h"

#include <rapidjson/document.h>

#include <sstream>

#include "probe/LevelMembers.h"
#include "probe/MapPictureFiles.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

namespace {

constexpr std::string_view caption = "veldrun-probe: the maps";

// A piece of the page: its head, a row with its picture, its end.
std::string pageText(const std::function<void(picture::ReportPageWriter&)>& write) {
  // Each piece gets a writer and a stream of its own, so nothing a writer keeps can carry over
  // from one row to the next. Whatever differs by page, such as the Missing column, must be passed
  // in each time.
  std::ostringstream text;
  picture::ReportPageWriter page(text);
  write(page);
  return text.str();
}

// The piece is complete before the sink sees it, so a callback that throws leaves no half-written
// row in the output.
void writeThrough(OutputSink& sink, const std::function<void(picture::ReportPageWriter&)>& write) {
  sink.write(pageText(write));
}

// An unset text stays unset, while an empty one becomes a set, empty view. The view points into
// the caller's string, which must outlive it.
std::optional<std::string_view> viewOf(const std::optional<std::string>& text) {
  return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// Null stands for both a missing member and a value that is no object. RapidJSON's FindMember
// requires an object, so the test has to come first. The pointer is good only while the document
// lives.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  const auto found = object.FindMember(name);
  return found == object.MemberEnd() ? nullptr : &found->value;
}

// A null pointer is accepted, so the result of member() can be passed straight in. The explicit
// length keeps text after an embedded zero character. The view points into the parsed document.
std::string_view stringOf(const rapidjson::Value* value) {
  return value && value->IsString() ? std::string_view(value->GetString(), value->GetStringLength())
                                    : std::string_view();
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
  // An absent result and one with nothing missing both give empty text.
  if (!resources) return "";
  std::string text;
  // The "; " goes in only once some text exists, so a map that lacks flats alone gives "flats: C"
  // with no separator before it.
  const auto part = [&](const char* label, const std::vector<std::pair<std::string, std::uint64_t>>& names) {
    if (names.empty()) return;
    text += std::string(text.empty() ? "" : "; ") + label + ": ";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i].first;
  };
  part("textures", resources->missingTextures);
  part("flats", resources->missingFlats);
  return text;
}

// Values are fetched by column name through levelColumnValue, so a figure in the page is the one
// the level column gives. The row owns its strings; mapRowText later makes views of them.
MapRow mapRowOf(const std::string& path, const ViewedMap& viewed, bool missingColumn) {
  const LevelView level{viewed.map, viewed.facts, viewed.context};
  // The row's values are the level's columns. A Doom 64 map's play is not counted: its
  // columns are empty, and the page shows its zero counts.
  const auto count = [&](std::string_view column) -> std::optional<std::uint64_t> {
    const LevelValue value = levelColumnValue(column, level);
    if (const auto* counted = std::get_if<std::uint64_t>(&value)) return *counted;
    return std::uint64_t{0};
  };
  // A text column may come as a view or as an owned string, and both are copied here because the
  // LevelValue ends with the lambda. Any other kind of value gives empty text.
  const auto text = [&](std::string_view column) {
    const LevelValue value = levelColumnValue(column, level);
    if (const auto* view = std::get_if<std::string_view>(&value)) return std::string(*view);
    if (const auto* owned = std::get_if<std::string>(&value)) return *owned;
    return std::string();
  };
  MapRow row;
  row.file = pathUtf8(path);
  row.fileName = pathFileName(row.file);
  // A map without name bytes leaves the field unset, which viewOf passes on as no name at all, not
  // as an empty one.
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
  // The exit stays unset unless the column holds a bool, so "not known" remains distinct from "no
  // exit".
  if (const LevelValue exit = levelColumnValue("exit", level); const auto* known = std::get_if<bool>(&exit))
    row.exit = *known;
  row.warnings = levelWarnings(level);
  // With the column on, the cell is set even when nothing is missing; with it off, the field stays
  // unset.
  if (missingColumn) row.missing = missingNames(viewed.context.resources);
  return row;
}

// The shown row borrows its map, title and missing texts from the MapRow. That holds because
// pageText runs the callback and returns the finished text while the row is still alive.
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

void writeMapRow(OutputSink& sink, const std::string& path, const ViewedMap& viewed,
                 const picture::PictureSource& picture, bool missingColumn) {
  sink.write(mapRowText(mapRowOf(path, viewed, missingColumn), picture));
}

// The figures are taken from the file's finished JSON record, not from the maps themselves. The
// levels array is summed first, because the map count decides whether the file also needs a row of
// its own. A record that does not parse to an object writes nothing.
void writeFileRows(OutputSink& sink, const std::string& path, std::string_view record, bool missingColumn) {
  rapidjson::Document parsed;
  parsed.Parse(record.data(), record.size());
  if (parsed.HasParseError() || !parsed.IsObject()) return;
  const std::string file = pathUtf8(path);
  const std::string fileName = pathFileName(file);
  picture::FileSummary summary;
  summary.file = file;
  summary.fileName = fileName;
  if (const rapidjson::Value* error = member(parsed, "error")) summary.error = stringOf(member(*error, "kind"));
  const rapidjson::Value* levels = member(parsed, "levels");
  if (levels && levels->IsArray()) {
    for (const rapidjson::Value& level : levels->GetArray()) {
      ++summary.maps;
      const rapidjson::Value* secrets = member(level, "secrets");
      // A null or absent count adds nothing, and the map is still counted above.
      if (secrets && secrets->IsUint64()) summary.secrets += secrets->GetUint64();
      const rapidjson::Value* play = member(level, "play");
      const rapidjson::Value* single = play ? member(*play, "single") : nullptr;
      // The array runs from skill 1, so skill 4 is at index 3 and at least four elements are
      // needed. A shorter array skips only the kills, since the map and its secrets are already
      // added.
      if (!single || !single->IsArray() || single->Size() < 4) continue;
      const rapidjson::Value* kills = member((*single)[3], "kills");
      // The total stays unset until some map has a count, so a file with no counted kills differs
      // from one with zero. Maps with no count, 5 and 0 give 5.
      if (kills && kills->IsUint64()) summary.killsSkill4 = summary.killsSkill4.value_or(0) + kills->GetUint64();
    }
  }
  std::vector<std::string> warnings;
  // A warning that is not a string becomes an empty one, so the list keeps its length.
  if (const rapidjson::Value* listed = member(parsed, "warnings"); listed && listed->IsArray())
    for (const rapidjson::Value& warning : listed->GetArray()) warnings.emplace_back(stringOf(&warning));
  const std::string type(stringOf(member(parsed, "type")));
  const rapidjson::Value* compat = member(parsed, "compat");
  const std::string level(stringOf(compat ? member(*compat, "level") : nullptr));
  writeThrough(sink, [&](picture::ReportPageWriter& page) {
    // The summary is written for a failed file and for one without maps too; only the row below
    // depends on the tests.
    page.fileSummary(summary);
    // A file without maps is not lost from the table; a failed one has its error row.
    if (summary.maps > 0 || summary.error) return;
    picture::ReportRow row;
    row.file = file;
    row.fileName = fileName;
    row.format = type;
    row.compat = level;
    row.warnings = warnings;
    row.wholeFile = true;
    // Set but empty: the page has the column, and there is no map whose textures could be checked.
    if (missingColumn) row.missing = "";
    page.row(row);
  });
}

void writeErrorRow(OutputSink& sink, const std::string& path, const RecordError& error, bool missingColumn) {
  const std::string shownPath = pathUtf8(path);
  const std::string fileName = pathFileName(shownPath);
  // The kind's name comes first, then the message, joined as "kind: message". The row carries no
  // map, picture or counts.
  const std::string text = std::string(errorKindName(error.kind)) + ": " + error.message;
  picture::ReportRow row;
  row.file = shownPath;
  row.fileName = fileName;
  row.error = text;
  if (missingColumn) row.missing = "";
  writeThrough(sink, [&](picture::ReportPageWriter& page) { page.row(row); });
}

}  // namespace veldrun::probe

// The rows of --format html: each map of a file with its picture, and the file's error as a row.
#include "probe/ReportRows.h"

#include <sstream>
#include <vector>

#include "probe/RecordText.h"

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

void writeMapRow(OutputSink& sink, const std::string& path, const ViewedMap& viewed,
                 const picture::PictureSource& picture, bool missingColumn) {
  const maps::MapFacts& facts = viewed.facts;
  const auto single = [&](std::size_t skill, maps::PlayCounter counter) -> std::optional<std::uint64_t> {
    return facts.play[static_cast<std::size_t>(maps::PlayMode::Single)][skill - 1][static_cast<std::size_t>(counter)];
  };
  const std::string shownPath = pathUtf8(path);
  const std::string name = shownMapName(viewed);
  const std::optional<std::string> title = shownMapTitle(viewed);
  // The warnings of the level object, in its order.
  std::vector<std::string> warnings;
  for (const std::string& warning : facts.warnings) warnings.push_back(textUtf8(warning));
  if (facts.readFailure) warnings.push_back(readFailureWarning(*facts.readFailure));
  for (const std::string& warning : viewed.context.warnings) warnings.push_back(textUtf8(warning));
  picture::ReportRow row;
  row.file = shownPath;
  if (viewed.nameBytes) row.map = name;
  row.title = title;
  row.format = maps::mapFormatName(facts.format);
  row.compat = compatLevelName(facts.compat.level);
  row.monstersSkill3 = single(3, maps::PlayCounter::Monsters);
  row.monstersSkill4 = single(4, maps::PlayCounter::Monsters);
  row.monsterHpSkill3 = single(3, maps::PlayCounter::MonsterHp);
  row.monsterHpSkill4 = single(4, maps::PlayCounter::MonsterHp);
  row.secrets = facts.secrets;
  row.exit = facts.exit;
  row.warnings = warnings;
  const std::string missing = missingNames(viewed.context.resources);
  writeThrough(sink, [&](picture::ReportPageWriter& page) {
    page.row(row, picture, missingColumn ? std::optional<std::string_view>(missing) : std::nullopt);
  });
}

void writeErrorRow(OutputSink& sink, const std::string& path, const RecordError& error, bool missingColumn) {
  const std::string shownPath = pathUtf8(path);
  const std::string text = std::string(errorKindName(error.kind)) + ": " + error.message;
  picture::ReportRow row;
  row.file = shownPath;
  row.error = text;
  writeThrough(sink, [&](picture::ReportPageWriter& page) {
    page.row(row, {}, missingColumn ? std::optional<std::string_view>("") : std::nullopt);
  });
}

}  // namespace veldrun::probe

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

std::string reportPageOpening() {
  return pageText([](picture::ReportPageWriter& page) { page.begin(caption); });
}

std::string reportPageClosing() {
  return pageText([](picture::ReportPageWriter& page) { page.end(); });
}

void writeMapRow(OutputSink& sink, const std::string& path, const ViewedMap& viewed,
                 const picture::PictureSource& picture) {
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
  writeThrough(sink, [&](picture::ReportPageWriter& page) { page.row(row, picture); });
}

void writeErrorRow(OutputSink& sink, const std::string& path, const RecordError& error) {
  const std::string shownPath = pathUtf8(path);
  const std::string text = std::string(errorKindName(error.kind)) + ": " + error.message;
  picture::ReportRow row;
  row.file = shownPath;
  row.error = text;
  writeThrough(sink, [&](picture::ReportPageWriter& page) { page.row(row); });
}

}  // namespace veldrun::probe

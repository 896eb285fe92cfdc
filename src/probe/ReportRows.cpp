// The rows of --format html: each map of a file with its picture, and the file's error as a row.
#include "probe/ReportRows.h"

#include <sstream>

#include "drawing/MapPictures.h"
#include "maps/MapAnalysis.h"
#include "picture/ReportPage.h"
#include "probe/RecordText.h"
#include "probe/WadMaps.h"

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

void writeReportRows(platform::ReadableFile* file, const std::string& path, const std::optional<RecordError>& error,
                     OutputSink& sink) {
  const std::string shownPath = pathUtf8(path);
  if (file) {
    forEachMap(*file, [&](const maps::FoundMap& map) {
      const maps::MapFacts facts = maps::analyseMap(*file, map);
      const auto single = [&](std::size_t skill, maps::PlayCounter counter) -> std::optional<std::uint64_t> {
        return facts
            .play[static_cast<std::size_t>(maps::PlayMode::Single)][skill - 1][static_cast<std::size_t>(counter)];
      };
      const std::string name = map.header ? maps::mapDisplayName(map) : std::string();
      picture::ReportRow row;
      row.file = shownPath;
      if (map.header) row.map = name;
      row.format = maps::mapFormatName(facts.format);
      row.compat = compatLevelName(facts.compat.level);
      row.monstersSkill3 = single(3, maps::PlayCounter::Monsters);
      row.monstersSkill4 = single(4, maps::PlayCounter::Monsters);
      row.monsterHpSkill3 = single(3, maps::PlayCounter::MonsterHp);
      row.monsterHpSkill4 = single(4, maps::PlayCounter::MonsterHp);
      row.secrets = facts.secrets;
      row.exit = facts.exit;
      row.warnings = facts.warnings;
      const std::string shownName = map.header ? name : "unnamed";
      writeThrough(sink, [&](picture::ReportPageWriter& page) {
        page.row(row, [&](std::ostream& out) {
          drawing::writeMapPicture(*file, map, facts.geometry.bounds, shownName, std::nullopt, out);
        });
      });
    });
  }
  if (error) {
    const std::string text = std::string(errorKindName(error->kind)) + ": " + error->message;
    picture::ReportRow row;
    row.file = shownPath;
    row.error = text;
    writeThrough(sink, [&](picture::ReportPageWriter& page) { page.row(row); });
  }
}

}  // namespace veldrun::probe

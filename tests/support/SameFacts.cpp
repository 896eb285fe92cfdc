// Comparing a record with the boxes member by member.
#include "support/SameFacts.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace veldrun::test {

namespace {

// The record's members and the boxes' labels for the same facts.
constexpr std::pair<const char*, const char*> containsMembers[] = {
    {"doom", "DOOM"},   {"doom2", "DOOM ]["}, {"levels", "Levels"}, {"graphics", "Grafic"},
    {"music", "Music"}, {"sound", "Sound"},   {"demos", "Demos"}};
constexpr const char* columnMembers[] = {"skill_1_2", "skill_3", "skill_4_5", "multiplayer"};
constexpr std::pair<const char*, const char*> categoryMembers[] = {
    {"bosses", "Bosses"},   {"monsters", "Monster"}, {"keys", "Keys"}, {"bonus", "Bonus"},
    {"weapons", "Weapons"}, {"ammo", "Ammo"},        {"misc", "Misc"}, {"total", "Total"}};
constexpr std::uint64_t wrap = 65536;

std::string compareLevel(const LevelBox& box, const rapidjson::Value& level, std::size_t index) {
  const std::string where = "level " + std::to_string(index + 1) + " (" + box.levelName + ")";
  // veldrun names a level by the marker's first four or five characters (E1M10 is its E1M1);
  // the record keeps the header's name as written.
  if (!level.IsObject() || !level.HasMember("name") || !level["name"].IsString() ||
      !std::string_view(level["name"].GetString()).starts_with(box.levelName))
    return where + ": another name";
  const rapidjson::Value& modes = level["modes"];
  if (modes["single"].GetBool() != box.single || modes["deathmatch"].GetBool() != box.deathmatch ||
      modes["coop"].GetBool() != box.cooperative)
    return where + ": other play modes";
  const rapidjson::Value& things = level["things"];
  for (std::size_t column = 0; column < 4; ++column)
    for (const auto& [member, label] : categoryMembers) {
      const std::uint64_t counted = things[columnMembers[column]][member].GetUint64();
      const auto row = box.rows.find(label);
      if (row == box.rows.end()) return where + ": no row " + label + " in the box";
      const auto shown = static_cast<std::uint64_t>(row->second[column]);
      if (counted % wrap != shown)
        return where + ": " + columnMembers[column] + "." + member + " is " + std::to_string(counted) +
               ", the box says " + std::to_string(shown);
    }
  return "";
}

}  // namespace

// Whether the record's maps are the boxes' levels one for one: as many, all in Doom format,
// each named as veldrun names it.
bool sameMaps(const Boxes& boxes, const rapidjson::Value& levels) {
  if (levels.Size() != boxes.levels.size()) return false;
  for (rapidjson::SizeType i = 0; i < levels.Size(); ++i) {
    const rapidjson::Value& level = levels[i];
    if (!level["things"].IsObject() || !level["name"].IsString() ||
        !std::string_view(level["name"].GetString()).starts_with(boxes.levels[i].levelName))
      return false;
  }
  return true;
}

std::string differencesFromBoxes(const Boxes& boxes, const rapidjson::Value& record, Levels levelsCompared) {
  if (boxes.files.size() != 1) return "the boxes hold " + std::to_string(boxes.files.size()) + " file summaries";
  // The probe reads lumps that veldrun does not (LINEDEFS, SECTORS, ...): one past the end of
  // the file ends the probe's record early where veldrun goes on.
  if (levelsCompared == Levels::WhereTheMapsAgree && record.IsObject() && record.HasMember("error") &&
      std::string_view(record["error"]["kind"].GetString()) == "lump-out-of-range")
    return "";
  if (!record.IsObject() || !record.HasMember("contains") || !record.HasMember("levels"))
    return "the record has no contains or levels";
  const FileBox& file = boxes.files.front();
  for (const auto& [member, label] : containsMembers)
    if (record["contains"][member].GetBool() != file.contents.at(label))
      return std::string("contains.") + member + " differs";
  std::vector<std::string> marked, grid;
  for (const auto& [name, mark] : file.grid)
    if (mark) marked.push_back(name);
  for (const auto& name : record["level_grid"].GetArray()) grid.emplace_back(name.GetString());
  std::vector<std::string> sortedGrid = grid;
  std::sort(sortedGrid.begin(), sortedGrid.end());  // the boxes' marks come by name
  if (sortedGrid != marked) return "level_grid differs";
  const auto& levels = record["levels"].GetArray();
  if (levelsCompared == Levels::WhereTheMapsAgree && !sameMaps(boxes, record["levels"])) return "";
  if (levels.Size() != boxes.levels.size())
    return std::to_string(levels.Size()) + " levels in the record, " + std::to_string(boxes.levels.size()) +
           " in the boxes";
  for (std::size_t i = 0; i < boxes.levels.size(); ++i)
    if (std::string difference = compareLevel(boxes.levels[i], levels[static_cast<rapidjson::SizeType>(i)], i);
        !difference.empty())
      return difference;
  return "";
}

}  // namespace veldrun::test

// Comparing a record with the boxes member by member.
#include "support/SameFacts.h"

#include <vector>

namespace veldrun::test {

namespace {

constexpr const char* containsMembers[] = {"doom", "doom2", "levels", "graphics", "music", "sound", "demos"};
constexpr const char* columnMembers[] = {"skill_1_2", "skill_3", "skill_4_5", "multiplayer"};
constexpr const char* categoryMembers[] = {"bosses", "monsters", "keys", "bonus", "weapons", "ammo", "misc", "total"};
constexpr std::uint64_t wrap = 65536;

std::string compareLevel(const BoxLevel& box, const rapidjson::Value& level, std::size_t index) {
  const std::string where = "level " + std::to_string(index + 1) + " (" + box.name + ")";
  if (!level.IsObject() || !level.HasMember("name") || !level["name"].IsString() ||
      level["name"].GetString() != box.name)
    return where + ": another name";
  const rapidjson::Value& modes = level["modes"];
  if (modes["single"].GetBool() != box.single || modes["deathmatch"].GetBool() != box.deathmatch ||
      modes["coop"].GetBool() != box.coop)
    return where + ": other play modes";
  const rapidjson::Value& things = level["things"];
  for (std::size_t column = 0; column < 4; ++column)
    for (std::size_t row = 0; row < 8; ++row) {
      const std::uint64_t counted = things[columnMembers[column]][categoryMembers[row]].GetUint64();
      if (counted % wrap != box.columns[column][row])
        return where + ": " + columnMembers[column] + "." + categoryMembers[row] + " is " + std::to_string(counted) +
               ", the box says " + std::to_string(box.columns[column][row]);
    }
  return "";
}

}  // namespace

std::string differencesFromBoxes(const BoxReport& boxes, const rapidjson::Value& record) {
  if (!boxes.problem.empty()) return "the boxes could not be read: " + boxes.problem;
  if (boxes.files.size() != 1) return "the boxes hold " + std::to_string(boxes.files.size()) + " file summaries";
  if (!record.IsObject() || !record.HasMember("contains") || !record.HasMember("levels"))
    return "the record has no contains or levels";
  const BoxFile& file = boxes.files.front();
  for (std::size_t i = 0; i < 7; ++i)
    if (record["contains"][containsMembers[i]].GetBool() != file.contains[i])
      return std::string("contains.") + containsMembers[i] + " differs";
  std::vector<std::string> grid;
  for (const auto& name : record["level_grid"].GetArray()) grid.emplace_back(name.GetString());
  if (grid != file.grid) return "level_grid differs";
  const auto& levels = record["levels"].GetArray();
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

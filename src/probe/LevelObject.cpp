// Writing a counted level.
#include "probe/LevelObject.h"

#include <string>

#include "level/ThingCatalogue.h"
#include "level/ThingRecord.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

namespace {

// The category rows of a column in the record's order, then the total.
struct CategoryMember {
  const char* name;
  int row;
};
constexpr CategoryMember categoryMembers[] = {
    {"bosses", static_cast<int>(ThingCategory::Boss)},   {"monsters", static_cast<int>(ThingCategory::Monster)},
    {"keys", static_cast<int>(ThingCategory::Key)},      {"bonus", static_cast<int>(ThingCategory::Bonus)},
    {"weapons", static_cast<int>(ThingCategory::Weapon)}, {"ammo", static_cast<int>(ThingCategory::Ammo)},
    {"misc", static_cast<int>(ThingCategory::Misc)},     {"total", totalRow},
};

struct ColumnMember {
  const char* name;
  CountColumn column;
};
constexpr ColumnMember columnMembers[] = {{"skill_1_2", S12}, {"skill_3", S3}, {"skill_4_5", S45}, {"multiplayer", Mul}};

void writeModes(RecordWriter& writer, std::uint16_t playModes) {
  writer.key("modes");
  writer.beginObject();
  writer.key("single");
  writer.boolean((playModes & SinglePlayer) != 0);
  writer.key("deathmatch");
  writer.boolean((playModes & Deathmatch) != 0);
  writer.key("coop");
  writer.boolean((playModes & Cooperative) != 0);
  writer.endObject();
}

void writeThings(RecordWriter& writer, const ThingCounts& things) {
  writer.key("things");
  writer.beginObject();
  writer.key("records");
  writer.unsignedInteger(things.records);
  for (const ColumnMember& column : columnMembers) {
    writer.key(column.name);
    writer.beginObject();
    for (const CategoryMember& category : categoryMembers) {
      writer.key(category.name);
      writer.unsignedInteger(things.counts[column.column][category.row]);
    }
    writer.endObject();
  }
  writer.key("unknown");
  writer.beginArray();
  for (const auto& [type, count] : things.unknownTypes) {  // a map: in order of type
    writer.beginObject();
    writer.key("type");
    writer.signedInteger(type);
    writer.key("count");
    writer.unsignedInteger(count);
    writer.endObject();
  }
  writer.endArray();
  writer.endObject();
}

void writeWarnings(RecordWriter& writer, const CountedLevel& level) {
  writer.key("warnings");
  writer.beginArray();
  if (!level.levelName) writer.string(noHeaderWarning);
  const std::uint32_t leftOver = level.thingsEntry.size % thingRecordSize;
  if (leftOver != 0)
    writer.string("the THINGS lump ends with " + std::to_string(leftOver) +
                  (leftOver == 1 ? " byte" : " bytes") + " of a cut-short record, which is not read");
  if (level.statistics.readFailedAtRecord)
    writer.string("the THINGS lump runs past the end of the file after " +
                  std::to_string(*level.statistics.readFailedAtRecord) + " whole records");
  writer.endArray();
}

}  // namespace

void writeLevelObject(RecordWriter& writer, const CountedLevel& level) {
  writer.beginObject();
  writer.key("name");
  if (level.levelName)
    writer.string(lumpNameUtf8(*level.levelName));
  else
    writer.null();
  writeModes(writer, level.statistics.counts.playModes);
  writeThings(writer, level.statistics.counts);
  writeWarnings(writer, level);
  writer.endObject();
}

}  // namespace veldrun::probe

// Writing a map's level object.
#include "probe/LevelObject.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "level/ThingCatalogue.h"
#include "probe/FileCompat.h"
#include "probe/RecordMembers.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

namespace {

// The category rows of a column in the record's order, then the total.
constexpr std::array<std::string_view, 8> categoryNames = {"bosses",  "monsters", "keys", "bonus",
                                                           "weapons", "ammo",     "misc", "total"};
constexpr std::array<int, 8> categoryRows = {
    static_cast<int>(ThingCategory::Boss),   static_cast<int>(ThingCategory::Monster),
    static_cast<int>(ThingCategory::Key),    static_cast<int>(ThingCategory::Bonus),
    static_cast<int>(ThingCategory::Weapon), static_cast<int>(ThingCategory::Ammo),
    static_cast<int>(ThingCategory::Misc),   totalRow,
};

struct ColumnMember {
  std::string_view name;
  CountColumn column;
};
constexpr ColumnMember columnMembers[] = {
    {"skill_1_2", S12}, {"skill_3", S3}, {"skill_4_5", S45}, {"multiplayer", Mul}};

struct ModeMember {
  std::string_view name;
  maps::PlayMode mode;
};
constexpr ModeMember modeMembers[] = {
    {"single", maps::PlayMode::Single}, {"coop", maps::PlayMode::Coop}, {"deathmatch", maps::PlayMode::Deathmatch}};

// Text from a lump or a message: most is ASCII, which goes as it is, without a copy.
void writeText(RecordWriter& writer, std::string_view bytes) {
  if (isAscii(bytes))
    writer.string(bytes);
  else
    writer.string(textUtf8(bytes));
}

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

void writeThings(RecordWriter& writer, const std::optional<ThingCounts>& things) {
  writer.key("things");
  if (!things) {
    writer.null();
    return;
  }
  writer.beginObject();
  writeUnsigned(writer, "records", things->records);
  for (const ColumnMember& column : columnMembers) {
    std::array<std::uint64_t, categoryRows.size()> counts{};
    for (std::size_t i = 0; i < categoryRows.size(); ++i) counts[i] = things->counts[column.column][categoryRows[i]];
    writer.key(column.name);
    writer.unsignedObject(categoryNames, counts);
  }
  writer.key("unknown");
  writer.beginArray();
  for (const auto& [type, count] : things->unknownTypes) {  // a map: in order of type
    writer.beginObject();
    writer.key("type");
    writer.signedInteger(type);
    writeUnsigned(writer, "count", count);
    writer.endObject();
  }
  writer.endArray();
  writer.endObject();
}

void writeTitle(RecordWriter& writer, const std::optional<mods::ChosenTitle>& title) {
  writer.key("title");
  if (title)
    writeText(writer, title->title);
  else
    writer.null();
  writer.key("title_source");
  if (title)
    writer.string(mods::titleSourceName(title->source));
  else
    writer.null();
}

void writePlay(RecordWriter& writer, const maps::Play& play) {
  writer.key("play");
  writer.beginObject();
  for (const ModeMember& mode : modeMembers) {
    writer.key(mode.name);
    writer.beginArray();
    for (const maps::SkillPlay& skill : play[static_cast<std::size_t>(mode.mode)]) {
      writer.unsignedObject(maps::playCounterNames, skill);
    }
    writer.endArray();
  }
  writer.endObject();
}

void writeStarts(RecordWriter& writer, const maps::Starts& starts) {
  writer.key("starts");
  writer.beginObject();
  writer.key("player");
  writer.beginArray();
  for (const std::uint64_t count : starts.player) writer.unsignedInteger(count);
  writer.endArray();
  writeUnsigned(writer, "deathmatch", starts.deathmatch);
  writer.endObject();
}

// A UDMF position too large for a double is infinite; the record holds the largest finite one.
void writeCoordinate(RecordWriter& writer, const char* key, double value) {
  constexpr double largest = std::numeric_limits<double>::max();
  writer.key(key);
  writer.number(std::clamp(value, -largest, largest));
}

void writeGeometry(RecordWriter& writer, const maps::Geometry& geometry) {
  writer.key("geometry");
  writer.beginObject();
  writeUnsigned(writer, "vertices", geometry.vertices);
  writeUnsigned(writer, "linedefs", geometry.linedefs);
  writeUnsigned(writer, "sidedefs", geometry.sidedefs);
  writeUnsigned(writer, "sectors", geometry.sectors);
  writer.key("bounds");
  if (geometry.bounds) {
    writer.beginObject();
    writeCoordinate(writer, "min_x", geometry.bounds->minX);
    writeCoordinate(writer, "min_y", geometry.bounds->minY);
    writeCoordinate(writer, "max_x", geometry.bounds->maxX);
    writeCoordinate(writer, "max_y", geometry.bounds->maxY);
    writer.endObject();
  } else {
    writer.null();
  }
  writer.endObject();
}

void writeNamedCounts(RecordWriter& writer, std::string_view key,
                      const std::vector<std::pair<std::string, std::uint64_t>>& names) {
  writer.key(key);
  writer.beginArray();
  for (const auto& [name, count] : names) {
    writer.beginObject();
    writeString(writer, "name", name);
    writeUnsigned(writer, "count", count);
    writer.endObject();
  }
  writer.endArray();
}

void writeResources(RecordWriter& writer, const MapResources& resources) {
  writer.key("resources");
  writer.beginObject();
  writeNamedCounts(writer, "missing_textures", resources.missingTextures);
  writeNamedCounts(writer, "missing_flats", resources.missingFlats);
  writer.endObject();
}

}  // namespace

std::string readFailureWarning(const maps::ReadFailure& failure) {
  return "the " + lumpNameUtf8(failure.lumpName) +
         " lump runs past the end of the file: the map's facts are those read before it";
}

void writeLevelObject(RecordWriter& writer, const maps::FoundMap& map, const maps::MapFacts& facts,
                      const LevelContext& context) {
  writer.beginObject();
  writer.key("name");
  if (context.name)
    writer.string(*context.name);
  else if (map.header)
    writer.string(lumpNameUtf8(map.name));
  else
    writer.null();
  if (context.archiveEntry) {
    writer.key("archive_entry");
    writer.string(*context.archiveEntry);
  }
  writer.key("format");
  writer.string(maps::mapFormatName(facts.format));
  if (facts.udmfNamespace) {
    writer.key("namespace");
    writeText(writer, *facts.udmfNamespace);
  }
  writer.key("gl_nodes");
  writer.boolean(facts.glNodes);
  writer.key("nodes");
  writer.string(maps::nodeFormatName(facts.nodes));
  if (context.checksum) writeString(writer, "checksum", *context.checksum);
  writeTitle(writer, context.title);
  writeModes(writer, facts.modes);
  writeThings(writer, facts.things);
  if (facts.format == maps::MapFormat::Doom64) {
    writer.key("play");
    writer.null();  // its things have a layout of their own and are not counted
  } else {
    writePlay(writer, facts.play);
  }
  writeStarts(writer, facts.starts);
  writeGeometry(writer, facts.geometry);
  writeUnsigned(writer, "secrets", facts.secrets);
  writer.key("exit");
  if (facts.exit)
    writer.boolean(*facts.exit);
  else
    writer.null();
  writer.key("exit_evidence");
  writer.beginArray();
  for (const std::string& evidence : facts.exitEvidence) writer.string(evidence);
  writer.endArray();
  if (context.resources) writeResources(writer, *context.resources);
  writeCompat(writer, facts.compat.level, facts.compat.evidence);
  writer.key("warnings");
  writer.beginArray();
  for (const std::string& warning : facts.warnings) writeText(writer, warning);
  if (facts.readFailure) writer.string(readFailureWarning(*facts.readFailure));
  for (const std::string& warning : context.warnings) writeText(writer, warning);
  writer.endArray();
  writer.endObject();
}

}  // namespace veldrun::probe

// The level's members and columns. A name is spelt once here: the object's nested members
// and the row's columns are laid out from the same lists of names.
#include "probe/LevelMembers.h"

#include <algorithm>
#include <array>
#include <limits>

#include "level/ThingCatalogue.h"
#include "mods/TitlePrecedence.h"
#include "probe/RecordMembers.h"
#include "probe/RecordScopes.h"
#include "probe/RecordText.h"

namespace veldrun::probe {

namespace {

// The play modes of the modes member, and the columns of the same names.
struct ModeFlag {
  std::string_view name;
  std::uint16_t flag;
};
// One entry here makes both a member of modes and a column, in this order, so a renamed or moved
// entry changes both outputs.
constexpr ModeFlag modeFlags[] = {{"single", SinglePlayer}, {"deathmatch", Deathmatch}, {"coop", Cooperative}};

// The columns of veldrun's thing counts, and their category rows in the record's order, then the total.
struct ThingColumn {
  std::string_view name;
  CountColumn column;
};
// The names double as prefixes of the row's columns: "skill_1_2" and the category "bosses" give
// skill_1_2_bosses.
constexpr ThingColumn thingColumns[] = {{"skill_1_2", S12}, {"skill_3", S3}, {"skill_4_5", S45}, {"multiplayer", Mul}};
// Paired by index with categoryRows below: name i labels the count taken from row i, so the two
// must change together. The table must also stay at one address, because the compact JSON writer
// knows a set of names by where it is and reuses the keys it laid out for it.
constexpr std::array<std::string_view, 8> categoryNames = {"bosses",  "monsters", "keys", "bonus",
                                                           "weapons", "ammo",     "misc", "total"};
constexpr std::array<int, 8> categoryRows = {
    static_cast<int>(ThingCategory::Boss),   static_cast<int>(ThingCategory::Monster),
    static_cast<int>(ThingCategory::Key),    static_cast<int>(ThingCategory::Bonus),
    static_cast<int>(ThingCategory::Weapon), static_cast<int>(ThingCategory::Ammo),
    static_cast<int>(ThingCategory::Misc),   totalRow,
};

// The play modes of the play member, in its order.
struct PlayMode {
  std::string_view name;
  maps::PlayMode mode;
};
constexpr PlayMode playModes[] = {
    {"single", maps::PlayMode::Single}, {"coop", maps::PlayMode::Coop}, {"deathmatch", maps::PlayMode::Deathmatch}};

// The counts of the geometry member, and the columns of the same names.
struct GeometryCount {
  std::string_view name;
  // A pointer to member, so that one table serves the object, which reads it at once, and the
  // columns, which keep it for later levels.
  std::uint64_t maps::Geometry::*count;
};
constexpr GeometryCount geometryCounts[] = {{"vertices", &maps::Geometry::vertices},
                                            {"linedefs", &maps::Geometry::linedefs},
                                            {"sidedefs", &maps::Geometry::sidedefs},
                                            {"sectors", &maps::Geometry::sectors}};

// Text from a lump or a message: most is ASCII, which is the same text in UTF-8, and is viewed
// as it is, without a copy.
LevelValue lumpText(std::string_view bytes) {
  // The value then points into the caller's bytes and is good only as long as they are. Other text
  // is converted into a new string that the value owns.
  if (isAscii(bytes)) return bytes;
  return textUtf8(bytes);
}

// An absent value becomes the empty alternative, which is written as null. A present one is held
// as a view of the optional's own text, so the level must outlive the value.
template <typename T>
LevelValue valueOr(const std::optional<T>& value) {
  if (!value) return std::monostate();
  return LevelValue(std::in_place_type<std::string_view>, *value);
}

// The values of the level, as its members and columns hold them.
LevelValue nameOf(const LevelView& level) {
  // The context's name wins over the header's. A map with neither has no name, and its value is
  // null.
  if (level.context.name) return std::string_view(*level.context.name);
  if (level.map.header) return lumpNameUtf8(level.map.name);
  return std::monostate();
}
LevelValue archiveEntryOf(const LevelView& level) { return valueOr(level.context.archiveEntry); }
LevelValue formatOf(const LevelView& level) { return std::string_view(maps::mapFormatName(level.facts.format)); }
LevelValue namespaceOf(const LevelView& level) {
  if (!level.facts.udmfNamespace) return std::monostate();
  return lumpText(*level.facts.udmfNamespace);
}
LevelValue glNodesOf(const LevelView& level) { return level.facts.glNodes; }
LevelValue nodesOf(const LevelView& level) { return maps::nodeFormatName(level.facts.nodes); }
LevelValue checksumOf(const LevelView& level) { return valueOr(level.context.checksum); }
LevelValue titleOf(const LevelView& level) {
  if (!level.context.title) return std::monostate();
  return lumpText(level.context.title->title);
}
// Title and source come from the same optional, so they are null together.
LevelValue titleSourceOf(const LevelView& level) {
  if (!level.context.title) return std::monostate();
  return std::string_view(mods::titleSourceName(level.context.title->source));
}
LevelValue secretsOf(const LevelView& level) { return level.facts.secrets; }
LevelValue exitOf(const LevelView& level) {
  if (!level.facts.exit) return std::monostate();
  return *level.facts.exit;
}
LevelValue compatOf(const LevelView& level) { return compatLevelName(level.facts.compat.level); }

// A Doom 64 map's things have a layout of their own and are not counted: its play is null.
bool playCounted(const LevelView& level) { return level.facts.format != maps::MapFormat::Doom64; }

// Skills count from 1 here and from 0 in the play table: skill 1 reads index 0 and skill 5 index
// 4. The caller keeps skill within 1 to skillCount, since 0 would wrap round in the subtraction.
// The format is checked first, so that an uncounted map gives null rather than a misleading zero.
LevelValue singlePlayOf(const LevelView& level, std::size_t skill, maps::PlayCounter counter) {
  if (!playCounted(level)) return std::monostate();
  return level.facts
      .play[static_cast<std::size_t>(maps::PlayMode::Single)][skill - 1][static_cast<std::size_t>(counter)];
}

// Both text alternatives, the view and the owned string, come out as the same JSON string.
// Whatever matches no branch is written as null, so an alternative added to LevelValue needs a
// branch here.
void writeValue(RecordWriter& writer, const LevelValue& value) {
  if (const auto* truth = std::get_if<bool>(&value))
    writer.boolean(*truth);
  else if (const auto* count = std::get_if<std::uint64_t>(&value))
    writer.unsignedInteger(*count);
  else if (const auto* view = std::get_if<std::string_view>(&value))
    writer.string(*view);
  else if (const auto* text = std::get_if<std::string>(&value))
    writer.string(*text);
  else
    writer.null();
}

// A member whose value is one of the level's values.
template <LevelValue (*valueOf)(const LevelView&)>
void writeValueOf(RecordWriter& writer, const LevelView& level) {
  // The getter is a template argument, not a parameter, so that each instance is a plain function
  // with the signature the members table holds.
  writeValue(writer, valueOf(level));
}

// Tells a missing value from a false, a zero or an empty text, which all count as present. It
// computes the value only to test it; writeValueOf computes it again.
template <LevelValue (*valueOf)(const LevelView&)>
bool hasValue(const LevelView& level) {
  return !std::holds_alternative<std::monostate>(valueOf(level));
}

void writeModes(RecordWriter& writer, const LevelView& level) {
  const ObjectScope modes(writer);
  for (const ModeFlag& mode : modeFlags) {
    writer.key(mode.name);
    // The flags are bits of one mask, tested separately, so several modes can be true for one
    // level, or none.
    writer.boolean((level.facts.modes & mode.flag) != 0);
  }
}

void writeThings(RecordWriter& writer, const LevelView& level) {
  const std::optional<ThingCounts>& things = level.facts.things;
  // Without counts the whole member is null, so that a reader can tell "not counted" from a level
  // with no things.
  if (!things) {
    writer.null();
    return;
  }
  const ObjectScope object(writer);
  writeUnsigned(writer, "records", things->records);
  for (const ThingColumn& column : thingColumns) {
    std::array<std::uint64_t, categoryRows.size()> counts{};
    // Reorders the catalogue's rows into the record's order: slot 0 takes the Boss row and slot 7
    // the total row, to match categoryNames.
    for (std::size_t i = 0; i < categoryRows.size(); ++i) counts[i] = things->counts[column.column][categoryRows[i]];
    writer.key(column.name);
    writer.unsignedObject(categoryNames, counts);
  }
  // Declared after object, so its scope ends first and the array is closed inside the things
  // object.
  const ArrayScope unknown(writer, "unknown");
  for (const auto& [type, count] : things->unknownTypes) {  // a map: in order of type
    const ObjectScope entry(writer);
    writer.key("type");
    // The type goes out as a signed number, unlike the count beside it.
    writer.signedInteger(type);
    writeUnsigned(writer, "count", count);
  }
}

void writePlay(RecordWriter& writer, const LevelView& level) {
  if (!playCounted(level)) {
    writer.null();
    return;
  }
  const ObjectScope play(writer);
  for (const PlayMode& mode : playModes) {
    const ArrayScope skills(writer, mode.name);
    // One object for each skill, from the lowest up; its place in the array is what tells the
    // skill, so an entry cannot be left out.
    for (const maps::SkillPlay& skill : level.facts.play[static_cast<std::size_t>(mode.mode)])
      writer.unsignedObject(maps::playCounterNames, skill);
  }
}

void writeStarts(RecordWriter& writer, const LevelView& level) {
  const maps::Starts& starts = level.facts.starts;
  const ObjectScope object(writer);
  {
    // The inner block ends this scope, and with it the array, before the deathmatch key is
    // written; without it that key would land inside the array.
    const ArrayScope player(writer, "player");
    for (const std::uint64_t count : starts.player) writer.unsignedInteger(count);
  }
  writeUnsigned(writer, "deathmatch", starts.deathmatch);
}

// A UDMF position too large for a double is infinite; the record holds the largest finite one.
void writeCoordinate(RecordWriter& writer, std::string_view key, double value) {
  // The JSON writer turns a value that is not finite into null, which would look like a missing
  // bound. Clamping keeps it a number: plus infinity becomes the largest double and minus infinity
  // its negative, while finite positions pass unchanged.
  constexpr double largest = std::numeric_limits<double>::max();
  writer.key(key);
  writer.number(std::clamp(value, -largest, largest));
}

void writeGeometry(RecordWriter& writer, const LevelView& level) {
  const maps::Geometry& geometry = level.facts.geometry;
  const ObjectScope object(writer);
  for (const GeometryCount& count : geometryCounts) writeUnsigned(writer, count.name, geometry.*count.count);
  writer.key("bounds");
  // A map without bounds gets a null here, not a box of zeros, which would look like a real
  // position. The return still closes the geometry object through its scope.
  if (!geometry.bounds) {
    writer.null();
    return;
  }
  const ObjectScope bounds(writer);
  writeCoordinate(writer, "min_x", geometry.bounds->minX);
  writeCoordinate(writer, "min_y", geometry.bounds->minY);
  writeCoordinate(writer, "max_x", geometry.bounds->maxX);
  writeCoordinate(writer, "max_y", geometry.bounds->maxY);
}

void writeExitEvidence(RecordWriter& writer, const LevelView& level) {
  const ArrayScope evidence(writer);
  // A level without evidence gives an empty array, not null.
  for (const std::string& text : level.facts.exitEvidence) writer.string(text);
}

// Keeps the order of the list it is given. A pair of "ABC" and 2 becomes {"name":"ABC","count":2},
// and an empty list an empty array.
void writeNamedCounts(RecordWriter& writer, std::string_view key,
                      const std::vector<std::pair<std::string, std::uint64_t>>& names) {
  const ArrayScope array(writer, key);
  for (const auto& [name, count] : names) {
    const ObjectScope entry(writer);
    writeString(writer, "name", name);
    writeUnsigned(writer, "count", count);
  }
}

// Guards writeResources, which reads the optional without a check of its own. Without a resource
// check there is no member at all, while a check that found nothing missing gives two empty
// arrays.
bool hasResources(const LevelView& level) { return level.context.resources.has_value(); }

void writeResources(RecordWriter& writer, const LevelView& level) {
  const ObjectScope object(writer);
  writeNamedCounts(writer, "missing_textures", level.context.resources->missingTextures);
  writeNamedCounts(writer, "missing_flats", level.context.resources->missingFlats);
}

void writeLevelCompat(RecordWriter& writer, const LevelView& level) {
  const ObjectScope object(writer);
  writeString(writer, "level", compatLevelName(level.facts.compat.level));
  const ArrayScope evidence(writer, "evidence");
  // The writer takes UTF-8, so the evidence is converted on its way out.
  for (const std::string& text : level.facts.compat.evidence) writer.string(textUtf8(text));
}

void writeWarnings(RecordWriter& writer, const LevelView& level) {
  const ArrayScope warnings(writer);
  for (const std::string& warning : levelWarnings(level)) writer.string(warning);
}

// The order here is the order of the level object. The second place holds a test for members that
// may be left out: archive_entry, namespace, checksum and resources. The others have no test, and
// where their value is missing their writer puts a null.
constexpr LevelMember members[] = {
    {"name", nullptr, writeValueOf<nameOf>},
    {"archive_entry", hasValue<archiveEntryOf>, writeValueOf<archiveEntryOf>},
    {"format", nullptr, writeValueOf<formatOf>},
    {"namespace", hasValue<namespaceOf>, writeValueOf<namespaceOf>},
    {"gl_nodes", nullptr, writeValueOf<glNodesOf>},
    {"nodes", nullptr, writeValueOf<nodesOf>},
    {"checksum", hasValue<checksumOf>, writeValueOf<checksumOf>},
    {"title", nullptr, writeValueOf<titleOf>},
    {"title_source", nullptr, writeValueOf<titleSourceOf>},
    {"modes", nullptr, writeModes},
    {"things", nullptr, writeThings},
    {"play", nullptr, writePlay},
    {"starts", nullptr, writeStarts},
    {"geometry", nullptr, writeGeometry},
    {"secrets", nullptr, writeValueOf<secretsOf>},
    {"exit", nullptr, writeValueOf<exitOf>},
    {"exit_evidence", nullptr, writeExitEvidence},
    {"resources", hasResources, writeResources},
    {"compat", nullptr, writeLevelCompat},
    {"warnings", nullptr, writeWarnings},
};

// The columns of the single-player play at each skill of one counter: monsters_s1 ... monsters_s5.
void addSinglePlayColumns(std::vector<LevelColumn>& columns, maps::PlayCounter counter) {
  // Both ends are included, as the number is part of the column's name. The lambda copies skill
  // and counter because it is called long after the loop has ended.
  for (std::size_t skill = 1; skill <= maps::skillCount; ++skill)
    columns.push_back({std::string(maps::playCounterName(counter)) + "_s" + std::to_string(skill),
                       [skill, counter](const LevelView& level) { return singlePlayOf(level, skill, counter); }});
}

// The missing names of one kind, counted: none without a resource check.
LevelValue missingCount(const LevelView& level, bool flats) {
  // Null means that no check was made; 0 means that a check found nothing missing.
  if (!level.context.resources) return std::monostate();
  const MapResources& resources = *level.context.resources;
  // Counts the names, not their uses: two missing textures used 3 and 5 times give 2, not 8.
  return std::uint64_t{(flats ? resources.missingFlats : resources.missingTextures).size()};
}

// The row's columns in their order, in two lists that go on either side of the error. Each column
// pairs its name with a function that takes its value from a level, so the tables hold nothing of
// any level and can serve all of them.
struct ColumnTables {
  std::vector<LevelColumn> beforeError, afterError;

  ColumnTables() {
    // The same getter as the object's "name" member, under another name in the row.
    beforeError.push_back({"level", nameOf});
    beforeError.push_back({"format", formatOf});
    beforeError.push_back({"title", titleOf});
    for (const ModeFlag& mode : modeFlags)
      beforeError.push_back({std::string(mode.name), [flag = mode.flag](const LevelView& level) -> LevelValue {
                               return (level.facts.modes & flag) != 0;
                             }});
    // The four count columns times the eight categories give 32 columns, from skill_1_2_bosses to
    // multiplayer_total, with all categories of one skill group together.
    for (const ThingColumn& column : thingColumns)
      for (std::size_t i = 0; i < categoryRows.size(); ++i)
        beforeError.push_back({std::string(column.name) + "_" + std::string(categoryNames[i]),
                               [column = column.column, row = categoryRows[i]](const LevelView& level) -> LevelValue {
                                 // An empty cell for a level whose things were not counted, as the
                                 // object has null.
                                 if (!level.facts.things) return std::monostate();
                                 return level.facts.things->counts[column][row];
                               }});
    // The records of types not in the catalogue, of every type.
    beforeError.push_back({"unknown", [](const LevelView& level) -> LevelValue {
                             if (!level.facts.things) return std::monostate();
                             // Adds up records, not types: type 5000 seen twice and type 5001 once
                             // give 3. With no unknown type the sum is 0.
                             std::uint64_t sum = 0;
                             for (const auto& [type, count] : level.facts.things->unknownTypes) sum += count;
                             return sum;
                           }});
    addSinglePlayColumns(beforeError, maps::PlayCounter::Monsters);
    addSinglePlayColumns(beforeError, maps::PlayCounter::MonsterHp);
    for (const GeometryCount& count : geometryCounts)
      beforeError.push_back({std::string(count.name), [count = count.count](const LevelView& level) -> LevelValue {
                               return level.facts.geometry.*count;
                             }});
    beforeError.push_back({"secrets", secretsOf});
    beforeError.push_back({"exit", exitOf});
    beforeError.push_back({"compat", compatOf});

    // These take the same single-player path as the monster columns above, so they too are null
    // for a Doom 64 map.
    addSinglePlayColumns(afterError, maps::PlayCounter::Kills);
    addSinglePlayColumns(afterError, maps::PlayCounter::Items);
    afterError.push_back({"nodes", nodesOf});
    afterError.push_back({"checksum", checksumOf});
    afterError.push_back({"missing_textures", [](const LevelView& level) { return missingCount(level, false); }});
    afterError.push_back({"missing_flats", [](const LevelView& level) { return missingCount(level, true); }});
  }
};

const ColumnTables& columnTables() {
  // Built at the first call, which the language makes safe between threads, and constant from then
  // on. The spans handed out below therefore stay valid while the program runs.
  static const ColumnTables tables;
  return tables;
}

}  // namespace

std::span<const LevelColumn> levelColumnsBeforeError() { return columnTables().beforeError; }
std::span<const LevelColumn> levelColumnsAfterError() { return columnTables().afterError; }

// Looks through both lists in order and computes only the column that matches. A name that is in
// neither gives the same empty value as a column without one, so a misspelt name cannot be told
// from missing data.
LevelValue levelColumnValue(std::string_view column, const LevelView& level) {
  for (const std::span<const LevelColumn> columns : {levelColumnsBeforeError(), levelColumnsAfterError()})
    for (const LevelColumn& candidate : columns)
      if (candidate.name == column) return candidate.value(level);
  return std::monostate();
}

std::span<const LevelMember> levelMembers() { return members; }

// The order is fixed: the warnings from the facts, then the read failure if there was one, then
// those of the context. With two, a failure and one, the failure is third of four. Repeated
// warnings are kept.
std::vector<std::string> levelWarnings(const LevelView& level) {
  std::vector<std::string> warnings;
  for (const std::string& warning : level.facts.warnings) warnings.push_back(textUtf8(warning));
  if (level.facts.readFailure) warnings.push_back(readFailureWarning(*level.facts.readFailure));
  for (const std::string& warning : level.context.warnings) warnings.push_back(textUtf8(warning));
  return warnings;
}

}  // namespace veldrun::probe

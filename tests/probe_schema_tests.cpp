// The probe's record schema (doc/veldrun-probe.schema.json) read by RapidJSON's validator: it accepts
// hand-written records of every shape the probe writes and rejects records broken one member at a time.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/pointer.h>
#include <rapidjson/schema.h>
#include <rapidjson/stringbuffer.h>

#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// The schema, read once for all cases.
const rapidjson::SchemaDocument& schema() {
  // The lambda runs once, on the first call, and its result is kept for the rest of the process.
  // It reports failure by returning null instead of throwing. An exception here would leave the
  // static uninitialised and make each later call read the file again, whereas a stored null lets
  // later calls fail at once.
  static const std::unique_ptr<rapidjson::SchemaDocument> document = [] {
    std::ifstream in(VELDRUN_PROBE_SCHEMA, std::ios::binary);
    std::stringstream text;
    // Copying through the stream buffer leaves the state of `in` as the opening left it, so the
    // test of `in` below tells whether the file opened. A file that opens but is empty is caught
    // as a parse error instead.
    text << in.rdbuf();
    rapidjson::Document parsed;
    parsed.Parse(text.str().c_str());
    if (!in || parsed.HasParseError() || !parsed.IsObject()) return std::unique_ptr<rapidjson::SchemaDocument>();
    // The compiled schema no longer needs the parsed document, so `parsed` may go out of scope
    // with the lambda.
    return std::make_unique<rapidjson::SchemaDocument>(parsed);
  }();
  // The message is built by joining adjacent string literals, so VELDRUN_PROBE_SCHEMA has to be a
  // macro that expands to a quoted path.
  if (!document) throw std::runtime_error("the schema " VELDRUN_PROBE_SCHEMA " does not parse as a JSON object");
  return *document;
}

// What one validation found. The two strings are filled only on a rejection and stay empty for a
// valid record.
struct Verdict {
  bool valid = false;
  std::string keyword;  // the schema keyword that rejected the record
  std::string where;    // the member it rejected, as a JSON pointer
};

// Runs one record through the compiled schema. The validator is an event handler: Accept walks the
// record, feeds it each value, and returns false once the validator refuses one. Each call makes
// its own validator, so no state of an earlier rejection carries over.
Verdict validate(const rapidjson::Value& record) {
  rapidjson::SchemaValidator validator(schema());
  Verdict verdict;
  verdict.valid = record.Accept(validator);
  if (!verdict.valid) {
    verdict.keyword = validator.GetInvalidSchemaKeyword();
    rapidjson::StringBuffer where;
    // The fragment form begins with '#', as in #/levels/0/name, while the pointers in the
    // BrokenCase table have no '#'. The text is used in failure messages and is not compared with
    // those pointers.
    validator.GetInvalidDocumentPointer().StringifyUriFragment(where);
    // Copied into the verdict because the buffer ends with this block.
    verdict.where = where.GetString();
  }
  return verdict;
}

// Turns JSON text into a document that owns its strings, so the text may be a temporary. Bad JSON
// throws, which keeps a typing error in a case from passing for a verdict of the schema.
rapidjson::Document parse(const std::string& json) {
  rapidjson::Document document;
  document.Parse(json.c_str());
  if (document.HasParseError()) throw std::runtime_error("a case's JSON does not parse: " + json);
  return document;
}

// Five skills of what a map spawns: the monsters (each a kill), their spawn health and the health
// items' total at each skill; a skill with health has one bonus thing (the stimpack, no item).
std::string skills(const std::array<int, 5>& monsters, const std::array<int, 5>& monsterHp,
                   const std::array<int, 5>& health) {
  // With monsters {1, 1, 1, 2, 2}, hit points {60, 60, 60, 90, 90} and health {10, 10, 0, 0, 0},
  // the first object gets monsters 1, bonus 1, monster_hp 60, health 10 and kills 1. The fourth
  // gets monsters 2, bonus 0, monster_hp 90, health 0 and kills 2.
  std::string out = "[";
  for (std::size_t skill = 0; skill < 5; ++skill) {
    // The comma goes before each element but the first, since JSON allows none after the last.
    if (skill) out += ", ";
    out += R"({"monsters": )" + std::to_string(monsters[skill]) + R"(, "bosses": 0, "keys": 0, "bonus": )" +
           std::to_string(health[skill] > 0 ? 1 : 0) +
           R"(, "weapons": 0, "ammo": 0, "misc": 0, "friends": 0, "engine": 0, "unknown": 0, "monster_hp": )" +
           std::to_string(monsterHp[skill]) + R"(, "health": )" + std::to_string(health[skill]) +
           R"(, "armor": 0, "kills": )" + std::to_string(monsters[skill]) + R"(, "items": 0})";
  }
  return out + "]";
}

// One column of a level's "things" member. Only monsters and bonus can differ from zero, so their
// sum is the total: column(1, 1) gives a total of 2. Another category made variable here would
// have to be added to the sum as well.
std::string column(int monsters, int bonus) {
  return R"({"bosses": 0, "monsters": )" + std::to_string(monsters) + R"(, "keys": 0, "bonus": )" +
         std::to_string(bonus) + R"(, "weapons": 0, "ammo": 0, "misc": 0, "total": )" +
         std::to_string(monsters + bonus) + "}";
}

// tiny.wad: one map MAP01 with a player 1 start, an imp on all skills, a shotgun guy on skills 4
// and 5 in multiplayer only and a stimpack on skills 1 and 2; one line from (0, 0) to (128, 0) with
// special 11, one sector, no sidedefs. Every member of the record is there.
std::string tinyWadRecord() {
  // Monsters per skill: the imp on all five, the shotgun guy on 4 and 5 in coop and deathmatch.
  const std::string single = skills({1, 1, 1, 1, 1}, {60, 60, 60, 60, 60}, {10, 10, 0, 0, 0});
  // From the fourth skill on, the second monster adds 30 hit points to the imp's 60, which gives
  // the 90.
  const std::string multi = skills({1, 1, 1, 2, 2}, {60, 60, 60, 90, 90}, {10, 10, 0, 0, 0});
  // The numbers follow the file's layout: the directory starts at 178 and its 4 entries of 16
  // bytes end at 242, the size. THINGS holds 4 records of 10 bytes from offset 12, so LINEDEFS
  // starts at 52, and its 14 bytes put SECTORS at 66. BrokenRecords edits this same record by
  // pointer, so a member removed or moved here can break cases of that table.
  return R"({"schema": "veldrun-probe/1", "path": "wads/tiny.wad", "size": 242, "type": "PWAD",
    "lump_count": 4, "directory_offset": 178,
    "levels": [{"name": "MAP01", "format": "doom", "gl_nodes": false, "nodes": "none", "title": null, "title_source": null,
      "modes": {"single": true, "deathmatch": false, "coop": false},
      "things": {"records": 4, "skill_1_2": )" +
         column(1, 1) + R"(, "skill_3": )" + column(1, 0) + R"(, "skill_4_5": )" + column(1, 0) +
         R"(, "multiplayer": )" + column(1, 0) + R"(, "unknown": []},
      "play": {"single": )" +
         single + R"(, "coop": )" + multi + R"(, "deathmatch": )" + multi + R"(},
      "starts": {"player": [1, 0, 0, 0], "deathmatch": 0},
      "geometry": {"vertices": 2, "linedefs": 1, "sidedefs": 0, "sectors": 1,
                   "bounds": {"min_x": 0, "min_y": 0, "max_x": 128, "max_y": 0}},
      "secrets": 0, "exit": true, "compat": {"level": "vanilla", "evidence": []}, "warnings": []}],
    "lumps": [{"name": "MAP01", "offset": 12, "size": 0}, {"name": "THINGS", "offset": 12, "size": 40},
              {"name": "LINEDEFS", "offset": 52, "size": 14}, {"name": "SECTORS", "offset": 66, "size": 26}],
    "contains": {"doom": false, "doom2": true, "levels": true, "graphics": false, "music": false,
                 "sound": false, "demos": false},
    "level_grid": ["MAP01"],
    "namespaces": {"sprites": 0, "flats": 0, "patches": 0, "textures": 0, "hires": 0},
    "lumps_of_note": [],
    "iwad": {"guess": "doom2", "evidence": ["level names MAPxx only"]},
    "compat": {"level": "vanilla", "evidence": [], "extras": [], "declared": null, "complevel": 2},
    "warnings": []})";
}

// The name becomes part of the test's name, so it must be unique within the suite and hold only
// letters, digits and underscores. The record is the whole JSON text.
struct ValidCase {
  const char* name;
  std::string record;
};

// GoogleTest finds this overload through the namespace of the argument's type, so it has to stay
// in the same namespace as ValidCase. Without it, a failure would show the struct's raw bytes.
void PrintTo(const ValidCase& c, std::ostream* out) { *out << c.name; }

class ValidRecords : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidRecords, AreAccepted) {
  // The parsed document is a temporary that lives until validate returns. The verdict owns its
  // strings, so nothing in it points into the record.
  const Verdict verdict = validate(parse(GetParam().record));
  EXPECT_TRUE(verdict.valid) << verdict.keyword << " rejects " << verdict.where;
}

INSTANTIATE_TEST_SUITE_P(
    ProbeSchema, ValidRecords,
    ::testing::Values(
        ValidCase{"every_member", tinyWadRecord()},
        // The members veldrun already computes, as the first program of the probe writes them.
        ValidCase{"counted_levels_only", R"({"schema": "veldrun-probe/1", "path": "doom2.wad", "size": 14604584,
          "type": "IWAD", "lump_count": 2919, "directory_offset": 14557880,
          "levels": [{"name": "MAP01", "modes": {"single": true, "deathmatch": true, "coop": true},
            "things": {"records": 70100, "skill_1_2": {"bosses": 0, "monsters": 9, "keys": 2, "bonus": 13,
              "weapons": 2, "ammo": 12, "misc": 24, "total": 62},
              "skill_3": {"bosses": 0, "monsters": 12, "keys": 2, "bonus": 11, "weapons": 2, "ammo": 11,
              "misc": 24, "total": 62}, "skill_4_5": {"bosses": 0, "monsters": 14, "keys": 2, "bonus": 10,
              "weapons": 2, "ammo": 10, "misc": 24, "total": 62}, "multiplayer": {"bosses": 0, "monsters": 0,
              "keys": 0, "bonus": 1, "weapons": 3, "ammo": 2, "misc": 0, "total": 6},
              "unknown": [{"type": -5, "count": 1}, {"type": 32000, "count": 70000}]}}],
          "contains": {"doom": false, "doom2": true, "levels": true, "graphics": true, "music": true,
                       "sound": true, "demos": true},
          "level_grid": ["MAP01", "MAP02", "MAP32"], "warnings": []})"},
        ValidCase{"things_lump_without_a_header",
                  R"({"schema": "veldrun-probe/1", "path": "odd.wad",
          "levels": [{"name": null, "modes": {"single": false, "deathmatch": false, "coop": false},
                      "things": {"records": 0, "skill_1_2": )" +
                      column(0, 0) + R"(, "skill_3": )" + column(0, 0) + R"(, "skill_4_5": )" + column(0, 0) +
                      R"(, "multiplayer": )" + column(0, 0) +
                      R"(, "unknown": []}, "warnings": ["things lump without a map header"]}],
          "warnings": ["a THINGS lump with no map before it"]})"},
        ValidCase{"not_found", R"({"schema": "veldrun-probe/1", "path": "missing.wad",
          "error": {"kind": "not-found", "message": "missing.wad: no such file"}})"},
        ValidCase{"not_a_wad", R"({"schema": "veldrun-probe/1", "path": "notes.wad", "size": 5, "type": null,
          "error": {"kind": "not-a-wad", "message": "notes.wad is not a WAD"}})"},
        ValidCase{"cut_short_keeps_what_was_read", R"({"schema": "veldrun-probe/1", "path": "cut.wad",
          "size": 100, "type": "PWAD", "lump_count": 5000, "directory_offset": 12,
          "error": {"kind": "directory-out-of-range", "message": "the directory of cut.wad runs past its end"}})"},
        // A Hexen-format map has no things columns; a UDMF map in an unknown namespace no known exit.
        ValidCase{"pk3_with_udmf_and_hexen_maps", R"({"schema": "veldrun-probe/1", "path": "mod.pk3",
          "size": 9000, "type": "PK3", "entries": 12,
          "levels": [{"name": "MAP01", "archive_entry": "maps/MAP01.wad", "format": "udmf",
                      "namespace": "Heretic", "gl_nodes": true, "title": "The \"Gate\"",
                      "title_source": "ZMAPINFO", "modes": {"single": true, "deathmatch": false, "coop": false},
                      "things": null, "starts": {"player": [1, 1, 0, 0], "deathmatch": 3},
                      "geometry": {"vertices": 0, "linedefs": 0, "sidedefs": 0, "sectors": 0, "bounds": null},
                      "secrets": 2, "exit": null, "compat": {"level": "udmf", "evidence": ["TEXTMAP in MAP01"]},
                      "warnings": ["fewer than 4 deathmatch starts"]},
                     {"name": "MAP02", "archive_entry": "maps/map02.wad", "format": "hexen", "things": null,
                      "geometry": {"vertices": 3, "linedefs": 2, "sidedefs": 4, "sectors": 1,
                                   "bounds": {"min_x": -0.5, "min_y": 3, "max_x": 1e3, "max_y": 12.25}}}],
          "namespaces": {"sprites": 10, "flats": 0, "patches": 2, "textures": 0, "hires": 1},
          "lumps_of_note": ["DEHACKED", "ZMAPINFO", "ENDOOM"],
          "iwad": {"guess": null, "evidence": ["GAMEINFO IWAD heretic.wad"]},
          "compat": {"level": "zdoom", "evidence": ["Hexen format in MAP02"], "extras": ["ZMAPINFO lump"],
                     "declared": "boom", "complevel": 9},
          "warnings": ["maps/big.wad: larger than the bound of 64 MiB"]})"},
        ValidCase{"lump_name_of_eight_code_page_437_characters", R"({"schema": "veldrun-probe/1", "path": "x.wad",
          "lumps": [{"name": "\u0001\u00e9\u2592ABCDE", "offset": 4294967295, "size": 4294967295}]})"}),
    [](const ::testing::TestParamInfo<ValidCase>& info) { return std::string(info.param.name); });

// A valid record broken at one member: replaced by the JSON given, or removed when there is none.
struct BrokenCase {
  const char* name;
  // A JSON pointer into tinyWadRecord(), with array positions counted from 0, so
  // /levels/0/play/single/4 is the fifth skill. For a replacement the member need not exist yet:
  // /lumpcount is added by its case.
  const char* pointer;
  // JSON text, so a string carries its own quotes inside the raw literal. The text null puts a
  // JSON null in place, which is different from std::nullopt, which removes the member.
  std::optional<std::string> replacement;
  const char* keyword;  // the keyword that must reject it
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.pointer << " broken: " << c.keyword << " rejects it"; }

class BrokenRecords : public ::testing::TestWithParam<BrokenCase> {};

// Each case parses its own copy of the record, makes one change and validates again. The
// assertions before the change make sure that the change alone can be the cause of the rejection.
TEST_P(BrokenRecords, AreRejectedByTheRightRule) {
  const BrokenCase& c = GetParam();
  rapidjson::Document record = parse(tinyWadRecord());
  ASSERT_TRUE(validate(record).valid) << "the record broken here must be valid as it stands";
  const rapidjson::Pointer pointer(c.pointer);
  // A badly written pointer, such as one without its leading slash, does not throw when
  // constructed. It only becomes invalid, so it has to be asked.
  ASSERT_TRUE(pointer.IsValid()) << c.pointer;
  // Erasing something absent would leave the record valid and blame the schema for a misspelt
  // pointer. Replacements are let through because several of them add a member on purpose.
  ASSERT_TRUE(c.replacement || pointer.Get(record) != nullptr) << "no member " << c.pointer << " to remove";
  if (c.replacement) {
    rapidjson::Document value;
    value.Parse(c.replacement->c_str());
    ASSERT_FALSE(value.HasParseError()) << *c.replacement;
    // A deep copy is needed because `value` and its memory end with this block, while the record
    // is validated after it.
    rapidjson::Value copy(value, record.GetAllocator());  // the record's allocator outlives value's
    // Set creates a member that is missing, which is how the additionalProperties cases such as
    // /contains/gfx get their extra member. It moves `copy` into the record, so `copy` holds
    // nothing useful afterwards.
    pointer.Set(record, copy, record.GetAllocator());
  } else {
    // Erasing an array element shortens the array instead of leaving a hole. Removing
    // /levels/0/starts/player/3 leaves three starts, which is why that case expects minItems and
    // not required.
    pointer.Erase(record);
  }
  const Verdict verdict = validate(record);
  EXPECT_FALSE(verdict.valid);
  // Checking the keyword shows that the intended rule did the rejecting. A size of -1 must fail on
  // minimum and 242.5 on type; a rejection for another reason fails the test. If the record is
  // wrongly accepted, the keyword is empty and this check fails too.
  EXPECT_EQ(verdict.keyword, c.keyword) << "rejected at " << verdict.where;
}

// One case a line, as a table.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ProbeSchema, BrokenRecords,
    ::testing::Values(
        BrokenCase{"no_path", "/path", std::nullopt, "required"},
        BrokenCase{"no_schema", "/schema", std::nullopt, "required"},
        BrokenCase{"another_schema_version", "/schema", R"("veldrun-probe/2")", "enum"},
        BrokenCase{"path_not_a_string", "/path", "null", "type"},
        BrokenCase{"member_of_another_name", "/lumpcount", "4", "additionalProperties"},
        BrokenCase{"negative_size", "/size", "-1", "minimum"},
        BrokenCase{"size_as_text", "/size", R"("242")", "type"},
        BrokenCase{"size_with_a_fraction", "/size", "242.5", "type"},
        BrokenCase{"unknown_signature", "/type", R"("ZIP")", "enum"},
        BrokenCase{"lump_count_beyond_32_bits", "/lump_count", "4294967296", "maximum"},
        BrokenCase{"levels_not_an_array", "/levels", "{}", "type"},
        BrokenCase{"level_without_a_name", "/levels/0/name", std::nullopt, "required"},
        BrokenCase{"level_member_of_another_name", "/levels/0/skill", "3", "additionalProperties"},
        BrokenCase{"unknown_map_format", "/levels/0/format", R"("build")", "enum"},
        BrokenCase{"unknown_title_source", "/levels/0/title_source", R"("DECORATE")", "enum"},
        BrokenCase{"mode_missing", "/levels/0/modes/coop", std::nullopt, "required"},
        BrokenCase{"mode_as_a_number", "/levels/0/modes/single", "1", "type"},
        BrokenCase{"things_column_missing", "/levels/0/things/skill_3", std::nullopt, "required"},
        BrokenCase{"things_category_missing", "/levels/0/things/multiplayer/misc", std::nullopt, "required"},
        BrokenCase{"negative_count", "/levels/0/things/skill_3/total", "-2", "minimum"},
        BrokenCase{"unknown_type_beyond_16_bits", "/levels/0/things/unknown", R"([{"type": 40000, "count": 1}])",
                   "maximum"},
        BrokenCase{"unknown_type_without_a_count", "/levels/0/things/unknown", R"([{"type": 7}])", "required"},
        BrokenCase{"four_skills", "/levels/0/play/single/4", std::nullopt, "minItems"},
        BrokenCase{"spawn_counter_missing", "/levels/0/play/coop/2/monster_hp", std::nullopt, "required"},
        BrokenCase{"three_player_starts", "/levels/0/starts/player/3", std::nullopt, "minItems"},
        BrokenCase{"bounds_as_text", "/levels/0/geometry/bounds/max_x", R"("128")", "type"},
        BrokenCase{"exit_as_text", "/levels/0/exit", R"("yes")", "type"},
        BrokenCase{"unknown_compat_level", "/levels/0/compat/level", R"("gzdoom")", "enum"},
        BrokenCase{"warning_not_a_string", "/levels/0/warnings", "[1]", "type"},
        BrokenCase{"unknown_node_format", "/levels/0/nodes", R"("glbsp")", "enum"},
        BrokenCase{"map_compat_with_the_files_members", "/levels/0/compat/extras", "[]", "additionalProperties"},
        BrokenCase{"file_compat_without_complevel", "/compat/complevel", std::nullopt, "required"},
        BrokenCase{"complevel_of_no_port", "/compat/complevel", "5", "enum"},
        BrokenCase{"declared_beyond_complvl", "/compat/declared", R"("zdoom")", "enum"},
        BrokenCase{"lump_name_of_nine_characters", "/lumps/1/name", R"("THINGSXYZ")", "maxLength"},
        BrokenCase{"lump_without_a_size", "/lumps/0/size", std::nullopt, "required"},
        BrokenCase{"check_mark_missing", "/contains/demos", std::nullopt, "required"},
        BrokenCase{"check_mark_of_another_name", "/contains/gfx", "true", "additionalProperties"},
        BrokenCase{"grid_name_outside_the_grid", "/level_grid", R"(["E4M1"])", "enum"},
        BrokenCase{"grid_name_twice", "/level_grid", R"(["MAP01", "MAP01"])", "uniqueItems"},
        BrokenCase{"lump_of_note_unknown", "/lumps_of_note", R"(["README"])", "enum"},
        BrokenCase{"namespace_missing", "/namespaces/hires", std::nullopt, "required"},
        BrokenCase{"iwad_guess_unknown", "/iwad/guess", R"("strife")", "enum"},
        BrokenCase{"error_kind_unknown", "/error", R"({"kind": "missing", "message": "x"})", "enum"},
        BrokenCase{"error_without_a_message", "/error", R"({"kind": "not-found"})", "required"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });
// clang-format on

// The schema names itself for the programs that keep it beside their copy, with the record
// version its "schema" member holds: a new version of the records is a new $id.
TEST(RecordSchema, HasAnIdOfItsRecordVersion) {
  // The file is read again as plain JSON because schema() gives only the compiled form, which
  // cannot be browsed by member. If the file cannot be opened the text is empty, and parse throws.
  std::ifstream in(VELDRUN_PROBE_SCHEMA, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const rapidjson::Document document = parse(text.str());
  // HasMember comes first because looking up an absent member with [] is an error in RapidJSON,
  // not a null result. The assertion also ends the test before the lookups below.
  ASSERT_TRUE(document.HasMember("$id") && document["$id"].IsString());
  const std::string id = document["$id"].GetString();
  // Relies on the schema listing the record version as the first value of the enum of its "schema"
  // property.
  const std::string tag = document["properties"]["schema"]["enum"][0].GetString();  // "veldrun-probe/1"
  std::string named = tag;
  // A URN separates its parts with colons, so veldrun-probe/1 becomes veldrun-probe:1 and the
  // expected id is urn:veldrun:veldrun-probe:1. The tag has to contain a slash, since the position
  // found is used directly as an index. Only the first slash is replaced.
  named[named.find('/')] = ':';
  EXPECT_EQ(id, "urn:veldrun:" + named);
}

}  // namespace

// The probe's front end in-process: the text of its strings, the three writers, and the
// records of WADs built in memory (members and their order, counts, warnings, errors).
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/MemoryFile.h"
#include "probe/CsvWriter.h"
#include "probe/FileRecord.h"
#include "probe/JsonWriters.h"
#include "probe/OutputFormat.h"
#include "probe/RecordMembers.h"
#include "probe/RecordScopes.h"
#include "probe/RecordText.h"
#include "probe_app/FilesInFlight.h"
#include "probe_app/OrderedOutput.h"
#include "support/HostileWads.h"
#include "support/RecordSchema.h"
#include "support/WadBuilder.h"
#include "views/DrawingWorkers.h"

namespace veldrun::test {
namespace {

using probe::RecordWriter;

class StringSink final : public probe::OutputSink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// Files in memory by path, as the probe sees them.
probe::ProbeFiles memoryFiles(const std::map<std::string, std::string>& files) {
  return {[&files](const std::string& path) {
            const auto found = files.find(path);
            if (found == files.end()) return platform::PathStatus{};
            return platform::PathStatus{platform::PathKind::File, found->second.size(), {}};
          },
          [&files](const std::string& path) -> std::unique_ptr<platform::ReadableFile> {
            const auto found = files.find(path);
            if (found == files.end()) return nullptr;
            return std::make_unique<platform::MemoryFile>(found->second);
          },
          nullptr, nullptr};
}

struct Probed {
  std::string output;
  std::optional<probe::RecordError> error;
};

Probed probeBytes(const std::string& bytes, probe::OutputFormat format = probe::OutputFormat::JsonLines,
                  bool lumps = false, const std::string& path = "test.wad") {
  const std::map<std::string, std::string> files = {{path, bytes}};
  StringSink sink;
  const auto writer = probe::makeRecordWriter(format, sink, true);
  Probed probed;
  probed.error = probe::writeFileRecord(path, {lumps}, memoryFiles(files), *writer);
  probed.output = sink.text;
  return probed;
}

// The one record of a WAD, parsed and checked against the schema.
rapidjson::Document recordOf(const std::string& bytes, bool lumps = false) {
  const Probed probed = probeBytes(bytes, probe::OutputFormat::JsonLines, lumps);
  ParsedRecords parsed = parseJsonLines(probed.output);
  EXPECT_EQ(schemaViolations(parsed), "");
  EXPECT_EQ(parsed.records.size(), 1u);
  rapidjson::Document record;
  if (!parsed.records.empty()) record.Swap(*parsed.records.front());
  return record;
}

std::vector<std::string> memberNames(const rapidjson::Value& object) {
  std::vector<std::string> names;
  for (const auto& member : object.GetObject()) names.emplace_back(member.name.GetString());
  return names;
}

// The warning of a map without a node tree, as the hand-made maps here are.
constexpr const char* noNodes = "no nodes: only ports that build nodes (GZDoom, Woof) load it";

std::vector<std::string> warningsOf(const rapidjson::Value& level) {
  std::vector<std::string> warnings;
  for (const auto& warning : level["warnings"].GetArray()) warnings.emplace_back(warning.GetString());
  return warnings;
}

TEST(RecordText, LumpNamesAreCodePage437UpToTheFirstNul) {
  EXPECT_EQ(probe::lumpNameUtf8(std::string("MAP01\0XY", 8)), "MAP01");
  EXPECT_EQ(probe::lumpNameUtf8(std::string("EIGHTCHRNEXT", 12)), "EIGHTCHR");
  // Control bytes stay for the writer to escape; the upper half is the code page's.
  EXPECT_EQ(probe::lumpNameUtf8(std::string("\x1b\n\x7f\x80\xfb\xc9\xff", 7)), "\x1b\n\x7f\u00c7\u221a\u2554\u00a0");
}

TEST(RecordText, PathsKeepValidUtf8AndReplaceEachInvalidByte) {
  EXPECT_EQ(probe::pathUtf8("caf\xc3\xa9.wad"), "caf\xc3\xa9.wad");
  EXPECT_EQ(probe::pathUtf8("bad\xff\xfe.wad"), "bad\ufffd\ufffd.wad");
  EXPECT_EQ(probe::pathUtf8("cut\xc3"), "cut\ufffd");
  EXPECT_EQ(probe::pathUtf8("\xed\xa0\x80"), "\ufffd\ufffd\ufffd");  // a surrogate is no character
}

TEST(RecordText, ControlCharactersBecomeQuestionMarks) {
  EXPECT_EQ(withoutControls("a\x1b[2J\tb\x7f\xc2\x9b\xc3\xa9"), "a?[2J?b??\xc3\xa9");
}

void writeSample(RecordWriter& writer) {
  writer.beginRecord();
  writer.beginObject();
  writer.key("a");
  writer.string("x\x1b");
  probe::writeUnsigned(writer, "b", 70000);
  writer.key("c");
  writer.signedInteger(-5);
  writer.key("d");
  writer.beginArray();
  writer.boolean(true);
  writer.null();
  writer.endArray();
  writer.key("e");
  writer.string("\x7f\xc3\xa9\"\x1b");
  writer.key("f");
  writer.beginObject();
  probe::writeUnsigned(writer, "g", 0);
  probe::writeUnsigned(writer, "h", 18446744073709551615u);
  writer.endObject();
  probe::writeUnsigned(writer, "i", 9);
  static constexpr std::array<std::string_view, 2> names = {"m", "n"};
  static constexpr std::array<std::uint64_t, 2> values = {4, 18446744073709551615u};
  writer.key("j");
  writer.unsignedObject({}, {});
  writer.key("k");
  writer.beginArray();
  writer.unsignedObject(names, values);
  writer.unsignedObject({}, {});
  writer.unsignedObject(names, values);
  writer.endArray();
  probe::writeUnsigned(writer, "l", 1);
  writer.endObject();
  writer.endRecord();
}

TEST(JsonWriters, JsonLinesWritesOneObjectALineWithEveryControlByteEscaped) {
  StringSink sink;
  writeSample(*probe::makeJsonLinesWriter(sink));
  EXPECT_EQ(sink.text,
            "{\"a\":\"x\\u001B\",\"b\":70000,\"c\":-5,\"d\":[true,null],\"e\":\"\\u007F\xc3\xa9\\\"\\u001B\","
            "\"f\":{\"g\":0,\"h\":18446744073709551615},\"i\":9,\"j\":{},"
            "\"k\":[{\"m\":4,\"n\":18446744073709551615},{},{\"m\":4,\"n\":18446744073709551615}],\"l\":1}\n");
}

// Text longer than the writer's block, and text that needs escapes, read back as written.
TEST(JsonWriters, LongAndEscapedStringsReadBackAsWritten) {
  const std::string longPlain(70000, 'w');
  std::string longEscaped;
  for (int i = 0; i < 20000; ++i) longEscaped += "\"\\\x01\xc3\xa9";
  for (const bool lines : {true, false}) {
    StringSink sink;
    const auto writer = lines ? probe::makeJsonLinesWriter(sink) : probe::makeJsonArrayWriter(sink, true);
    writer->beginRecord();
    writer->beginObject();
    writer->key("plain");
    writer->string(longPlain);
    writer->key("escaped");
    writer->string(longEscaped);
    writer->key("n");
    writer->unsignedInteger(18446744073709551615u);
    writer->endObject();
    writer->endRecord();
    if (!lines) sink.text += probe::jsonArrayClosing(true);
    rapidjson::Document parsed;
    parsed.Parse(sink.text.c_str());
    ASSERT_FALSE(parsed.HasParseError()) << lines;
    const rapidjson::Value& record = lines ? parsed : parsed[0];
    EXPECT_EQ(record["plain"].GetString(), longPlain);
    EXPECT_EQ(std::string(record["escaped"].GetString(), record["escaped"].GetStringLength()), longEscaped);
    EXPECT_EQ(record["n"].GetUint64(), 18446744073709551615u);
  }
}

// JSON Lines writes an object equal to the one before it as the same bytes again; the
// indented writer writes every object out. Skills 1-2 hold green armour, skill 3 blue: the
// objects differ in their last member only.
TEST(JsonWriters, AnObjectDifferingInItsLastMemberIsWrittenAnew) {
  const std::string wad = WadBuilder().level("MAP01", {{1, 7}, {2018, 1}, {2019, 2}}).build();
  const rapidjson::Document record = recordOf(wad);
  std::vector<std::uint64_t> armor;
  for (const auto& skill : record["levels"][0]["play"]["single"].GetArray())
    armor.push_back(skill["armor"].GetUint64());
  EXPECT_EQ(armor, (std::vector<std::uint64_t>{100, 100, 200, 0, 0}));
  const ParsedRecords indented =
      parseJsonArray(probeBytes(wad, probe::OutputFormat::Json).output + std::string(probe::jsonArrayClosing(true)));
  ASSERT_EQ(indented.records.size(), 1u);
  EXPECT_TRUE(*indented.records[0] == record);
}

// The scopes end what they began in the reverse order, on every way out of a block but an
// exception, which abandons the record: nothing more is written to it.
TEST(RecordScopes, EndWhatTheyBeganUnlessTheBlockIsLeftByAnException) {
  StringSink sink;
  const auto writer = probe::makeJsonLinesWriter(sink);
  const auto write = [&](bool fail) {
    const probe::RecordScope record(*writer);
    const probe::ArrayScope list(*writer, "a");
    const probe::ObjectScope element(*writer);
    probe::writeUnsigned(*writer, "b", 1);
    if (fail) throw std::runtime_error("abandoned");
  };
  write(false);
  EXPECT_EQ(sink.text, "{\"a\":[{\"b\":1}]}\n");
  sink.text.clear();
  EXPECT_THROW(write(true), std::runtime_error);
  EXPECT_EQ(sink.text, "");  // the record never ended, so it never went out
}

TEST(JsonWriters, JsonArrayIndentsItsRecordsByTwoSpaces) {
  StringSink sink;
  for (const bool first : {true, false}) {
    const auto writer = probe::makeJsonArrayWriter(sink, first);
    writer->beginRecord();
    writer->beginObject();
    if (first) {
      probe::writeUnsigned(*writer, "a", 1);
    } else {
      writer->key("b");
      writer->beginArray();
      writer->endArray();
    }
    writer->endObject();
    writer->endRecord();
  }
  sink.text += probe::jsonArrayClosing(true);
  EXPECT_EQ(sink.text, "[\n  {\n    \"a\": 1\n  },\n  {\n    \"b\": []\n  }\n]\n");
  EXPECT_EQ(probe::jsonArrayClosing(false), "[]\n");
}

// The fields of CSV text, row by row, for rows without quoted line ends.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    const std::string line = text.substr(at, end - at);
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (line[i] == '"') {
        quoted = !quoted;
      } else if (line[i] == ',' && !quoted) {
        fields.emplace_back();
      } else {
        fields.back() += line[i];
      }
    }
    rows.push_back(fields);
    at = end + 2;
  }
  return rows;
}

// The row as a map from column to field.
std::map<std::string, std::string> named(const std::vector<std::string>& row) {
  std::map<std::string, std::string> fields;
  const auto columns = probe::csvColumns();
  for (std::size_t i = 0; i < columns.size() && i < row.size(); ++i) fields[columns[i]] = row[i];
  return fields;
}

TEST(CsvWriter, HeaderHasTheColumnsInOrder) {
  const std::vector<std::string> columns(probe::csvColumns().begin(), probe::csvColumns().end());
  ASSERT_EQ(columns.size(), 74u);
  EXPECT_EQ(std::vector<std::string>(columns.begin(), columns.begin() + 9),
            (std::vector<std::string>{"path", "type", "level", "format", "title", "single", "deathmatch", "coop",
                                      "skill_1_2_bosses"}));
  EXPECT_EQ(columns[15], "skill_1_2_total");
  EXPECT_EQ(columns[39], "multiplayer_total");
  EXPECT_EQ(columns[40], "unknown");
  EXPECT_EQ(columns[41], "monsters_s1");
  EXPECT_EQ(columns[50], "monster_hp_s5");
  EXPECT_EQ(
      std::vector<std::string>(columns.begin() + 51, columns.begin() + 59),
      (std::vector<std::string>{"vertices", "linedefs", "sidedefs", "sectors", "secrets", "exit", "compat", "error"}));
  // The columns added since come after the error, so a reader of the first ones reads on.
  EXPECT_EQ(std::vector<std::string>(columns.begin() + 59, columns.end()),
            (std::vector<std::string>{"kills_s1", "kills_s2", "kills_s3", "kills_s4", "kills_s5", "items_s1",
                                      "items_s2", "items_s3", "items_s4", "items_s5", "nodes", "checksum",
                                      "missing_textures", "missing_flats", "compat_file"}));
  EXPECT_EQ(probe::csvHeaderRow().substr(0, 15), "path,type,level");
  EXPECT_EQ(probe::csvHeaderRow().substr(probe::csvHeaderRow().size() - 14), ",compat_file\r\n");
}

TEST(CsvWriter, OneRowPerLevelWithItsFileColumnsAndQuotedFields) {
  // MAP01: a player 1 start, a zombieman at every skill, an unknown type looked up once in
  // S12 and once in Mul; then a THINGS lump without a marker holding a shotgun at skills 1-2.
  const std::string wad = WadBuilder()
                              .level("MAP01", {{1, 7}, {3004, 7}, {4242, 1}, {4242, 16}})
                              .lump("THINGS", thingsLump({{2001, 1}}))
                              .build();
  const Probed probed = probeBytes(wad, probe::OutputFormat::Csv, false, "a,\"b\".wad");
  EXPECT_EQ(probed.output.find("\"a,\"\"b\"\".wad\",PWAD,MAP01,doom,,true,false,false,0,1,0,0,0,0,0,1,"), 0u)
      << probed.output;
  const auto rows = csvRows(probed.output);
  ASSERT_EQ(rows.size(), 2u);
  const std::string zeros = "0,0,0,0,0,0,0,0";
  std::map<std::string, std::string> first = named(rows[0]), second = named(rows[1]);
  EXPECT_EQ(rows[0].size(), 74u);
  EXPECT_EQ(first["skill_3_monsters"], "1");
  EXPECT_EQ(first["skill_4_5_total"], "1");
  EXPECT_EQ(first["multiplayer_total"], "0");
  EXPECT_EQ(first["unknown"], "2");
  EXPECT_EQ(first["error"], "");
  // From play in single player: the zombieman at every skill, 20 hit points.
  for (int skill = 1; skill <= 5; ++skill) {
    EXPECT_EQ(first["monsters_s" + std::to_string(skill)], "1") << skill;
    EXPECT_EQ(first["monster_hp_s" + std::to_string(skill)], "20") << skill;
    EXPECT_EQ(first["kills_s" + std::to_string(skill)], "1") << skill;
    EXPECT_EQ(first["items_s" + std::to_string(skill)], "0") << skill;
  }
  // No lines, no exit; nothing beyond the vanilla game.
  EXPECT_EQ(first["linedefs"], "0");
  EXPECT_EQ(first["exit"], "false");
  EXPECT_EQ(first["compat"], "vanilla");
  EXPECT_EQ(second["path"], "a,\"b\".wad");
  EXPECT_EQ(second["level"], "");
  EXPECT_EQ(second["single"], "false");
  EXPECT_EQ(second["skill_1_2_weapons"], "1");
  EXPECT_EQ(second["skill_1_2_total"], "1");
  EXPECT_EQ(second["skill_3_total"], "0");
  EXPECT_EQ(second["unknown"], "0");
  EXPECT_EQ(second["format"], "doom");
  EXPECT_EQ(second["monsters_s1"], "0");
  // The title is not built: its column stays empty.
  EXPECT_EQ(second["title"], "");
}

// The bytes of the rows themselves, without a CSV reader between: a field is quoted when it
// holds a comma or a quote (either alone), a control character is "?", every line ends in CR LF.
TEST(CsvWriter, FieldsAreQuotedForACommaOrAQuoteAndLinesEndInCrLf) {
  const std::pair<std::string, std::string> paths[] = {
      {"plain.wad", "plain.wad"},
      {"say \"hi\".wad", "\"say \"\"hi\"\".wad\""},
      {"a,b.wad", "\"a,b.wad\""},
      {"\"a\",b.wad", "\"\"\"a\"\",b.wad\""},
      {"tab\there\r\n.wad", "tab?here??.wad"},
  };
  const std::string wad = WadBuilder().level("MAP01", {{1, 7}}).level("MAP02", {{1, 7}}).build();
  for (const auto& [path, field] : paths) {
    const std::string output = probeBytes(wad, probe::OutputFormat::Csv, false, path).output;
    EXPECT_EQ(output.substr(0, field.size() + 12), field + ",PWAD,MAP01,") << path;
    EXPECT_NE(output.find("\r\n" + field + ",PWAD,MAP02,"), std::string::npos) << path;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 2) << path;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\r'), 2) << path;
    EXPECT_EQ(output.substr(output.size() - 2), "\r\n") << path;
    EXPECT_EQ(output.find("\r\n") + 2, output.find('\n') + 1) << path;
  }
  EXPECT_EQ(probe::csvHeaderRow().find('\n'), probe::csvHeaderRow().size() - 1);
  EXPECT_EQ(probe::csvHeaderRow().substr(probe::csvHeaderRow().size() - 2), "\r\n");
}

TEST(CsvWriter, EveryRowOfAFileCarriesItsErrorKind) {
  // MAP02's THINGS or SECTORS lump lies past the end: the error is known only after MAP01's row.
  for (const char* lump : {"THINGS", "SECTORS"}) {
    const std::string wad =
        WadBuilder().level("MAP01", {{1, 7}}).lump("MAP02").lump("LINEDEFS").entry(lump, 0x100000, 26).build();
    const auto rows = csvRows(probeBytes(wad, probe::OutputFormat::Csv).output);
    ASSERT_EQ(rows.size(), 2u) << lump;
    EXPECT_EQ(named(rows[0])["level"], "MAP01");
    EXPECT_EQ(named(rows[0])["error"], "lump-out-of-range") << lump;
    EXPECT_EQ(named(rows[1])["level"], "MAP02");
    EXPECT_EQ(named(rows[1])["error"], "lump-out-of-range") << lump;
  }
}

// Where a lump past the end and a directory cut short meet, the kind the rows carry is the
// one the record ends with: the levels stop at the first map they cannot read, and a cut
// after it is never reached; a map open at the cut leaves the cut to tell.
TEST(CsvWriter, TheRowsErrorKindIsTheRecordsWhereACutAndALumpPastTheEndMeet) {
  struct Case {
    const char* what;
    std::string wad;
    const char* kind;
    std::vector<std::string> levels;
  };
  const std::string cut = entryBytes(0, 0, "MAP03").substr(0, 9);
  const std::string past = entryBytes(0x100000, 10, "THINGS");
  const std::string empty = entryBytes(0, 0, "THINGS");
  const Case cases[] = {
      {"a map past the end before the cut",
       rawWad(5, 12, entryBytes(0, 0, "MAP01") + past + entryBytes(0, 0, "MAP02") + empty + cut),
       "lump-out-of-range",
       {"MAP01"}},
      {"the map open at the cut past the end",
       rawWad(5, 12, entryBytes(0, 0, "MAP01") + empty + entryBytes(0, 0, "MAP02") + past + cut),
       "directory-out-of-range",
       {"MAP01", "MAP02"}},
      {"a map past the end and no cut",
       rawWad(4, 12, entryBytes(0, 0, "MAP01") + empty + entryBytes(0, 0, "MAP02") + past),
       "lump-out-of-range",
       {"MAP01", "MAP02"}},
  };
  for (const Case& c : cases) {
    const Probed json = probeBytes(c.wad);
    ASSERT_TRUE(json.error) << c.what;
    EXPECT_EQ(probe::errorKindName(json.error->kind), c.kind) << c.what;
    const auto rows = csvRows(probeBytes(c.wad, probe::OutputFormat::Csv).output);
    ASSERT_EQ(rows.size(), c.levels.size()) << c.what;
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
      EXPECT_EQ(named(rows[i])["level"], c.levels[i]) << c.what;
      EXPECT_EQ(named(rows[i])["error"], c.kind) << c.what;
    }
  }
}

// A read that fails inside the file's bounds is seen only when the map is read, after the
// rows before it: they carry the kind the record ends with all the same.
TEST(CsvWriter, EveryRowCarriesTheKindOfAReadThatFailsInsideTheFile) {
  const std::string wad =
      WadBuilder().level("MAP01", {{1, 7}}).lump("MAP02").lump("LINEDEFS").entry("THINGS", 0x1000, 20).build();
  // The file's size says the lump lies inside it; its bytes end before the lump.
  const std::map<std::string, std::string> files = {{"short.wad", wad}};
  probe::ProbeFiles shortFile = memoryFiles(files);
  shortFile.status = [](const std::string&) { return platform::PathStatus{platform::PathKind::File, 0x2000, {}}; };
  for (const probe::OutputFormat format : {probe::OutputFormat::JsonLines, probe::OutputFormat::Csv}) {
    StringSink sink;
    const auto error = probe::writeFileRecord("short.wad", {}, shortFile, *probe::makeRecordWriter(format, sink, true));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, probe::ErrorKind::Unreadable);
    if (format == probe::OutputFormat::JsonLines) {
      EXPECT_NE(sink.text.find("\"error\":{\"kind\":\"unreadable\""), std::string::npos) << sink.text;
      continue;
    }
    const auto rows = csvRows(sink.text);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(named(rows[0])["level"], "MAP01");
    EXPECT_EQ(named(rows[0])["error"], "unreadable");
    EXPECT_EQ(named(rows[1])["level"], "MAP02");
    EXPECT_EQ(named(rows[1])["error"], "unreadable");
  }
}

TEST(CsvWriter, EveryRowOfAFileCarriesTheFilesCompatBesideItsOwn) {
  // MAP02's monster is not in deathmatch (Boom's flag 32): known only after MAP01's row.
  const std::string wad = WadBuilder().level("MAP01", {{1, 7}}).level("MAP02", {{1, 7}, {3001, 7 | 32}}).build();
  const auto rows = csvRows(probeBytes(wad, probe::OutputFormat::Csv).output);
  ASSERT_EQ(rows.size(), 2u);
  std::map<std::string, std::string> first = named(rows[0]), second = named(rows[1]);
  EXPECT_EQ(first["compat"], "vanilla");
  EXPECT_EQ(first["compat_file"], "boom");
  EXPECT_EQ(second["compat"], "boom");
  EXPECT_EQ(second["compat_file"], "boom");
  EXPECT_EQ(first["nodes"], "none");
}

// A text lump past the end is found before any row is written: the rows carry the kind the
// record ends with.
TEST(CsvWriter, ATextLumpPastTheEndGivesTheRowsTheRecordsErrorKind) {
  for (const char* lump : {"DEHACKED", "MAPINFO", "UMAPINFO"}) {
    const std::string wad = WadBuilder().level("MAP01", {{1, 7}}).entry(lump, 0x100000, 26).build();
    const rapidjson::Document record = recordOf(wad);
    ASSERT_TRUE(record.HasMember("error")) << lump;
    EXPECT_STREQ(record["error"]["kind"].GetString(), "lump-out-of-range") << lump;
    const auto rows = csvRows(probeBytes(wad, probe::OutputFormat::Csv).output);
    ASSERT_EQ(rows.size(), 1u) << lump;
    EXPECT_EQ(named(rows[0])["level"], "MAP01") << lump;
    EXPECT_EQ(named(rows[0])["error"], "lump-out-of-range") << lump;
  }
}

TEST(FileRecord, TheErrorNamesTheLumpAndItsMapAndKeepsWhatWasRead) {
  // MAP01's SECTORS lump runs past the end; its things and lines were read.
  const std::string wad = WadBuilder()
                              .lump("MAP01")
                              .lump("THINGS", thingsLump({{1, 7}, {3001, 7}}))
                              .lump("LINEDEFS", linedefsLump({{0, 1, 0, 11}}))
                              .lump("VERTEXES", vertexesLump({{0, 0}, {64, 0}}))
                              .entry("SECTORS", 0x100000, 26)
                              .build();
  const Probed probed = probeBytes(wad);
  ASSERT_TRUE(probed.error);
  EXPECT_EQ(probed.error->message, "the SECTORS lump of MAP01 in 'test.wad' runs past the end of the file");
  const rapidjson::Document record = recordOf(wad);
  const auto& level = record["levels"][0];
  EXPECT_EQ(level["play"]["single"][2]["monsters"].GetUint64(), 1u);
  EXPECT_EQ(level["geometry"]["linedefs"].GetUint64(), 1u);
  EXPECT_EQ(level["geometry"]["vertices"].GetUint64(), 2u);
  EXPECT_EQ(level["geometry"]["sectors"].GetUint64(), 0u);
  EXPECT_TRUE(level["exit"].GetBool());
  EXPECT_EQ(warningsOf(level),
            (std::vector<std::string>{noNodes,
                                      "the SECTORS lump runs past the end of the file: the map's facts are "
                                      "those read before it"}));
  EXPECT_FALSE(record.HasMember("compat"));
}

TEST(CsvWriter, FileWithoutLevelsHasOneRowAndControlCharactersAsQuestionMarks) {
  const auto rows = csvRows(probeBytes("PWA", probe::OutputFormat::Csv, false, "a\x1b\nb.wad").output);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(named(rows[0])["path"], "a??b.wad");
  EXPECT_EQ(named(rows[0])["type"], "");
  EXPECT_EQ(named(rows[0])["level"], "");
  EXPECT_EQ(named(rows[0])["error"], "not-a-wad");
}

TEST(FileRecord, MembersComeInTheRecordOrder) {
  const rapidjson::Document record = recordOf(WadBuilder().level("E1M1", {{1, 7}}).lump("D_E1M1", "MUS").build(), true);
  EXPECT_EQ(memberNames(record),
            (std::vector<std::string>{"schema", "path", "size", "type", "lump_count", "directory_offset", "levels",
                                      "lumps", "contains", "level_grid", "namespaces", "lumps_of_note", "companions",
                                      "readme", "iwad", "compat", "warnings"}));
  EXPECT_STREQ(record["schema"].GetString(), "veldrun-probe/1");
  EXPECT_EQ(memberNames(record["levels"][0]),
            (std::vector<std::string>{"name", "format", "gl_nodes", "nodes", "checksum", "title", "title_source",
                                      "modes", "things", "play", "starts", "geometry", "secrets", "exit",
                                      "exit_evidence", "compat", "warnings"}));
  EXPECT_EQ(memberNames(record["levels"][0]["play"]["single"][0]),
            (std::vector<std::string>{"monsters", "bosses", "keys", "bonus", "weapons", "ammo", "misc", "friends",
                                      "engine", "unknown", "monster_hp", "health", "armor", "kills", "items"}));
  EXPECT_EQ(memberNames(record["levels"][0]["things"]),
            (std::vector<std::string>{"records", "skill_1_2", "skill_3", "skill_4_5", "multiplayer", "unknown"}));
  EXPECT_EQ(memberNames(record["levels"][0]["things"]["skill_3"]),
            (std::vector<std::string>{"bosses", "monsters", "keys", "bonus", "weapons", "ammo", "misc", "total"}));
  EXPECT_EQ(memberNames(record["contains"]),
            (std::vector<std::string>{"doom", "doom2", "levels", "graphics", "music", "sound", "demos"}));
}

TEST(FileRecord, HeaderMembersAndFileMarks) {
  // 12 + 10 (THINGS) + 3 (music) bytes of data, then three entries.
  const rapidjson::Document record = recordOf(WadBuilder("IWAD").level("E1M1", {{1, 7}}).lump("D_E1M1", "MUS").build());
  EXPECT_EQ(record["size"].GetUint64(), 12u + 13u + 48u);
  EXPECT_STREQ(record["type"].GetString(), "IWAD");
  EXPECT_EQ(record["lump_count"].GetUint64(), 3u);
  EXPECT_EQ(record["directory_offset"].GetUint64(), 25u);
  const auto& contains = record["contains"];
  EXPECT_TRUE(contains["doom"].GetBool());
  EXPECT_FALSE(contains["doom2"].GetBool());
  EXPECT_TRUE(contains["levels"].GetBool());
  EXPECT_TRUE(contains["music"].GetBool());
  EXPECT_FALSE(contains["graphics"].GetBool());
  ASSERT_EQ(record["level_grid"].Size(), 1u);
  EXPECT_STREQ(record["level_grid"][0].GetString(), "E1M1");
}

TEST(FileRecord, TheFilesDehackedThingsApplyToItsMapsWhereverTheLumpIs) {
  // The DEHACKED after the map still changes it: the imp becomes 20000 with 5 hit points.
  const rapidjson::Document record =
      recordOf(WadBuilder()
                   .level("MAP01", {{1, 7}, {20000, 7}, {3001, 7}})
                   .lump("DEHACKED", "Patch File for DeHackEd v3.0\n\nThing 12 (Imp)\nID # = 20000\nHit points = 5\n")
                   .build());
  const auto& play = record["levels"][0]["play"]["single"][2];
  EXPECT_EQ(play["monsters"].GetUint64(), 2u);
  EXPECT_EQ(play["kills"].GetUint64(), 1u);
  EXPECT_EQ(play["monster_hp"].GetUint64(), 5u);
  EXPECT_EQ(play["unknown"].GetUint64(), 0u);
}

TEST(FileRecord, ExitsOfScriptsInTheLibrariesAMapLoadsAndOfUmapinfoBossActions) {
  const auto word = [](std::uint32_t value) {
    std::string bytes(4, '\0');
    for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
  };
  // The map's BEHAVIOR only loads EXITLIB (its LOAD chunk); the library calls Exit_Normal.
  const std::string behavior = "ACSE" + word(12) + word(0) + "LOAD" + word(8) + std::string("EXITLIB\0", 8);
  const std::string library = "ACSE" + word(16) + word(4) + word(243);
  const rapidjson::Document record = recordOf(WadBuilder()
                                                  .lump("MAP01")
                                                  .lump("THINGS", test::hexenThingsLump({{1, 7 | 256}}))
                                                  .lump("LINEDEFS", test::hexenLinedefsLump({{0, 1, 0, 80}}))
                                                  .lump("BEHAVIOR", behavior)
                                                  .level("E2M8", {{1, 7}, {16, 7}})
                                                  .lump("A_START")
                                                  .lump("EXITLIB", library)
                                                  .lump("A_END")
                                                  .lump("UMAPINFO", "map E2M8 { bossaction = Cyberdemon, 52, 0 }")
                                                  .build());
  const auto& levels = record["levels"];
  ASSERT_EQ(levels.Size(), 2u);
  EXPECT_TRUE(levels[0]["exit"].GetBool());
  ASSERT_EQ(levels[0]["exit_evidence"].Size(), 1u);
  EXPECT_STREQ(levels[0]["exit_evidence"][0].GetString(), "script special 243");
  ASSERT_EQ(levels[1]["exit_evidence"].Size(), 1u);
  EXPECT_STREQ(levels[1]["exit_evidence"][0].GetString(), "UMAPINFO bossaction 52");
}

TEST(FileRecord, UnknownTypesAreCountedPerRecordLookedUpAndSortedByType) {
  // 4242 at three skills is one record looked up (counted once), 4242 multiplayer another,
  // -5 at skills 1-2 a third; 4242 without skill bits is never looked up.
  const rapidjson::Document record =
      recordOf(WadBuilder().level("MAP01", {{4242, 7}, {4242, 16}, {-5, 1}, {4242, 0}, {3004, 7}}).build());
  const auto& things = record["levels"][0]["things"];
  EXPECT_EQ(things["records"].GetUint64(), 5u);
  ASSERT_EQ(things["unknown"].Size(), 2u);
  EXPECT_EQ(things["unknown"][0]["type"].GetInt64(), -5);
  EXPECT_EQ(things["unknown"][0]["count"].GetUint64(), 1u);
  EXPECT_EQ(things["unknown"][1]["type"].GetInt64(), 4242);
  EXPECT_EQ(things["unknown"][1]["count"].GetUint64(), 2u);
  EXPECT_EQ(things["skill_1_2"]["monsters"].GetUint64(), 1u);
  EXPECT_EQ(things["skill_1_2"]["total"].GetUint64(), 1u);
  EXPECT_EQ(record.HasMember("error"), false);
}

TEST(FileRecord, CountsAreNotWrappedAt65536) {
  std::vector<Thing> things(70000, Thing{3004, 7});
  things.push_back({1, 7});
  const rapidjson::Document record = recordOf(WadBuilder().level("MAP01", things).build());
  const auto& counted = record["levels"][0]["things"];
  EXPECT_EQ(counted["records"].GetUint64(), 70001u);
  for (const char* column : {"skill_1_2", "skill_3", "skill_4_5"}) {
    EXPECT_EQ(counted[column]["monsters"].GetUint64(), 70000u) << column;
    EXPECT_EQ(counted[column]["total"].GetUint64(), 70000u) << column;
  }
  EXPECT_TRUE(record["levels"][0]["modes"]["single"].GetBool());
}

TEST(FileRecord, ThingsWithoutAMarkerIsALevelWithoutNameAndTheRunGoesOn) {
  const rapidjson::Document record =
      recordOf(WadBuilder().lump("THINGS", thingsLump({{3001, 7}})).level("MAP01", {{1, 7}}).build());
  const auto& levels = record["levels"];
  ASSERT_EQ(levels.Size(), 2u);
  EXPECT_TRUE(levels[0]["name"].IsNull());
  EXPECT_EQ(warningsOf(levels[0]),
            (std::vector<std::string>{"things lump without a map header", noNodes, "no player 1 start", "no exit"}));
  EXPECT_EQ(levels[0]["things"]["skill_3"]["monsters"].GetUint64(), 1u);
  EXPECT_STREQ(levels[1]["name"].GetString(), "MAP01");
  EXPECT_EQ(warningsOf(levels[1]), (std::vector<std::string>{noNodes, "no exit"}));
}

TEST(FileRecord, RemainderShorterThanARecordIsAWarning) {
  const rapidjson::Document record =
      recordOf(WadBuilder().lump("MAP01").lump("THINGS", thingsLump({{1, 7}}) + "abc").build());
  const auto& level = record["levels"][0];
  EXPECT_EQ(level["things"]["records"].GetUint64(), 1u);
  ASSERT_EQ(level["warnings"].Size(), 3u);
  EXPECT_NE(std::string(level["warnings"][0].GetString()).find("(3 of 10 bytes)"), std::string::npos);
  EXPECT_STREQ(level["warnings"][1].GetString(), noNodes);
  EXPECT_STREQ(level["warnings"][2].GetString(), "no exit");
}

TEST(FileRecord, LumpsListTheDirectoryWithNamesAsCodePage437) {
  const std::string name("\x1b\n\x80\xfb", 4);
  const rapidjson::Document record = recordOf(WadBuilder().lump("ONE", "1234").entry(name, 99, 7).build(), true);
  const auto& lumps = record["lumps"];
  ASSERT_EQ(lumps.Size(), 2u);
  EXPECT_STREQ(lumps[0]["name"].GetString(), "ONE");
  EXPECT_EQ(lumps[0]["offset"].GetUint64(), 12u);
  EXPECT_EQ(lumps[0]["size"].GetUint64(), 4u);
  EXPECT_EQ(std::string(lumps[1]["name"].GetString()), "\x1b\n\u00c7\u221a");
  EXPECT_EQ(lumps[1]["offset"].GetUint64(), 99u);
  EXPECT_EQ(lumps[1]["size"].GetUint64(), 7u);
  // As written: the control bytes as JSON escapes.
  EXPECT_NE(probeBytes(WadBuilder().entry(name, 0, 0).build(), probe::OutputFormat::JsonLines, true)
                .output.find("\"name\":\"\\u001B\\n\xc3\x87\xe2\x88\x9a\""),
            std::string::npos);
}

struct ErrorCase {
  std::string what;
  std::string wad;
  std::string kind;
  std::vector<std::string> members;  // of the record, in order
  std::size_t levels = 0;            // kept before the error
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.what; }

std::vector<ErrorCase> errorCases() {
  const std::vector<std::string> headerOnly = {"schema", "path", "size", "type", "error"};
  const std::vector<std::string> walked = {"schema",           "path",   "size",     "type", "lump_count",
                                           "directory_offset", "levels", "warnings", "error"};
  return {
      {"five bytes", "PWAD\x01", "not-a-wad", headerOnly},
      {"empty file", "", "not-a-wad", headerOnly},
      {"lower-case signature", "pwad" + little32(0) + little32(12), "not-a-wad", headerOnly},
      {"directory past the end", rawWad(1, 0x1000, entryBytes(12, 0, "LOST")), "directory-out-of-range", walked},
      // The first level is read before the directory runs out in the middle of its third entry.
      {"directory cut in its third entry",
       rawWad(3, 12, entryBytes(0, 0, "MAP01") + entryBytes(0, 0, "THINGS") + entryBytes(0, 0, "MAP02").substr(0, 9)),
       "directory-out-of-range", walked, 1},
      {"THINGS past the end", WadBuilder().level("MAP01", {{1, 7}}).lump("MAP02").entry("THINGS", 0x100000, 10).build(),
       "lump-out-of-range", walked, 2},
      {"THINGS at 0xFFFFFFFF", WadBuilder().lump("MAP01").entry("THINGS", 0xFFFFFFFF, 10).build(), "lump-out-of-range",
       walked, 1},
      // Any lump the analysis reads; the maps after the failed one are not read.
      {"LINEDEFS past the end",
       WadBuilder().level("MAP01", {{1, 7}}).entry("LINEDEFS", 0x100000, 14).level("MAP02", {{1, 7}}).build(),
       "lump-out-of-range", walked, 1},
      {"TEXTMAP past the end", WadBuilder().lump("MAP01").entry("TEXTMAP", 0x100000, 5).lump("ENDMAP").build(),
       "lump-out-of-range", walked, 1},
  };
}

class RecordErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(RecordErrors, KeepWhatWasReadAndEndWithTheirKind) {
  const ErrorCase& c = GetParam();
  const Probed probed = probeBytes(c.wad);
  ASSERT_TRUE(probed.error);
  EXPECT_EQ(probe::errorKindName(probed.error->kind), c.kind);
  EXPECT_NE(probed.error->message.find("'test.wad'"), std::string::npos) << probed.error->message;
  ParsedRecords parsed = parseJsonLines(probed.output);
  ASSERT_EQ(schemaViolations(parsed), "");
  const rapidjson::Value& record = *parsed.records.at(0);
  EXPECT_EQ(memberNames(record), c.members);
  EXPECT_EQ(record["error"]["kind"].GetString(), c.kind);
  EXPECT_EQ(record["error"]["message"].GetString(), probed.error->message);
  if (record.HasMember("levels")) {
    EXPECT_EQ(record["levels"].Size(), c.levels);
  } else {
    EXPECT_TRUE(record["type"].IsNull());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RecordErrors, testing::ValuesIn(errorCases()), [](const auto& info) {
  std::string name;
  for (const char ch : info.param.what) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST(FileRecord, PathThatDoesNotExistHasOnlySchemaPathAndError) {
  const std::map<std::string, std::string> none;
  StringSink sink;
  const auto writer = probe::makeRecordWriter(probe::OutputFormat::JsonLines, sink, true);
  const auto error = probe::writeFileRecord("gone.wad", {}, memoryFiles(none), *writer);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, probe::ErrorKind::NotFound);
  EXPECT_EQ(sink.text,
            "{\"schema\":\"veldrun-probe/1\",\"path\":\"gone.wad\",\"error\":{\"kind\":\"not-found\","
            "\"message\":\"'gone.wad' does not exist\"}}\n");
}

// A file over bytes that counts the reads reaching it; without its size, the WAD is read
// through the reader's windows as a large one is, not held whole.
class ReadCountingFile final : public platform::ReadableFile {
 public:
  ReadCountingFile(const std::string& bytes, bool sized, int& reads) : bytes_(bytes), sized_(sized), reads_(reads) {}
  std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override {
    ++reads_;
    return bytes_.readUpTo(position, buffer, size);
  }
  std::optional<std::uint64_t> knownSize() const override { return sized_ ? bytes_.knownSize() : std::nullopt; }

 private:
  platform::MemoryFile bytes_;
  bool sized_;
  int& reads_;
};

struct CountedProbe {
  std::string output;
  int reads = 0;
};

CountedProbe probeCountingReads(const std::string& bytes, bool sized) {
  CountedProbe probed;
  const probe::ProbeFiles files{[&](const std::string&) {
                                  return platform::PathStatus{platform::PathKind::File, bytes.size(), {}};
                                },
                                [&](const std::string&) -> std::unique_ptr<platform::ReadableFile> {
                                  return std::make_unique<ReadCountingFile>(bytes, sized, probed.reads);
                                },
                                nullptr, nullptr};
  StringSink sink;
  const auto writer = probe::makeRecordWriter(probe::OutputFormat::JsonLines, sink, true);
  probe::writeFileRecord("test.wad", {true}, files, *writer);
  probed.output = sink.text;
  return probed;
}

// A small WAD is read by one read, its directory, text lumps and maps all from those bytes;
// read in pieces instead, as a large WAD is, it gives the same record.
TEST(FileRecord, ASmallWadIsReadOnceAndGivesTheRecordReadInPiecesGives) {
  const std::string wads[] = {
      WadBuilder()
          .level("MAP01", {{1, 7}, {3004, 7}})
          .level("MAP02", {{1, 7}, {9, 4}})
          .lump("MAPINFO", "map MAP01 \"The Hall\"\n")
          .build(),
      WadBuilder().level("MAP01", {{1, 7}}).entry("LINEDEFS", 0x100000, 14).level("MAP02", {{1, 7}}).build(),
      rawWad(3, 12, entryBytes(0, 0, "MAP01") + entryBytes(0, 0, "THINGS") + entryBytes(0, 0, "MAP02").substr(0, 9)),
  };
  for (const std::string& wad : wads) {
    const CountedProbe held = probeCountingReads(wad, true);
    EXPECT_EQ(held.reads, 1);
    const CountedProbe inPieces = probeCountingReads(wad, false);
    EXPECT_GT(inPieces.reads, 1);
    EXPECT_EQ(held.output, inPieces.output);
  }
  EXPECT_NE(probeCountingReads(wads[0], true).output.find("\"title\":\"The Hall\""), std::string::npos);
}

TEST(FileRecord, ThingsCutShortKeepsTheRecordsRead) {
  // The directory first, then one record and half of another up to the end of the file.
  const std::string oneAndAHalf = thingsLump({{1, 7}, {3004, 7}}).substr(0, 15);
  const std::string wad = rawWad(2, 12, entryBytes(0, 0, "MAP01") + entryBytes(44, 20, "THINGS") + oneAndAHalf);
  const rapidjson::Document record = recordOf(wad);
  const auto& level = record["levels"][0];
  EXPECT_EQ(level["things"]["records"].GetUint64(), 1u);
  EXPECT_TRUE(level["modes"]["single"].GetBool());
  EXPECT_EQ(warningsOf(level),
            (std::vector<std::string>{noNodes, "no exit",
                                      "the THINGS lump runs past the end of the file: the map's facts are "
                                      "those read before it"}));
  EXPECT_STREQ(record["error"]["kind"].GetString(), "lump-out-of-range");
  EXPECT_FALSE(record.HasMember("contains"));
}

TEST(FileRecord, ALumpCutByTheEndOfTheFileBeyondItsFirstChunkKeepsEveryWholeRecord) {
  // 5,000 zombiemen declared (50,000 bytes, more than one chunk of reading); the file ends
  // half way into record 4,001.
  const std::string things = thingsLump(std::vector<Thing>(5000, Thing{3004, 7})).substr(0, 40005);
  const std::string wad = rawWad(2, 12, entryBytes(0, 0, "MAP01") + entryBytes(44, 50000, "THINGS") + things);
  const rapidjson::Document record = recordOf(wad);
  const auto& level = record["levels"][0];
  EXPECT_EQ(level["things"]["records"].GetUint64(), 4000u);
  EXPECT_EQ(level["things"]["skill_3"]["monsters"].GetUint64(), 4000u);
  EXPECT_EQ(level["play"]["single"][2]["monsters"].GetUint64(), 4000u);
  EXPECT_EQ(level["play"]["single"][2]["monster_hp"].GetUint64(), 4000u * 20u);
  EXPECT_STREQ(record["error"]["kind"].GetString(), "lump-out-of-range");
}

// Where the tests of a run's output order write: records and messages into one text, the
// messages marked, to show where they fall among the bytes.
struct MarkedOutput {
  std::string written;
  std::mutex writing;
  probe::OrderedDestinations destinations(std::size_t keptLimit) {
    return {[this](std::string_view bytes) {
              std::lock_guard lock(writing);
              written.append(bytes);
            },
            [this](std::string_view text) {
              std::lock_guard lock(writing);
              written += "<" + std::string(text) + ">";
            },
            keptLimit};
  }
  std::string text() {
    std::lock_guard lock(writing);
    return written;
  }
};

TEST(OrderedOutput, TheHeadWritesThroughAndAFileBehindWaitsWhenTheBudgetIsSpent) {
  MarkedOutput out;
  probe::OrderedDestinations destinations = out.destinations(8);
  probe::OrderedOutput first(destinations), second(destinations), third(destinations);
  second.message("m0");
  second.write("later-");  // 6 of the 8 bytes: kept
  second.message("m1");
  third.write("th");  // the last 2: kept
  EXPECT_TRUE(destinations.budgetSpent());
  EXPECT_FALSE(first.becomeHead());  // not done: it writes out itself
  first.write("head-");              // the head: straight out
  first.message("h");
  std::thread behind([&] {
    second.write("more-bytes");  // would pass the budget: waits for its turn
    second.message("m2");
    EXPECT_TRUE(second.finish());  // the head by then: its caller goes on to the next file
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(out.text(), "head-<h>");
  EXPECT_EQ(destinations.kept.load(), 8u);
  EXPECT_TRUE(first.finish());
  first.reset();
  EXPECT_FALSE(second.becomeHead());  // its worker is still at it
  behind.join();
  EXPECT_EQ(out.text(), "head-<h><m0>later-<m1>more-bytes<m2>");
  EXPECT_EQ(destinations.kept.load(), 2u);
  second.reset();
  // A file done before its turn is written out by the one that makes it the head.
  EXPECT_FALSE(third.finish());
  EXPECT_TRUE(third.becomeHead());
  EXPECT_EQ(out.text(), "head-<h><m0>later-<m1>more-bytes<m2>th");
  EXPECT_EQ(destinations.kept.load(), 0u);
  EXPECT_FALSE(destinations.budgetSpent());
}

// A walk of the files named "0", "1" ... up to count, as the run's walk fills their places,
// counting its steps; every `noteEvery`-th input is a folder's note.
struct CountingWalk {
  std::size_t count, noteEvery = 0;
  std::atomic<std::size_t> steps = 0;
  probe::FilesInFlight::Walk walk() {
    return [this](probe::FileInFlight& place) {
      const std::size_t at = steps++;
      if (at >= count) return false;
      const bool note = noteEvery != 0 && at % noteEvery == noteEvery - 1;
      place.item = {note ? probe::InputItem::Kind::Note : probe::InputItem::Kind::File, std::to_string(at)};
      return true;
    };
  }
};

// Many workers, files of every size (some larger than the budget, some with messages, a
// few slow), the walk held back by few places: the output is the files' in their order.
TEST(FilesInFlight, WorkersWriteEveryFileInInputOrderWhateverTheyFinishFirst) {
  constexpr std::size_t files = 400, keptLimit = 256;
  const auto outputOf = [](std::size_t file) {
    const std::size_t size = file % 7 == 3 ? 300 + file : file % 5;
    return std::string(size, static_cast<char>('a' + file % 26)) + std::to_string(file) + ";";
  };
  std::string expected;
  for (std::size_t file = 0; file < files; ++file)
    expected += outputOf(file) + (file % 11 == 0 ? "<note " + std::to_string(file) + ">" : std::string());
  for (const auto& [workerCount, places] : {std::pair<std::size_t, std::size_t>{1, 1}, {2, 2}, {4, 5}, {8, 64}}) {
    SCOPED_TRACE(testing::Message() << workerCount << " workers, " << places << " places");
    MarkedOutput out;
    probe::OrderedDestinations destinations = out.destinations(keptLimit);
    CountingWalk inputs{files, 50};
    probe::FilesInFlight run(places, destinations, inputs.walk());
    std::atomic<bool> overBudget = false;
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < workerCount; ++w)
      workers.emplace_back([&, w] {
        std::mt19937 random(static_cast<unsigned>(w));
        while (probe::FileInFlight* file = run.claim()) {
          const std::size_t index = std::stoul(file->item.path);
          if (random() % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
          const std::string bytes = outputOf(index);
          // In two writes, the second after a pause: the file may become the head in between.
          file->output.write(std::string_view(bytes).substr(0, bytes.size() / 2));
          std::this_thread::yield();
          file->output.write(std::string_view(bytes).substr(bytes.size() / 2));
          if (destinations.kept.load() > keptLimit) overBudget = true;
          if (index % 11 == 0) {
            file->output.message("note " + std::to_string(index));
            file->anyError = index == 187;
          }
          run.finish(*file);
        }
      });
    while (!run.waitUntilWritten(std::chrono::milliseconds(5))) {
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(out.text(), expected);
    EXPECT_EQ(inputs.steps.load(), files + 1);          // each input found once, and the end once
    EXPECT_EQ(run.filesWritten(), files - files / 50);  // the notes are no files
    EXPECT_TRUE(run.anyError());                        // file 187's
    EXPECT_FALSE(overBudget.load());
    EXPECT_EQ(destinations.kept.load(), 0u);
  }
}

TEST(FilesInFlight, TheWalkWaitsForHalfThePlacesToBeFreeAndGoesOnWhereItStopped) {
  MarkedOutput out;
  probe::OrderedDestinations destinations = out.destinations(1024);
  CountingWalk inputs{6};
  probe::FilesInFlight run(4, destinations, inputs.walk());
  std::vector<probe::FileInFlight*> claimed;
  for (int i = 0; i < 4; ++i) claimed.push_back(run.claim());
  EXPECT_EQ(inputs.steps.load(), 4u);  // a place each
  std::atomic<probe::FileInFlight*> fifth = nullptr;
  std::thread worker([&] { fifth = run.claim(); });  // walks on, and waits for places
  claimed[1]->output.write("1");
  claimed[1]->anyError = true;
  run.finish(*claimed[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(fifth.load(), nullptr);  // one place would be free, but behind the head
  EXPECT_EQ(inputs.steps.load(), 4u);
  EXPECT_EQ(out.text(), "");
  EXPECT_FALSE(run.anyError());
  claimed[0]->output.write("0");
  run.finish(*claimed[0]);  // writes out 0 and 1: half the places are free
  worker.join();
  ASSERT_NE(fifth.load(), nullptr);
  EXPECT_EQ(fifth.load()->item.path, "4");
  EXPECT_EQ(inputs.steps.load(), 6u);  // files 4 and 5 in the two free places
  EXPECT_EQ(out.text(), "01");
  EXPECT_EQ(run.filesWritten(), 2u);
  EXPECT_TRUE(run.anyError());
  EXPECT_FALSE(run.waitUntilWritten(std::chrono::milliseconds(0)));
  probe::FileInFlight* sixth = run.claim();
  ASSERT_NE(sixth, nullptr);
  EXPECT_EQ(sixth->item.path, "5");
  for (probe::FileInFlight* file : {claimed[3], claimed[2], fifth.load(), sixth}) run.finish(*file);
  EXPECT_EQ(run.claim(), nullptr);  // the walk ends
  EXPECT_TRUE(run.waitUntilWritten(std::chrono::milliseconds(0)));
  EXPECT_EQ(run.filesWritten(), 6u);
}

TEST(FilesInFlight, WorkersStopClaimingWhileTheFilesBehindTheHeadHoldTheBudget) {
  MarkedOutput out;
  probe::OrderedDestinations destinations = out.destinations(64);
  CountingWalk inputs{3};
  probe::FilesInFlight run(8, destinations, inputs.walk());
  probe::FileInFlight* head = run.claim();
  probe::FileInFlight* behind = run.claim();
  behind->output.write(std::string(60, 'b'));
  run.finish(*behind);
  std::atomic<probe::FileInFlight*> third = nullptr;
  std::thread worker([&] { third = run.claim(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(third.load(), nullptr);  // the budget is spent and its file would not be the head
  head->output.write("a");
  run.finish(*head);
  worker.join();
  ASSERT_NE(third.load(), nullptr);
  EXPECT_EQ(third.load()->item.path, "2");
  EXPECT_TRUE(third.load()->output.isHead());
  EXPECT_EQ(out.text(), "a" + std::string(60, 'b'));
  run.finish(*third.load());
  EXPECT_EQ(run.claim(), nullptr);
  EXPECT_TRUE(run.waitUntilWritten(std::chrono::milliseconds(0)));
}

// Files drawing their maps at once on a few threads: each file's wait returns only once all
// of its own drawings are done, each drawing runs once, and without threads the waiters run them.
TEST(DrawingWorkers, AFilesWaitEndsWhenItsOwnDrawingsAreDone) {
  for (const unsigned threads : {0u, 1u, 3u}) {
    SCOPED_TRACE(threads);
    constexpr int files = 4, drawingsPerFile = 40;
    probe::DrawingWorkers workers(threads);
    std::array<std::atomic<int>, files> drawn{};
    std::array<int, files> seenAtWait{};
    std::mutex owners;
    std::vector<std::thread::id> ownerIds, drawerIds;
    std::vector<std::thread> fileThreads;
    for (int file = 0; file < files; ++file)
      fileThreads.emplace_back([&, file] {
        {
          std::lock_guard lock(owners);
          ownerIds.push_back(std::this_thread::get_id());
        }
        probe::DrawingWorkers::Batch batch;
        for (int i = 0; i < drawingsPerFile; ++i)
          workers.post(batch, [&, file] {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            {
              std::lock_guard lock(owners);
              drawerIds.push_back(std::this_thread::get_id());
            }
            ++drawn[static_cast<std::size_t>(file)];
          });
        workers.wait(batch);
        seenAtWait[static_cast<std::size_t>(file)] = drawn[static_cast<std::size_t>(file)].load();
      });
    for (std::thread& thread : fileThreads) thread.join();
    for (int file = 0; file < files; ++file) {
      EXPECT_EQ(seenAtWait[static_cast<std::size_t>(file)], drawingsPerFile) << "file " << file;
      EXPECT_EQ(drawn[static_cast<std::size_t>(file)].load(), drawingsPerFile) << "file " << file;
    }
    if (threads == 0) {
      for (const auto& id : drawerIds)
        EXPECT_NE(std::find(ownerIds.begin(), ownerIds.end(), id), ownerIds.end()) << "drawn off the waiters";
    }
  }
  // A drawing that throws on the waiter is still done: the next wait returns.
  probe::DrawingWorkers workers(0);
  probe::DrawingWorkers::Batch batch;
  workers.post(batch, [] { throw std::runtime_error("no memory"); });
  EXPECT_THROW(workers.wait(batch), std::runtime_error);
  workers.wait(batch);
}

// The schema check itself: records that break the schema are caught.
TEST(RecordSchema, RejectsRecordsThatBreakIt) {
  for (const char* broken : {
           R"({"schema":"veldrun-probe/1","path":"x","size":-1})",
           R"({"schema":"veldrun-probe/1"})",
           R"({"schema":"veldrun-probe/1","path":"x","error":{"kind":"lost","message":"m"}})",
           R"({"schema":"veldrun-probe/1","path":"x","levels":[{"name":"MAP01","modes":{}}]})",
           R"({"schema":"veldrun-probe/1","path":"x","colour":"red"})",
           R"({"schema":"veldrun-probe/1","path":"x","type":"PK3","lump_count":3})",
           R"({"schema":"veldrun-probe/1","path":"x","type":"PWAD","entries":3})",
           R"({"schema":"veldrun-probe/1","path":"x","levels":[{"name":"MAP01","title":"T"}]})",
       }) {
    ParsedRecords parsed = parseJsonLines(std::string(broken) + "\n");
    EXPECT_NE(schemaViolations(parsed), "") << broken;
  }
}

}  // namespace
}  // namespace veldrun::test

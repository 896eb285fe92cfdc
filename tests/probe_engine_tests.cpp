// The probe's kills, items and secrets against an engine's own totals: Debian's dsda-doom,
// run headless, plays a demo written here on a patch of a Freedoom map whose every line is
// an exit switch (the things and sectors stay as they are), and its -levelstat file gives
// the intermission's "K: 0/N I: 0/N S: 0/N" of the map it left.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/OptionalTools.h"
#include "support/RealWads.h"
#include "support/RunProgram.h"
#include "support/WadBuilder.h"

namespace veldrun::test {
namespace {

namespace fs = std::filesystem;

struct Lump {
  std::string name, data;
};

std::uint32_t little32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// The header lump of the map and the ten lumps after it, as the IWAD holds them.
std::vector<Lump> mapLumps(const fs::path& wad, const std::string& map) {
  const std::string bytes = readFile(wad);
  const std::uint32_t count = little32(bytes, 4), directory = little32(bytes, 8);
  std::vector<Lump> lumps;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = directory + std::size_t{16} * i;
    std::string name = bytes.substr(entry + 8, 8);
    name = name.substr(0, name.find('\0'));
    if (lumps.empty() && name != map) continue;
    lumps.push_back({name, bytes.substr(little32(bytes, entry), little32(bytes, entry + 4))});
    if (lumps.size() == 11) break;
  }
  return lumps;
}

// The map with special 11 (S1 exit) on every line: the first line the player uses ends it;
// with a DEHACKED lump when one is given.
std::string exitEverywhere(std::vector<Lump> lumps, const char* dehacked) {
  WadBuilder patch;
  if (dehacked) patch.lump("DEHACKED", dehacked);
  for (Lump& lump : lumps) {
    if (lump.name == "LINEDEFS")
      for (std::size_t line = 0; line + 14 <= lump.data.size(); line += 14) {
        lump.data[line + 6] = 11;
        lump.data[line + 7] = 0;
      }
    patch.lump(lump.name, lump.data);
  }
  return patch.build();
}

enum class Mode { Single, Coop, Deathmatch };
enum class DemoFormat { Vanilla, Boom };

// Twenty seconds of running forward, pressing use every other tic and turning 45 degrees
// each second, until a line is in reach.
std::string demo(DemoFormat format, int skill, int episode, int map, Mode mode) {
  std::string bytes;
  const char deathmatch = mode == Mode::Deathmatch ? 1 : 0;
  const char gameSkill = static_cast<char>(skill - 1);
  if (format == DemoFormat::Vanilla) {
    // Doom 1.9: version, skill, episode, map, deathmatch, respawn, fast, nomonsters, console player, four players.
    bytes = {109, gameSkill, static_cast<char>(episode), static_cast<char>(map), deathmatch, 0, 0, 0, 0, 1, 0, 0, 0};
  } else {
    // Boom 2.02: version, signature, compatibility 0, skill, episode, map, deathmatch, console
    // player, 64 bytes of options (monster memory, friction, no recoil, pushers, bobbing), 32 players.
    bytes = {static_cast<char>(202),
             0x1d,
             'B',
             'o',
             'o',
             'm',
             static_cast<char>(0xe6),
             0,
             gameSkill,
             static_cast<char>(episode),
             static_cast<char>(map),
             deathmatch,
             0};
    std::string options(64, '\0');
    options[0] = options[1] = options[3] = options[5] = 1;
    bytes += options;
    bytes += '\1';
    bytes += std::string(31, '\0');
  }
  for (int tic = 0; tic < 35 * 20; ++tic) {
    bytes += static_cast<char>(50);                       // forward, running
    bytes += '\0';                                        // no strafe
    bytes += static_cast<char>(tic % 35 == 34 ? 32 : 0);  // the turn's high byte
    bytes += static_cast<char>(tic % 2 == 0 ? 2 : 0);     // use
  }
  return bytes + static_cast<char>(0x80);
}

struct Totals {
  std::uint64_t kills = 0, items = 0, secrets = 0;
  bool operator==(const Totals&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Totals& totals) {
  return out << "K " << totals.kills << " I " << totals.items << " S " << totals.secrets;
}

// The probe's totals of every map of the IWAD, per mode and skill: probed once per IWAD.
struct ProbedMap {
  std::map<std::pair<Mode, int>, Totals> play;
};

std::map<std::string, ProbedMap> probedMaps(const fs::path& wad) {
  std::map<std::string, ProbedMap> found;
  ProgramRun run;
  run.arguments = {wad.string()};
  run.executable = probeExecutable();
  const ProgramResult probed = runProgram(run);
  EXPECT_EQ(probed.exitStatus, 0) << probed.error;
  rapidjson::Document record;
  record.Parse(probed.output.c_str());
  if (record.HasParseError() || !record.HasMember("levels")) {
    ADD_FAILURE() << "the probe's record of " << wad << " does not parse";
    return found;
  }
  const std::pair<Mode, const char*> modes[] = {
      {Mode::Single, "single"}, {Mode::Coop, "coop"}, {Mode::Deathmatch, "deathmatch"}};
  for (const auto& level : record["levels"].GetArray()) {
    ProbedMap& map = found[level["name"].GetString()];
    for (const auto& [mode, member] : modes)
      for (int skill = 1; skill <= 5; ++skill) {
        const auto& play = level["play"][member][static_cast<rapidjson::SizeType>(skill - 1)];
        map.play[{mode, skill}] = {play["kills"].GetUint64(), play["items"].GetUint64(), level["secrets"].GetUint64()};
      }
  }
  return found;
}

// The IWAD's, probed once.
const std::map<std::string, ProbedMap>& probedIwadMaps(const fs::path& iwad) {
  static std::map<fs::path, std::map<std::string, ProbedMap>> cache;
  const auto found = cache.find(iwad);
  if (found != cache.end()) return found->second;
  return cache.emplace(iwad, probedMaps(iwad)).first->second;
}

struct EngineCase {
  const char* wad;
  const char* map;
  int episode, mapNumber;  // episode 1 for DOOM II's maps
  int skill;
  Mode mode;
  DemoFormat format;
  const char* dehacked = nullptr;  // a patch loaded with the map, and its name for the case
  const char* patchName = "";
};

std::string caseName(const EngineCase& c) {
  static const char* const modes[] = {"single", "coop", "deathmatch"};
  return std::string(c.map) + "_skill" + std::to_string(c.skill) + "_" + modes[static_cast<int>(c.mode)] +
         (c.format == DemoFormat::Vanilla ? "_vanilla" : "_boom") + c.patchName;
}

void PrintTo(const EngineCase& c, std::ostream* out) { *out << caseName(c); }

// Maps with multiplayer-only things, boss maps, a map of Boom's mode flags (32 and 64, which
// a vanilla demo clears: the engine then spawns those things in every mode, so such a map is
// played in Boom's format only), at skills 1, 3 and 4 in each mode.
std::vector<EngineCase> engineCases() {
  struct MapCase {
    const char* wad;
    const char* map;
    int episode, mapNumber;
    bool boomFlags;
  };
  const MapCase maps[] = {
      {"freedoom2.wad", "MAP01", 1, 1, false},  {"freedoom2.wad", "MAP02", 1, 2, false},
      {"freedoom2.wad", "MAP05", 1, 5, true},   {"freedoom2.wad", "MAP16", 1, 16, false},
      {"freedoom2.wad", "MAP20", 1, 20, false}, {"freedoom2.wad", "MAP30", 1, 30, false},
      {"freedoom1.wad", "E1M8", 1, 8, true},    {"freedoom1.wad", "E2M8", 2, 8, false},
      {"freedoom1.wad", "E3M8", 3, 8, false},   {"freedoom1.wad", "E4M2", 4, 2, false},
  };
  std::vector<EngineCase> cases;
  for (const MapCase& map : maps)
    for (const int skill : {1, 3, 4})
      for (const Mode mode : {Mode::Single, Mode::Coop, Mode::Deathmatch})
        for (const DemoFormat format : {DemoFormat::Vanilla, DemoFormat::Boom})
          if (format == DemoFormat::Boom || !map.boomFlags)
            cases.push_back({map.wad, map.map, map.episode, map.mapNumber, skill, mode, format});
  // DEHACKED Thing blocks, loaded from the patch by the engine and read from it by the probe;
  // a block runs to an empty line, so a header without one before it is no block.
  struct PatchCase {
    const char* name;
    const char* text;
  };
  const PatchCase patches[] = {
      {"_imps_no_kills", "Patch File for DeHackEd v3.0\nThing 12 (Imp)\nBits = SOLID+SHOOTABLE\n"},
      {"_zombiemen_as_imps",
       "Patch File for DeHackEd v3.0\nThing 2 (Zombieman)\nID # = 3001\nThing 46 (Health bonus)\nBits = SPECIAL\n"},
      {"_barrels_and_keys",
       "Patch File for DeHackEd v3.0\nThing 31 (Barrel)\nBits = 4194310\nThing 48 (Blue keycard)\n"
       "Bits = SPECIAL | COUNTITEM\nThing 49 (Red keycard)\nBits = SPECIAL, COUNTITEM\n"},
      {"_separate_blocks",
       "Patch File for DeHackEd v3.0\n\nThing 31 (Barrel)\nBits = 4194310\n\nThing 46 (Health bonus)\n"
       "Bits = SPECIAL\n\nThing 12 (Imp)\nID # = 3004\nHit points = 1\n\nThing 9 (Mancubus)\nBits = "
       "FRIEND+COUNTKILL\n"},
      // An extra thing past the games' table takes the zombieman's number, and counts both ways.
      {"_extra_thing",
       "Patch File for DeHackEd v3.0\n\nThing 151 (Extra)\nID # = 3004\nBits = SOLID+SHOOTABLE+COUNTKILL+COUNTITEM\n"},
  };
  for (const PatchCase& patch : patches)
    for (const char* map : {"MAP01", "MAP02"})
      for (const Mode mode : {Mode::Single, Mode::Deathmatch}) {
        EngineCase c{"freedoom2.wad", map, 1, map[4] - '0', 4, mode, DemoFormat::Boom};
        c.dehacked = patch.text;
        c.patchName = patch.name;
        cases.push_back(c);
      }
  return cases;
}

class EngineTotals : public testing::TestWithParam<EngineCase> {};

TEST_P(EngineTotals, AreTheProbesKillsItemsAndSecrets) {
  const EngineCase& c = GetParam();
  const std::string engine = findTool("dsda-doom");
  VELDRUN_NEED_TOOL(engine, "dsda-doom (Debian package dsda-doom)");
  const fs::path iwad = realWadFolder() / c.wad;
  VELDRUN_NEED_REAL_WAD(iwad);

  const fs::path folder = fs::temp_directory_path() / ("veldrun-engine-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  {
    std::ofstream(folder / "patch.wad", std::ios::binary) << exitEverywhere(mapLumps(iwad, c.map), c.dehacked);
    std::ofstream(folder / "play.lmp", std::ios::binary) << demo(c.format, c.skill, c.episode, c.mapNumber, c.mode);
  }
  ProgramRun run;
  run.executable = engine;
  run.arguments = {"-iwad", iwad.string(), "-file", "patch.wad", "-nodraw", "-nosound", "-levelstat"};
  // Coop and deathmatch are network games, as the multiplayer-only things need.
  if (c.mode != Mode::Single) run.arguments.push_back("-solo-net");
  run.arguments.insert(run.arguments.end(), {"-fastdemo", "play.lmp"});
  run.environment = {{"HOME", folder.string()}, {"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
  run.workingFolder = folder;
  const ProgramResult played = runProgram(run);
  const std::string levelstat = readFile(folder / "levelstat.txt");
  // With a DEHACKED, the probe reads the patch, which holds it beside the map.
  const auto maps = c.dehacked ? probedMaps(folder / "patch.wad") : probedIwadMaps(iwad);
  fs::remove_all(folder);
  ASSERT_EQ(played.exitStatus, 0) << played.output << played.error;

  const std::regex line(std::string(c.map) + R"( - .*K: \d+/(\d+)\s+I: \d+/(\d+)\s+S: \d+/(\d+))");
  std::smatch totals;
  ASSERT_TRUE(std::regex_search(levelstat, totals, line))
      << "the engine did not finish " << c.map << ": levelstat.txt holds '" << levelstat << "'\n"
      << played.output;
  const Totals engineTotals{std::stoull(totals[1]), std::stoull(totals[2]), std::stoull(totals[3])};

  const auto map = maps.find(c.map);
  ASSERT_NE(map, maps.end()) << "the probe found no " << c.map;
  EXPECT_EQ(map->second.play.at({c.mode, c.skill}), engineTotals);
}

INSTANTIATE_TEST_SUITE_P(Freedoom, EngineTotals, testing::ValuesIn(engineCases()),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace veldrun::test

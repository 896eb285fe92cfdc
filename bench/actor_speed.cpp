// The actor readers' speed on a large mod: writes 2,000 DECORATE actors over 20 included
// lumps (about 5 MB, states and all, as mods write them), reads them with the readers the
// probe uses, resolves their kinds, and reports the time of one pass and the peak RSS.
//   bench_actors [PASSES]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "maps/ActorKinds.h"
#include "mods/ActorDefinitions.h"

namespace {

constexpr int lumps = 20, actorsPerLump = 100;

// One monster with a parent, a number, flags and a long States block.
void appendActor(std::string& out, int index) {
  const std::string n = std::to_string(index);
  out += "actor ModMonster" + n + " : " + (index % 3 == 0 ? "DoomImp" : "Actor") + " " + std::to_string(20000 + index) +
         "\n{\n  Health " + std::to_string(50 + index % 400) + "\n  Radius 20\n  Height 56\n  Speed 8\n  Monster\n" +
         "  +FLOORCLIP\n  SeeSound \"imp/sight\"\n  Obituary \"%o was burned by a modded imp.\"\n  States\n  {\n";
  for (const char* label : {"Spawn", "See", "Melee", "Missile", "Pain", "Death", "XDeath", "Raise"}) {
    out += "  " + std::string(label) + ":\n";
    for (int frame = 0; frame < 7; ++frame)
      out += "    TROO " + std::string(1, static_cast<char>('A' + frame)) + " 4 A_Chase  // frame " +
             std::to_string(frame) + " of " + label + "\n";
    out += "    Loop\n";
  }
  out += "  }\n}\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  std::map<std::string, std::string> files;
  std::string top;
  std::size_t bytes = 0;
  for (int lump = 0; lump < lumps; ++lump) {
    const std::string name = "ACTORS" + std::to_string(lump);
    std::string text;
    for (int i = 0; i < actorsPerLump; ++i) appendActor(text, lump * actorsPerLump + i);
    bytes += text.size();
    files[name] = std::move(text);
    top += "#include \"" + name + "\"\n";
  }
  const veldrun::mods::IncludeReader include = [&](std::string_view name) -> std::optional<std::string> {
    const auto found = files.find(std::string(name));
    if (found == files.end()) return std::nullopt;
    return found->second;
  };
  rusage before{};
  getrusage(RUSAGE_SELF, &before);  // the generated text alone
  double best = 1e9;
  std::size_t actors = 0, kinds = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    veldrun::mods::ActorFindings findings;
    veldrun::mods::readDecorate("DECORATE", top, include, findings);
    const auto table = veldrun::maps::actorThingKinds(findings, veldrun::maps::ThingGame::Doom);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    actors = findings.actors.size();
    kinds = table.size();
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "%zu actors, %zu editor numbers, %.1f MB of text in %d lumps: best of %d passes %.1f ms; peak RSS %ld KB, "
      "%ld KB of it before the first read\n",
      actors, kinds, static_cast<double>(bytes) / 1e6, lumps, passes, best, usage.ru_maxrss, before.ru_maxrss);
  return actors == static_cast<std::size_t>(lumps * actorsPerLump) ? 0 : 1;
}

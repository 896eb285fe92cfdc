// libFuzzer target: arbitrary text to every reader of the whole-mod facts, and a survey
// over lumps cut from the input. Any crash, sanitizer report or broken rule of the
// results (one-line warnings, upper-cased map names) fails.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "mods/ActorDefinitions.h"
#include "mods/Complvl.h"
#include "mods/Dehacked.h"
#include "mods/Gameinfo.h"
#include "mods/MapinfoTitles.h"
#include "mods/ModSurvey.h"
#include "mods/Umapinfo.h"

namespace {

using namespace veldrun::mods;

void requireOneLineWarnings(const std::vector<std::string>& warnings) {
  for (const std::string& w : warnings)
    if (w.empty() || w.find('\n') != std::string::npos || w.find('\r') != std::string::npos) std::abort();
}

void requireMapNames(const MapTitles& maps) {
  for (const auto& [name, title] : maps) {
    if (name.empty()) std::abort();
    for (const char c : name)
      if (c >= 'a' && c <= 'z') std::abort();
    if (title.lookup && title.title) std::abort();
  }
}

void checkTitles(const TitleFindings& found) {
  requireOneLineWarnings(found.warnings);
  requireMapNames(found.maps);
}

void checkActors(const ActorFindings& found) {
  requireOneLineWarnings(found.warnings);
  for (const ActorDefinition& actor : found.actors)
    if (actor.name.empty() || (actor.editorNumber && (*actor.editorNumber <= 0 || *actor.editorNumber > 32767)))
      std::abort();
  for (const EditorNumber& entry : found.editorNumbers)
    if (entry.number <= 0 || entry.number > 32767) std::abort();
}

// The lumps a piece of the input becomes, chosen by its first byte.
constexpr std::string_view pieceNames[] = {"DEHACKED", "COMPLVL", "UMAPINFO", "MAPINFO",  "ZMAPINFO", "GAMEINFO",
                                           "S_START",  "S_END",   "FF_START", "P1_START", "PP_END",   "DECORATE",
                                           "SWITCHES", "TROOA1",  "ENDOOM",   "MAP01",    "ZSCRIPT"};

void surveyPieces(std::string_view input) {
  ModSurvey survey;
  std::vector<std::string> levels;
  std::size_t start = 0;
  while (start < input.size()) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    const std::string_view piece = input.substr(start, end - start);
    start = end + 1;
    if (piece.empty()) continue;
    const auto selector = static_cast<unsigned char>(piece.front());
    const std::string_view name = pieceNames[selector % std::size(pieceNames)];
    const std::string_view text = piece.substr(1);
    if (selector >= 0x80) {
      survey.addArchiveMember(text, text);
    } else if (ModSurvey::readsText(name)) {
      survey.addLump(name, text);
    } else {
      survey.addLump(name);
      levels.emplace_back(text.substr(0, 8));
    }
  }
  // Every include names the input itself: the readers must bound their own recursion.
  const ActorFindings actors = survey.actors([&](std::string_view) { return std::string(input); });
  checkActors(actors);
  const ModFacts facts = survey.facts(levels);
  requireOneLineWarnings(facts.warnings);
  if (facts.iwad.evidence.size() != 1) std::abort();
  for (const CompatEvidence& e : facts.compat)
    if (e.text.empty()) std::abort();
  for (const std::string_view map : {"MAP01", "E1M1", "map30"})
    if (const auto title = survey.title(map); title && title->source > TitleSource::Dehacked) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  checkTitles(readUmapinfo(input));
  checkTitles(readMapinfoTitles(input));
  const DehackedFindings dehacked = readDehacked(input);
  requireOneLineWarnings(dehacked.warnings);
  requireMapNames(dehacked.titles);
  const ComplvlFindings complvl = readComplvl(input);
  // A value it cannot read is a warning; a value with bytes around it is read and warned about.
  if (!complvl.level && complvl.warnings.empty()) std::abort();
  if (complvl.level && complvl.warnings.size() > 1) std::abort();
  requireOneLineWarnings(complvl.warnings);
  requireOneLineWarnings(readGameinfo(input).warnings);
  ActorFindings actors;
  const IncludeReader none = [](std::string_view) { return std::optional<std::string>(); };
  readDecorate("DECORATE", input, none, actors);
  readZscript("ZSCRIPT", input, none, actors);
  readDoomEdNums("ZMAPINFO", input, actors);
  checkActors(actors);
  surveyPieces(input);
  return 0;
}

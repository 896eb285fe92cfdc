// The level object of a record: the level's name, its play modes and its thing counts, as
// the survey counted them, never wrapped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mods/TitlePrecedence.h"
#include "probe/RecordWriter.h"
#include "survey/SurveyReports.h"

namespace veldrun::probe {

inline constexpr std::string_view noHeaderWarning = "things lump without a map header";

// What the record adds to a level from outside its lumps.
struct LevelContext {
  std::optional<std::string> name;          // a PK3's map: the member's stem, in place of the header's name
  std::optional<std::string> archiveEntry;  // a PK3's map: the member it came from
  std::optional<mods::ChosenTitle> title;   // by the file's title lumps
  std::vector<std::string> warnings;        // after the level's own
};

void writeLevelObject(RecordWriter& writer, const CountedLevel& level, const LevelContext& context);

}  // namespace veldrun::probe

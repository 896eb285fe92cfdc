// The level object of a record: the level's name, its play modes and its thing counts, as
// the survey counted them, never wrapped.
#pragma once

#include "probe/RecordWriter.h"
#include "survey/SurveyReports.h"

namespace veldrun::probe {

inline constexpr std::string_view noHeaderWarning = "things lump without a map header";

void writeLevelObject(RecordWriter& writer, const CountedLevel& level);

}  // namespace veldrun::probe

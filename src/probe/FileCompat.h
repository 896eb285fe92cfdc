// The compat member of a map or of a whole file (whose level and evidence the mod pass gathers).
#pragma once

#include <string>
#include <vector>

#include "common/CompatLevel.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

// "compat": {"level": ..., "evidence": [...]}, for a map or the whole file.
void writeCompat(RecordWriter& writer, CompatLevel level, const std::vector<std::string>& evidence);

}  // namespace veldrun::probe

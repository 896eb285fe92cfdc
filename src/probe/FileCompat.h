// The compat member of a map or of a whole file (whose level and evidence the mod pass gathers).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/CompatLevel.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

// "compat": {"level": ..., "evidence": [...]}, for a map or the whole file.
void writeCompat(RecordWriter& writer, CompatLevel level, const std::vector<std::string>& evidence);

// The file's compat: level, evidence, extras, declared and complevel, in that order.
struct FileCompat {
  CompatLevel level = CompatLevel::Vanilla;
  std::vector<std::string> evidence;
  std::vector<std::string> extras;
  std::optional<CompatLevel> declared;
  std::optional<int> complevel;
};
void writeFileCompat(RecordWriter& writer, const FileCompat& compat);

}  // namespace veldrun::probe

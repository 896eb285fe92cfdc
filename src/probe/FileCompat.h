// The compat member of a whole file, whose level and evidence the mod pass gathers (a map's is
// one of the level's members).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/CompatLevel.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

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

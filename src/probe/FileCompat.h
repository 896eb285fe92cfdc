// The compat of a whole file: the highest level of its maps and of the file's own lumps,
// with the evidence of each in the order it was seen.
#pragma once

#include <string>
#include <vector>

#include "common/CompatLevel.h"
#include "maps/MapFacts.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

class FileCompat {
 public:
  // A map's level and evidence, as the map's object states them.
  void addMap(const maps::Compat& map);
  // What a lump of the file itself shows, such as "COMPLVL boom".
  void add(CompatLevel level, std::string evidence);

  CompatLevel level() const { return level_; }
  const std::vector<std::string>& evidence() const { return evidence_; }

 private:
  CompatLevel level_ = CompatLevel::Vanilla;
  std::vector<std::string> evidence_;
};

// "compat": {"level": ..., "evidence": [...]}, for a map or the whole file.
void writeCompat(RecordWriter& writer, CompatLevel level, const std::vector<std::string>& evidence);

}  // namespace veldrun::probe

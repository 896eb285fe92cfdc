// The fatal messages of a level.
#include "app/EndOnBadLevel.h"

#include "common/RunEnd.h"

namespace veldrun {

void EndOnBadLevel::countedLevel(const WadFile& wad, const CountedLevel& level) {
  const char* name = wad.displayName ? wad.displayName->c_str() : "";
  if (!level.levelName) fatalError("misplaced things lump in '%s'", name);
  // Counting stops at the first record that is not in the file, so an unknown type that
  // was found came before it.
  if (const auto& unknown = level.statistics.firstUnknown)
    fatalError("unknown thing %d in file %s", unknown->type, name);
  if (level.statistics.readFailedAtRecord) fatalError("unable to read file '%s'", name);
  frontEnd_.countedLevel(wad, level);
}

}  // namespace veldrun

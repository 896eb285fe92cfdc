// Whether a probe record states the same facts as veldrun's boxes for the same file: the
// file summary's marks and each level's name, play modes and counts (the boxes wrap at 65536;
// their level names are the markers' first four or five characters).
#pragma once

#include <rapidjson/document.h>

#include <string>

#include "support/BoxReader.h"

namespace veldrun::test {

// Empty when the facts agree, otherwise the first difference in words. The boxes are those
// of one file's run of veldrun -f -l -y.
// Levels::Always: the record's levels must be the boxes' one for one. WhereTheMapsAgree: the
// levels are compared only where the maps found by their structure are veldrun's levels one
// for one (not so for a map without THINGS, a UDMF or Hexen map, or a THINGS lump whose
// header is not veldrun's marker), and nothing is compared when the probe's record ends at a
// lump that veldrun does not read; otherwise the marks always.
enum class Levels { Always, WhereTheMapsAgree };
std::string differencesFromBoxes(const Boxes& boxes, const rapidjson::Value& record,
                                 Levels levelsCompared = Levels::Always);

}  // namespace veldrun::test

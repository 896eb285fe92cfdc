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
std::string differencesFromBoxes(const Boxes& boxes, const rapidjson::Value& record);

}  // namespace veldrun::test

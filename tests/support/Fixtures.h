// WADs shared by several tests.
#pragma once

#include <string>
#include <vector>

#include "support/WadBuilder.h"

namespace veldrun::test {

// Things whose counts are those of the MYLEVELS.WAD example: single player and
// cooperative starts, three deathmatch starts, and every category in every column.
std::vector<Thing> myLevelsThings();

// A PWAD with MAP01 holding those things, MAP02 with an empty THINGS lump, and music.
std::string myLevelsWad();

}  // namespace veldrun::test

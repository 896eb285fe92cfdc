// The sample WAD of the README: two DOOM II levels with music, a sound, graphics and a demo.
#pragma once

#include <string>

namespace veldrun::test {

std::string sampleWad();

}  // namespace veldrun::test

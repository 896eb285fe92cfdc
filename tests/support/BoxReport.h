// The facts that veldrun's boxes show, read back from its UTF-8 output: each level
// summary's name, play modes and counts, and each file summary's marks and level grid.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::test {

// Rows of a box column in the order bosses, monsters, keys, bonus, weapons, ammo, misc, total.
using BoxColumn = std::array<std::uint64_t, 8>;

struct BoxLevel {
  std::string name;
  bool single = false, deathmatch = false, coop = false;
  std::array<BoxColumn, 4> columns{};  // S12, S3, S45, Mul
};

struct BoxFile {
  // DOOM, DOOM ][, Levels, Grafic, Music, Sound, Demos.
  std::array<bool, 7> contains{};
  std::vector<std::string> grid;  // the level names with a check mark, E1M1 .. E3M9, MAP01 .. MAP32
};

struct BoxReport {
  std::vector<BoxLevel> levels;
  std::vector<BoxFile> files;
  std::string problem;  // what could not be read, empty when all was
};

BoxReport readBoxes(std::string_view utf8Output);

}  // namespace veldrun::test

// Reads the facts back out of veldrun's boxed reports (as UTF-8 text), so that another
// front end's facts can be held against what the boxes print.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace veldrun::test {

// One level summary: its names, its three play-mode marks and its 8 x 4 table of counts.
struct LevelBox {
  std::string fileName;
  std::string levelName;
  bool single = false, deathmatch = false, cooperative = false;
  // By row name as the box writes it ("Bosses", "Monster", "Keys", "Bonus", "Weapons",
  // "Ammo", "Misc", "Total"): the columns S12, S3, S45, Mul.
  std::map<std::string, std::array<int, 4>> rows;
};

// One file summary: the seven content marks by their label and the level grid's marks.
struct FileBox {
  std::string fileName;
  std::map<std::string, bool> contents;  // "DOOM", "DOOM ][", "Levels", "Grafic", "Music", "Sound", "Demos"
  std::map<std::string, bool> grid;      // "E1M1" ... "E3M9", "MAP01" ... "MAP32"
};

struct Boxes {
  std::vector<LevelBox> levels;
  std::vector<FileBox> files;
};

// Every box of a report, in order; throws std::runtime_error on a box it cannot read.
Boxes readBoxes(const std::string& utf8Report);

}  // namespace veldrun::test

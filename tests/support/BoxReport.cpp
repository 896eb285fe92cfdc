// Reading the boxes line by line.
#include "support/BoxReport.h"

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

namespace veldrun::test {

namespace {

// Finds boxes by their top borders and reads the rest at fixed line offsets from there. readBoxes
// splits the text into lines, then hands each border's index to readLevel or readFile, which
// return false when the lines do not fit. A failed box is still added with whatever was filled in,
// and the report's problem text names its line. The two readers share no state beyond the line
// list.
const std::string check = "\xE2\x88\x9A";  // the check mark as UTF-8
const std::string levelTop = "╔══════════════╤═══════╗";
const std::string fileTop = "╔══════════════╗";

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  // Braces are needed: with parentheses this would declare a function. A last line without a line
  // feed is kept too.
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::uint64_t> numbersIn(const std::string& line) {
  std::vector<std::uint64_t> numbers;
  static const std::regex number("\\d+");
  // Takes runs of digits wherever they stand, so the row labels must hold none. std::stoull throws
  // if a run exceeds 64 bits.
  for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it)
    numbers.push_back(std::stoull(it->str()));
  return numbers;
}

bool readLevel(const std::vector<std::string>& lines, std::size_t at, BoxLevel& level) {
  // The title is at offset 1, the counts at 6 to 9, and offset 10 must exist as well.
  if (at + 10 >= lines.size()) return false;
  static const std::regex title("│ (\\S+) *║ ║ Single Player: (\\S+) │ Deathmatch: (\\S+) │ Cooperative: (\\S+) ║");
  std::smatch m;
  if (!std::regex_search(lines[at + 1], m, title)) return false;
  level.name = m[1];
  // Only the exact check mark gives true; other text without spaces gives false.
  level.single = m[2] == check;
  level.deathmatch = m[3] == check;
  level.coop = m[4] == check;
  // The rows: (Bosses, Weapons), (Monster, Ammo), (Keys, Misc), (Bonus, Total), as indexes
  // of the record's category order.
  constexpr int left[] = {0, 1, 2, 3}, right[] = {4, 5, 6, 7};
  for (int row = 0; row < 4; ++row) {
    const std::vector<std::uint64_t> numbers = numbersIn(lines[at + 6 + row]);
    // Four counts for each of the two categories on the line; any other number means the layout
    // differs.
    if (numbers.size() != 8) return false;
    for (int column = 0; column < 4; ++column) {
      // In row 0 the first number goes to columns[0][0], bosses in S12, and the fifth to
      // columns[0][4], weapons in S12.
      level.columns[column][left[row]] = numbers[column];
      level.columns[column][right[row]] = numbers[4 + column];
    }
  }
  return true;
}

bool readFile(const std::vector<std::string>& lines, std::size_t at, BoxFile& file) {
  if (at + 12 >= lines.size()) return false;
  static const std::regex mark("(E[1-3]M[1-9]|MAP[0-3][0-9]) (\\S+)");
  static const std::regex content("(DOOM \\]\\[|DOOM|Levels|Grafic|Music|Sound|Demos) *: (\\S+)");
  static const std::map<std::string, int> contentIndex = {{"DOOM", 0},  {"DOOM ][", 1}, {"Levels", 2}, {"Grafic", 3},
                                                         {"Music", 4}, {"Sound", 5},   {"Demos", 6}};
  std::vector<std::string> episodes, maps;
  int contents = 0;
  // The grid has nine rows, at offsets 3 to 11; the seven content labels sit beside the middle
  // ones, at 4 to 10.
  for (std::size_t i = at + 3; i <= at + 11; ++i) {
    const std::string& line = lines[i];
    for (auto it = std::sregex_iterator(line.begin(), line.end(), mark); it != std::sregex_iterator(); ++it)
      if ((*it)[2] == check) ((*it)[1].str()[0] == 'E' ? episodes : maps).push_back((*it)[1]);
    std::smatch m;
    if (std::regex_search(line, m, content)) {
      // The pattern admits only the map's seven keys, so at() finds each one.
      file.contains[contentIndex.at(m[1])] = m[2] == check;
      ++contents;
    }
  }
  if (contents != 7) return false;
  // Marks come row by row, E1M1, E2M1, E3M1, E1M2, so sorting puts each episode together. The zero
  // in MAP01 to MAP09 makes text order match number order.
  std::sort(episodes.begin(), episodes.end());
  std::sort(maps.begin(), maps.end());
  file.grid = episodes;
  file.grid.insert(file.grid.end(), maps.begin(), maps.end());
  return true;
}

}  // namespace

BoxReport readBoxes(std::string_view utf8Output) {
  BoxReport report;
  const std::vector<std::string> lines = linesOf(utf8Output);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A prefix test, because the play-mode box continues on the same line; a file box's top border
    // stands alone and is compared whole.
    if (lines[i].rfind(levelTop, 0) == 0) {
      BoxLevel level;
      // Line numbers count from 1. A later failure replaces an earlier one, so problem holds the
      // last.
      if (!readLevel(lines, i, level)) report.problem = "level summary at line " + std::to_string(i + 1);
      report.levels.push_back(level);
    } else if (lines[i] == fileTop) {
      BoxFile file;
      if (!readFile(lines, i, file)) report.problem = "file summary at line " + std::to_string(i + 1);
      report.files.push_back(file);
    }
  }
  return report;
}

}  // namespace veldrun::test

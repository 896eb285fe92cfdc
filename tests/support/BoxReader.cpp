// Reading veldrun's boxes by their fixed layout.
#include "support/BoxReader.h"

#include <sstream>
#include <stdexcept>

namespace veldrun::test {

namespace {

// Parses boxed report text into level and file records, checking the fixed layout strictly.
// readBoxes walks the lines once, keeping two pieces of state: the previous line, which tells when
// a file box opens, and a pointer to the file box being filled. A play-mode line starts a level
// box, count lines add to the last level box, and later lines fill the open file box until a level
// box closes it. A missing label, mark or count throws std::runtime_error.
const std::string check = "√";
const std::string bar = "║";
const std::string thinBar = "│";
const std::string fileBoxTop = "╔══════════════╗";

// Strips spaces at both ends; text of spaces alone, or none, gives an empty string.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The mark right after a label such as "Single Player: ".
bool markAfter(const std::string& line, const std::string& label) {
  const auto at = line.find(label);
  if (at == std::string::npos) throw std::runtime_error("no '" + label + "' in: " + line);
  const std::string rest = line.substr(at + label.size());
  // rfind with position 0 matches only at the start, so this tests a prefix. The check mark is
  // several UTF-8 bytes and has to be compared as a string, not as one char.
  if (rest.rfind(check, 0) == 0) return true;
  if (rest.rfind("-", 0) == 0) return false;
  throw std::runtime_error("no mark after '" + label + "' in: " + line);
}

// "║ Bosses  :    0    0    0    0 │ Weapons :    1    1    1    1 ║" into two rows.
void readCountLine(const std::string& line, LevelBox& box) {
  for (std::size_t at = 0;;) {
    // The match begins at the space before the colon, so colon + 3 is the first character after "
    // : ".
    const auto colon = line.find(" : ", at);
    if (colon == std::string::npos) break;
    // The row's name is the word before the colon and its padding ("Bosses  :").
    std::size_t nameEnd = colon;
    while (nameEnd > 0 && line[nameEnd - 1] == ' ') --nameEnd;
    // When no space precedes the name, rfind gives npos and adding 1 wraps to 0, the start of the
    // line.
    const auto wordStart = line.rfind(' ', nameEnd - 1) + 1;
    const std::string name = line.substr(wordStart, nameEnd - wordStart);
    // Extraction stops after four numbers, so the bar and the right-hand row behind them are left
    // for the next turn of the loop.
    std::istringstream numbers(line.substr(colon + 3));
    std::array<int, 4> columns{};
    for (int& n : columns)
      if (!(numbers >> n)) throw std::runtime_error("no four counts in: " + line);
    box.rows[name] = columns;
    at = colon + 3;
  }
}

bool isCountLine(const std::string& line) {
  // Naming the left-hand rows is enough, since Weapons, Ammo, Misc and Total share their lines.
  for (const char* first : {"Bosses  : ", "Monster : ", "Keys    : ", "Bonus   : "})
    if (line.find(first) != std::string::npos) return true;
  return false;
}

}  // namespace

Boxes readBoxes(const std::string& utf8Report) {
  // The pager's prompt is erased with "\b \b" before the next box: drop the erasing.
  std::string report = utf8Report;
  // Each search restarts at the front because an erasure can join a new match: "\b\b \b \b" first
  // becomes "\b \b", then nothing.
  for (std::size_t at; (at = report.find("\b \b")) != std::string::npos;) report.erase(at, 3);
  Boxes boxes;
  std::istringstream lines(report);
  std::string line;
  std::string previousLine;
  FileBox* file = nullptr;
  for (; std::getline(lines, line); previousLine = line) {
    if (line.find("Single Player: ") != std::string::npos) {
      LevelBox box;
      // "║ %12s │ %-5s ║ ║ Single Player: ..."
      const auto nameEnd = line.find(" " + thinBar + " ");
      const auto levelEnd = line.find(" " + bar + " " + bar);
      box.fileName = trimmed(line.substr(bar.size(), nameEnd - bar.size()));
      // Skips the space, the bar's bytes and the second space; size() counts bytes, as find does.
      const auto levelStart = nameEnd + thinBar.size() + 2;
      box.levelName = trimmed(line.substr(levelStart, levelEnd - levelStart));
      box.single = markAfter(line, "Single Player: ");
      box.deathmatch = markAfter(line, "Deathmatch: ");
      box.cooperative = markAfter(line, "Cooperative: ");
      boxes.levels.push_back(box);
      // Ends the open file box, so that lines of this level box are not searched for its marks.
      file = nullptr;
    } else if (isCountLine(line)) {
      if (boxes.levels.empty()) throw std::runtime_error("a count line outside a level box: " + line);
      readCountLine(line, boxes.levels.back());
    } else if (previousLine == fileBoxTop) {
      // "║ %12s ║": the name line of a file summary.
      boxes.files.push_back({trimmed(line.substr(bar.size(), line.size() - 2 * bar.size())), {}, {}});
      // push_back may move the vector's elements, so the pointer is taken anew after each one.
      file = &boxes.files.back();
    }
    if (file != nullptr) {
      for (const char* label :
           {"DOOM    : ", "DOOM ][ : ", "Levels  : ", "Grafic  : ", "Music   : ", "Sound   : ", "Demos   : "})
        if (line.find(label) != std::string::npos)
          file->contents[trimmed(std::string(label).substr(0, 8))] = markAfter(line, label);
      std::istringstream words(line);
      // Declared per line, so a name ending one line cannot pair with a mark on the next.
      std::string word, previous;
      while (words >> word) {
        const bool levelName = (previous.size() == 4 && previous[0] == 'E' && previous[2] == 'M') ||
                               (previous.size() == 5 && previous.rfind("MAP", 0) == 0);
        // "E1M1 √ E2M1 -" stores true for E1M1 and false for E2M1; a name followed by anything
        // else is not stored.
        if (levelName && (word == check || word == "-")) file->grid[previous] = word == check;
        previous = word;
      }
    }
  }
  return boxes;
}

}  // namespace veldrun::test

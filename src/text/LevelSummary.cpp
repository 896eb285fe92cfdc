// The level summary, drawn with the box characters of code page 437.
#include "text/LevelSummary.h"

#include "common/Print.h"
#include "text/FlagMarks.h"

namespace veldrun {

// Draws one level's box from counts made beforehand: a head with file name, level name and play
// modes, then a table with two categories side by side on each row. Every number goes through one
// cell lookup that keeps the low 16 bits, so 65537 shows as 1.
void printLevelSummary(Console& console, const WadFile& wad, const CountedLevel& level) {
  const ThingCounts& things = level.statistics.counts;
  // Each mode is masked on its own, so several of the marks can be set at once.
  const auto mode = [&](unsigned bit) { return flagMark((things.playModes & bit) != 0); };
  // One cell of the table as the 16-bit counter that the box shows.
  const auto cell = [&](int column, int row) -> int { return static_cast<std::uint16_t>(things.counts[column][row]); };
  // The enum value is the row index, so the order of ThingCategory must match the rows of counts.
  const auto c = [&](int column, ThingCategory category) { return cell(column, static_cast<int>(category)); };
  // Read from its own row, not added up here, and cut to 16 bits by itself: a total of 65540 shows
  // as 4.
  const auto total = [&](int column) { return cell(column, totalRow); };
  using enum ThingCategory;

  VELDRUN_PRINT(console, "╔══════════════╤═══════╗ ╔══════════════════╤═══════════════╤════════════════╗\n");
  VELDRUN_PRINT(console, "║ %12s │ %-5s ║ ║ Single Player: %c │ Deathmatch: %c │ Cooperative: %c ║\n",
                wad.displayName.value_or("").c_str(), level.levelName.value_or("").c_str(), mode(SinglePlayer),
                mode(Deathmatch), mode(Cooperative));
  VELDRUN_PRINT(console, "╚╤═════════════╧══════╤╝ ╚╤═════════════════╧═══════════════╧═══════════════╤╝\n");
  VELDRUN_PRINT(console, "╔╧════════════════════╧═══╧═════╤═══════════════════════════════╗           │\n");
  VELDRUN_PRINT(console, "║ Things     S12   S3  S45  Mul │ Things     S12   S3  S45  Mul ╟───────────┘\n");
  VELDRUN_PRINT(console, "╠═══════════════════════════════╪═══════════════════════════════╣\n");
  // Four columns for the left category, then the same four for the right; only position ties a
  // number to its heading. The width is a minimum, so a count from 10000 up widens the row.
  VELDRUN_PRINT(console, "║ Bosses  : %4d %4d %4d %4d │ Weapons : %4d %4d %4d %4d ║\n", c(S12, Boss), c(S3, Boss),
                c(S45, Boss), c(Mul, Boss), c(S12, Weapon), c(S3, Weapon), c(S45, Weapon), c(Mul, Weapon));
  VELDRUN_PRINT(console, "║ Monster : %4d %4d %4d %4d │ Ammo    : %4d %4d %4d %4d ║\n", c(S12, Monster), c(S3, Monster),
                c(S45, Monster), c(Mul, Monster), c(S12, Ammo), c(S3, Ammo), c(S45, Ammo), c(Mul, Ammo));
  VELDRUN_PRINT(console, "║ Keys    : %4d %4d %4d %4d │ Misc    : %4d %4d %4d %4d ║\n", c(S12, Key), c(S3, Key),
                c(S45, Key), c(Mul, Key), c(S12, Misc), c(S3, Misc), c(S45, Misc), c(Mul, Misc));
  VELDRUN_PRINT(console, "║ Bonus   : %4d %4d %4d %4d │ Total   : %4d %4d %4d %4d ║\n", c(S12, Bonus), c(S3, Bonus),
                c(S45, Bonus), c(Mul, Bonus), total(S12), total(S3), total(S45), total(Mul));
  VELDRUN_PRINT(console, "╚═══════════════════════════════╧═══════════════════════════════╝\n");
}

}  // namespace veldrun

// The level summary, drawn with the box characters of code page 437.
#include "level/LevelSummary.h"

#include "common/FlagMarks.h"
#include "common/Print.h"
#include "level/ThingCatalogue.h"

namespace veldrun {

// Each addition is cut back to 16 bits, so a column holding 65535 and 2 totals 1. The loop stops
// short of the totals row, so an earlier total is never added in and a second call gives the same
// result.
void computeTotals(LevelState& level) {
  for (auto& column : level.thingCounts) {
    std::uint16_t sum = 0;
    for (int row = 0; row < totalRow; ++row) sum = static_cast<std::uint16_t>(sum + column[row]);
    column[totalRow] = sum;
  }
}

// The level is not const because its totals row is rewritten here before anything is printed.
void printLevelSummary(Console& console, const WadFile& wad, LevelState& level) {
  computeTotals(level);
  // The masked bit is reduced to 1 or 0 first: Cooperative would otherwise reach flagMark as 4.
  const auto mode = [&](unsigned bit) { return flagMark((level.playModes & bit) ? 1 : 0); };
  // The four columns of one row, as unsigned 16-bit counts.
  const auto& c = level.thingCounts;
  // A scoped enum does not convert to an index by itself. The totals row has no category, so it is
  // indexed with totalRow directly.
  const auto row = [](ThingCategory category) { return static_cast<int>(category); };
  using enum ThingCategory;

  VELDRUN_PRINT(console, "╔══════════════╤═══════╗ ╔══════════════════╤═══════════════╤════════════════╗\n");
  // The widths pad but do not cut: a display name longer than 12 characters pushes the right-hand
  // borders out of line.
  VELDRUN_PRINT(console, "║ %12s │ %-5s ║ ║ Single Player: %c │ Deathmatch: %c │ Cooperative: %c ║\n",
                wad.displayName.c_str(), level.levelName, mode(SinglePlayer), mode(Deathmatch), mode(Cooperative));
  VELDRUN_PRINT(console, "╚╤═════════════╧══════╤╝ ╚╤═════════════════╧═══════════════╧═══════════════╤╝\n");
  VELDRUN_PRINT(console, "╔╧════════════════════╧═══╧═════╤═══════════════════════════════╗           │\n");
  VELDRUN_PRINT(console, "║ Things     S12   S3  S45  Mul │ Things     S12   S3  S45  Mul ╟───────────┘\n");
  VELDRUN_PRINT(console, "╠═══════════════════════════════╪═══════════════════════════════╣\n");
  // Each half line lists the columns in the order of the heading: S12, S3, S45, Mul. A count of
  // five digits widens its line by one.
  VELDRUN_PRINT(console, "║ Bosses  : %4d %4d %4d %4d │ Weapons : %4d %4d %4d %4d ║\n",
                c[S12][row(Boss)], c[S3][row(Boss)], c[S45][row(Boss)], c[Mul][row(Boss)],
                c[S12][row(Weapon)], c[S3][row(Weapon)], c[S45][row(Weapon)], c[Mul][row(Weapon)]);
  VELDRUN_PRINT(console, "║ Monster : %4d %4d %4d %4d │ Ammo    : %4d %4d %4d %4d ║\n",
                c[S12][row(Monster)], c[S3][row(Monster)], c[S45][row(Monster)], c[Mul][row(Monster)],
                c[S12][row(Ammo)], c[S3][row(Ammo)], c[S45][row(Ammo)], c[Mul][row(Ammo)]);
  VELDRUN_PRINT(console, "║ Keys    : %4d %4d %4d %4d │ Misc    : %4d %4d %4d %4d ║\n",
                c[S12][row(Key)], c[S3][row(Key)], c[S45][row(Key)], c[Mul][row(Key)],
                c[S12][row(Misc)], c[S3][row(Misc)], c[S45][row(Misc)], c[Mul][row(Misc)]);
  // The total can be smaller than the rows above it once the sum has passed 65535.
  VELDRUN_PRINT(console, "║ Bonus   : %4d %4d %4d %4d │ Total   : %4d %4d %4d %4d ║\n",
                c[S12][row(Bonus)], c[S3][row(Bonus)], c[S45][row(Bonus)], c[Mul][row(Bonus)],
                c[S12][totalRow], c[S3][totalRow], c[S45][totalRow], c[Mul][totalRow]);
  VELDRUN_PRINT(console, "╚═══════════════════════════════╧═══════════════════════════════╝\n");
}

}  // namespace veldrun

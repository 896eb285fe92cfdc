// The file summary, drawn with the box characters of code page 437.
#include "text/FileSummary.h"

#include "common/Print.h"
#include "text/FlagMarks.h"

namespace veldrun {

// Draws one fixed picture, a print per line, with three panels side by side: kinds of content,
// episode levels and MAP levels. Small lookups turn a content bit or a seen entry into one
// character, and each %c takes its mark purely by argument order. The WadFile is only read, so the
// walk must have filled it first.
void printFileSummary(Console& console, const WadFile& wad) {
  const auto content = [&](int bit) { return flagMark(((wad.contentFlags >> bit) & 1u) != 0); };
  // Level marks by name: E(e)M(m) and MAP(n), counted from 1.
  const auto e = [&](int episode, int mission) {
    // Nine missions to an episode, both numbers from 1: E2M3 is entry 1 * 9 + 2 = 11, and E3M9,
    // the last one drawn, is entry 26.
    return flagMark(wad.episodeLevelSeen[(episode - 1) * 9 + (mission - 1)]);
  };
  const auto map = [&](int number) { return flagMark(wad.mapLevelSeen[number - 1]); };

  VELDRUN_PRINT(console, "╔══════════════╗\n");
  // The width pads a shorter name on the left but does not cut one past 12 characters, which would
  // push the border out.
  VELDRUN_PRINT(console, "║ %12s ║\n", wad.displayName.value_or("").c_str());
  VELDRUN_PRINT(console, "╚╤════════════╤╝ ╔══════════════════════╗ ╔═════════════════════════════════╗\n");
  VELDRUN_PRINT(console, "╔╧════════════╧╗ ║ E1M1 %c E2M1 %c E3M1 %c ╟─╢ MAP01 %c MAP10 %c MAP19 %c MAP28 %c ║\n",
                e(1, 1), e(2, 1), e(3, 1), map(1), map(10), map(19), map(28));
  VELDRUN_PRINT(console, "║ DOOM    : %c  ╟─╢ E1M2 %c E2M2 %c E3M2 %c ║ ║ MAP02 %c MAP11 %c MAP20 %c MAP29 %c ║\n",
                content(0), e(1, 2), e(2, 2), e(3, 2), map(2), map(11), map(20), map(29));
  VELDRUN_PRINT(console, "║ DOOM ][ : %c  ║ ║ E1M3 %c E2M3 %c E3M3 %c ║ ║ MAP03 %c MAP12 %c MAP21 %c MAP30 %c ║\n",
                content(1), e(1, 3), e(2, 3), e(3, 3), map(3), map(12), map(21), map(30));
  VELDRUN_PRINT(console, "║ Levels  : %c  ║ ║ E1M4 %c E2M4 %c E3M4 %c ║ ║ MAP04 %c MAP13 %c MAP22 %c MAP31 %c ║\n",
                content(2), e(1, 4), e(2, 4), e(3, 4), map(4), map(13), map(22), map(31));
  VELDRUN_PRINT(console, "║ Grafic  : %c  ║ ║ E1M5 %c E2M5 %c E3M5 %c ║ ║ MAP05 %c MAP14 %c MAP23 %c MAP32 %c ║\n",
                content(3), e(1, 5), e(2, 5), e(3, 5), map(5), map(14), map(23), map(32));
  // MAP numbers run down the columns, nine to each, so a row steps by 9: 6, 15, 24. The fourth
  // column ended with MAP32, so from here on blanks fill its place and one argument fewer is
  // passed.
  VELDRUN_PRINT(console, "║ Music   : %c  ║ ║ E1M6 %c E2M6 %c E3M6 %c ║ ║ MAP06 %c MAP15 %c MAP24 %c         ║\n",
                content(4), e(1, 6), e(2, 6), e(3, 6), map(6), map(15), map(24));
  VELDRUN_PRINT(console, "║ Sound   : %c  ║ ║ E1M7 %c E2M7 %c E3M7 %c ║ ║ MAP07 %c MAP16 %c MAP25 %c         ║\n",
                content(5), e(1, 7), e(2, 7), e(3, 7), map(7), map(16), map(25));
  VELDRUN_PRINT(console, "║ Demos   : %c  ╟─╢ E1M8 %c E2M8 %c E3M8 %c ║ ║ MAP08 %c MAP17 %c MAP26 %c         ║\n",
                content(6), e(1, 8), e(2, 8), e(3, 8), map(8), map(17), map(26));
  VELDRUN_PRINT(console, "╚══════════════╝ ║ E1M9 %c E2M9 %c E3M9 %c ╟─╢ MAP09 %c MAP18 %c MAP27 %c         ║\n",
                e(1, 9), e(2, 9), e(3, 9), map(9), map(18), map(27));
  VELDRUN_PRINT(console, "                 ╚══════════════════════╝ ╚═════════════════════════════════╝\n");
}

}  // namespace veldrun

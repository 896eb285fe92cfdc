// The hostile WADs and veldrun's expected reports.
#include "support/HostileWads.h"

#include "support/WadBuilder.h"

namespace veldrun::test {

// Builds a table of malformed and borderline WAD images, each with the command-line words to use
// and the output, error text and status expected. Simple images come from WadBuilder; where
// offsets or sizes must contradict the real bytes, a raw header and raw directory entries are
// joined by hand. The status is 1 in the cases that expect an error and 0 in the others. The file
// summary here has every mark off and takes its name line complete with bars, but without a line
// feed.
std::string emptyFileSummary(const std::string& nameLine) {
  return "╔══════════════╗\n" + nameLine + "\n" +
         "╚╤════════════╤╝ ╔══════════════════════╗ ╔═════════════════════════════════╗\n"
         "╔╧════════════╧╗ ║ E1M1 - E2M1 - E3M1 - ╟─╢ MAP01 - MAP10 - MAP19 - MAP28 - ║\n"
         "║ DOOM    : -  ╟─╢ E1M2 - E2M2 - E3M2 - ║ ║ MAP02 - MAP11 - MAP20 - MAP29 - ║\n"
         "║ DOOM ][ : -  ║ ║ E1M3 - E2M3 - E3M3 - ║ ║ MAP03 - MAP12 - MAP21 - MAP30 - ║\n"
         "║ Levels  : -  ║ ║ E1M4 - E2M4 - E3M4 - ║ ║ MAP04 - MAP13 - MAP22 - MAP31 - ║\n"
         "║ Grafic  : -  ║ ║ E1M5 - E2M5 - E3M5 - ║ ║ MAP05 - MAP14 - MAP23 - MAP32 - ║\n"
         "║ Music   : -  ║ ║ E1M6 - E2M6 - E3M6 - ║ ║ MAP06 - MAP15 - MAP24 -         ║\n"
         "║ Sound   : -  ║ ║ E1M7 - E2M7 - E3M7 - ║ ║ MAP07 - MAP16 - MAP25 -         ║\n"
         "║ Demos   : -  ╟─╢ E1M8 - E2M8 - E3M8 - ║ ║ MAP08 - MAP17 - MAP26 -         ║\n"
         "╚══════════════╝ ║ E1M9 - E2M9 - E3M9 - ╟─╢ MAP09 - MAP18 - MAP27 -         ║\n"
         "                 ╚══════════════════════╝ ╚═════════════════════════════════╝\n";
}

// The header takes 12 bytes, so rest begins at offset 12. Neither number is checked against rest,
// which lets a case claim entries or offsets that do not exist.
std::string rawWad(std::uint32_t lumpCount, std::uint32_t directoryOffset, const std::string& rest) {
  return "PWAD" + little32(lumpCount) + little32(directoryOffset) + rest;
}

// Makes a 16-byte entry: two numbers and a name of exactly 8 bytes. A shorter name is padded with
// NULs and a longer one cut; one of 8 bytes has no terminator.
std::string entryBytes(std::uint32_t filePos, std::uint32_t size, std::string name) {
  name.resize(8, '\0');
  return little32(filePos) + little32(size) + name;
}

std::vector<HostileCase> hostileCases() {
  std::vector<HostileCase> cases;
  const std::string fullHeader = rawWad(0, 12, "");
  // Covers every length short of the full 12 bytes, from an empty file to a header lacking its
  // last byte.
  for (std::size_t length = 0; length < 12; ++length)
    cases.push_back({"header of " + std::to_string(length) + " bytes",
                     fullHeader.substr(0, length),
                     {"-f"},
                     "",
                     headerReadError,
                     1});

  // The header is complete, so only the identification can be refused. This message has the file
  // name in lower case, while the errors about things below have it in upper case.
  cases.push_back({"identification in lower case",
                   "pwad" + little32(0) + little32(12),
                   {"-f"},
                   "",
                   "\nError: 'hostile.wad' is not a WAD",
                   1});
  cases.push_back({"identification IWA and a space",
                   "IWA " + little32(0) + little32(12),
                   {"-d"},
                   "",
                   "\nError: 'hostile.wad' is not a WAD",
                   1});
  // Other first letters than those of IWAD and PWAD are accepted.
  cases.push_back({"DWAD is a WAD", "DWAD" + little32(0) + little32(12), {"-d"}, "", "", 0});
  cases.push_back({"lumpCount 0 lists nothing", rawWad(0, 12, ""), {"-d"}, "", "", 0});
  // With no entries to read the offset must not matter, so the summary still appears. The name is
  // right-aligned in 12 columns, which puts one padding space before the 11 characters of
  // HOSTILE.WAD.
  cases.push_back({"lumpCount 0 with a wild offset",
                   rawWad(0, 0xFFFFFFF0, ""),
                   {"-f", "-y"},
                   emptyFileSummary("║  HOSTILE.WAD ║"),
                   "",
                   0});

  // The one real entry is expected in the output although the run fails, so listing has to go
  // along with reading. The count must be taken as unsigned: as a signed 32-bit number it would be
  // -1, and a loop up to it would end without an error.
  cases.push_back({"lumpCount 0xFFFFFFFF in a file of one entry",
                   WadBuilder().lump("ONLY").lumpCount(0xFFFFFFFF).build(),
                   {"-d", "-y"},
                   "    ONLY, 0x0000000c,        0\n",
                   readError,
                   1});
  // Without -d nothing is printed before the failure, not even the file summary that -f asks for.
  cases.push_back({"lumpCount 0xFFFFFFFF without listing",
                   WadBuilder().lump("ONLY").lumpCount(0xFFFFFFFF).build(),
                   {"-f", "-l", "-y"},
                   "",
                   readError,
                   1});
  // The file is 28 bytes long, a header and one entry, so offset 4096 lies well beyond it.
  cases.push_back(
      {"directoryOffset past the end", rawWad(1, 0x1000, entryBytes(12, 0, "LOST")), {"-d", "-y"}, "", readError, 1});
  // In 32-bit arithmetic the second entry's offset, 0xFFFFFFF0 + 16, would wrap to 0 and point
  // back into the file.
  cases.push_back({"directoryOffset at 0xFFFFFFF0",
                   rawWad(2, 0xFFFFFFF0, entryBytes(12, 0, "LOST")),
                   {"-d", "-y"},
                   "",
                   readError,
                   1});
  // The file has 27 bytes where the entry needs 28. The lost byte is only a padding NUL of the
  // name, yet the entry still counts as unreadable.
  cases.push_back({"directory ending one byte past the file",
                   rawWad(1, 12, entryBytes(12, 0, "CUT").substr(0, 15)),
                   {"-n", "-d"},
                   "",
                   readError,
                   1});

  // Entry 0 at offset 4 is lumpCount, directoryOffset and the 8 bytes after the header.
  cases.push_back({"directory inside the header at 4",
                   rawWad(1, 4, "NAMEHERE"),
                   {"-d", "-y"},
                   "NAMEHERE, 0x00000001,        4\n",
                   "",
                   0});
  // Entry 0 at offset 0: "PWAD" is its filePos, lumpCount its size, and its name begins
  // with the NUL bytes of directoryOffset.
  cases.push_back(
      {"directory at offset 0", rawWad(1, 0, "ABCD"), {"-d", "-y"}, "        , 0x44415750,        1\n", "", 0});

  // The bytes after an 8-byte name are the next entry's filePos, "ABCD".
  const std::string eightBytes = WadBuilder().entry("EIGHTCHR", 0x44434241, 0).entry("NEXTNAME", 0x44434241, 7).build();
  // Reading the first name up to a NUL instead of stopping at 8 bytes would print EIGHTCHRABCD.
  cases.push_back({"names of 8 bytes without NUL, listed",
                   eightBytes,
                   {"-d", "-y"},
                   "EIGHTCHR, 0x44434241,        0\nNEXTNAME, 0x44434241,        7\n",
                   "",
                   0});
  cases.push_back(
      {"names of 8 bytes without NUL, names only", eightBytes, {"-d", "-n", "-y"}, "EIGHTCHR\nNEXTNAME\n", "", 0});
  // The length 8 is given because a string made from the literal alone would end at the NUL. The
  // bytes after it, DEFG, must not be shown.
  cases.push_back({"a name cut by a NUL",
                   WadBuilder().entry(std::string("ABC\0DEFG", 8), 0, 0).build(),
                   {"-d", "-n", "-y"},
                   "ABC\n",
                   "",
                   0});

  // ESC, line feed, carriage return and DEL, then four bytes of the upper half.
  const std::string wildName("\x1b\n\r\x7f\x80\xfb\xc9\xff", 8);
  // The literal is split because a hex escape takes in every hex digit that follows, and A is one.
  const std::string shortName(
      "\x01\x82"
      "A",
      3);  // width counts code page 437 characters
  const std::string names = WadBuilder().entry(wildName, 16, 32).entry(shortName, 0, 0).build();
  // The four control bytes each show as '?', and 0xFF becomes a no-break space. The second name
  // has three characters but four UTF-8 bytes, so its five padding spaces show that characters are
  // counted.
  cases.push_back({"control and upper-half bytes as UTF-8",
                   names,
                   {"-d", "-y"},
                   "????Ç√╔\u00a0, 0x00000010,       32\n     ?éA, 0x00000000,        0\n",
                   "",
                   0});
  // The upper-half bytes come out unchanged here, while control bytes are still replaced by '?'.
  // The trailing "C" is what sets this case apart from the one before.
  cases.push_back({"control and upper-half bytes as code page 437",
                   names,
                   {"-d", "-y"},
                   "????\x80\xfb\xc9\xff, 0x00000010,       32\n     ?\x82"
                   "A, 0x00000000,        0\n",
                   "",
                   0,
                   "C"});
  // With -n the short name loses its padding as well as its offset and size.
  cases.push_back(
      {"control and upper-half names only, UTF-8", names, {"-d", "-n", "-y"}, "????Ç√╔\u00a0\n?éA\n", "", 0});
  cases.push_back({"control and upper-half names only, code page 437",
                   names,
                   {"-d", "-n", "-y"},
                   "????\x80\xfb\xc9\xff\n?\x82"
                   "A\n",
                   "",
                   0,
                   "C"});

  // The size is that of one whole record, so the offset of 1048576 alone makes the read fail.
  cases.push_back({"THINGS lump past the end",
                   WadBuilder().lump("MAP01").entry("THINGS", 0x00100000, 10).build(),
                   {"-l", "-y"},
                   "",
                   readError,
                   1});
  // Offset plus size wraps to 9 in 32 bits, so an end check computed that way would take the lump
  // to be inside the file.
  cases.push_back({"THINGS lump at 0xFFFFFFFF",
                   WadBuilder().lump("MAP01").entry("THINGS", 0xFFFFFFFF, 10).build(),
                   {"-l", "-y"},
                   "",
                   readError,
                   1});
  // The directory first, then one record and half of another up to the end of the file.
  const std::string oneAndAHalf = thingsLump({{1, 7}, {3004, 7}}).substr(0, 15);
  // Two directory entries of 16 bytes after the header put the lump at 12 + 32 = 44. Its 15 bytes
  // end the file at 59, far short of the size claimed.
  cases.push_back({"THINGS size 0xFFFFFFFF",
                   rawWad(2, 12, entryBytes(0, 0, "MAP01") + entryBytes(44, 0xFFFFFFFF, "THINGS") + oneAndAHalf),
                   {"-l", "-y"},
                   "",
                   readError,
                   1});
  // Size 20 promises two whole records, up to offset 64, but the file ends at 59. The first record
  // is a known thing, so the cut second one is what fails.
  cases.push_back({"THINGS ending inside a record",
                   rawWad(2, 12, entryBytes(0, 0, "MAP01") + entryBytes(44, 20, "THINGS") + oneAndAHalf),
                   {"-l", "-y"},
                   "",
                   readError,
                   1});
  // Records are read in order: the unknown thing in the first one is reported first.
  const std::string unknownThenCut = thingsLump({{4242, 1}, {3004, 7}}).substr(0, 15);
  // Reading all 20 bytes before looking at any record would give the read error instead. The thing
  // has a skill bit set, since one without any is not looked up.
  cases.push_back({"unknown thing before the cut record",
                   rawWad(2, 12, entryBytes(0, 0, "MAP01") + entryBytes(44, 20, "THINGS") + unknownThenCut),
                   {"-l", "-y"},
                   "",
                   "\nError: unknown thing 4242 in file HOSTILE.WAD",
                   1});
  // The record itself is valid, so the missing level marker is the only cause of the error.
  cases.push_back({"THINGS before any marker",
                   WadBuilder().lump("THINGS", thingsLump({{1, 7}})).build(),
                   {"-l", "-y"},
                   "",
                   "\nError: misplaced things lump in 'HOSTILE.WAD'",
                   1});
  // A marker alone makes no level summary: neither level has things, so both output and error stay
  // empty.
  cases.push_back({"a marker without THINGS, then another",
                   WadBuilder().lump("MAP01").lump("E1M1").build(),
                   {"-l", "-y"},
                   "",
                   "",
                   0});
  return cases;
}

}  // namespace veldrun::test

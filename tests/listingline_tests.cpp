// The hand-built directory listing line against the C library's "%8s, 0x%08lx, %8ld\n" and
// "%s\n", over the names, positions and sizes where the two could part.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/TestConsole.h"
#include "wad/DirectoryListing.h"

namespace veldrun {
namespace {

// Copies exactly nameBytes bytes into a zeroed entry, so a name may hold NULs in its middle and an
// eight-letter name has no terminator. The copy is unchecked: nameBytes must not exceed the name
// field.
DirectoryEntry entryOf(const char* name, std::size_t nameBytes, std::uint32_t filePos, std::uint32_t size) {
  DirectoryEntry entry{};
  entry.filePos = filePos;
  entry.size = size;
  std::memcpy(entry.name, name, nameBytes);
  return entry;
}

std::string printedBy(const DirectoryEntry& entry, bool namesOnly) {
  test::TestConsole console;
  printListingLine(console, entry, namesOnly);
  return console.output;
}

std::string printfLine(const std::string& name, std::uint32_t filePos, std::uint32_t size) {
  char line[64];
  // The size goes through int32_t before long, so 0xFFFFFFFF prints as -1 even where long has 64
  // bits. The longest line, 34 characters, fits the 64-byte buffer.
  std::snprintf(line, sizeof line, "%8s, 0x%08lx, %8ld\n", name.c_str(), static_cast<unsigned long>(filePos),
                static_cast<long>(static_cast<std::int32_t>(size)));
  return line;
}

TEST(ListingLineTest, MatchesTheCLibraryFormatting) {
  const struct {
    const char* name;
    std::size_t nameBytes;
    const char* shown;  // the name as the line shows it
  } names[] = {
      {"", 0, ""},           {"A", 1, "A"},           {"THINGS", 6, "THINGS"}, {"LINEDEFS", 8, "LINEDEFS"},
      {"ABC\0DEF", 7, "ABC"}, {"X\x01Y", 3, "X?Y"},   {"\x7F", 1, "?"},
  };
  const std::uint32_t positions[] = {0, 0xC, 0x1234, 0xABCDEF01, 0xFFFFFFFF};
  // These sizes sit around the eight-character column: 99999999 fills it and 100000000 overflows
  // it. Read as signed, 0xFFFFFF9C is -100 and 0xFFF0BDC0 is -1000000, which fills the column with
  // its sign.
  const std::uint32_t sizes[] = {0, 7, 5678, 9999999, 99999999, 100000000, 2147483647, 0xFFFFFFFF, 0xFFFFFF9C,
                                 0x80000000, 0xFFF0BDC0};
  for (const auto& name : names)
    for (const std::uint32_t position : positions)
      for (const std::uint32_t size : sizes) {
        const DirectoryEntry entry = entryOf(name.name, name.nameBytes, position, size);
        EXPECT_EQ(printedBy(entry, false), printfLine(name.shown, position, size)) << name.shown << " " << size;
        EXPECT_EQ(printedBy(entry, true), std::string(name.shown) + "\n");
      }
}

// Literal expectations beside the comparison above, so that a mistake shared by printfLine and the
// printer would still show. The -2147483648 case widens its column to eleven characters instead of
// being cut.
TEST(ListingLineTest, ShowsTheExampleEntries) {
  EXPECT_EQ(printedBy(entryOf("THINGS", 6, 0x1234, 5678), false), "  THINGS, 0x00001234,     5678\n");
  EXPECT_EQ(printedBy(entryOf("THINGS", 6, 0x1234, 5678), true), "THINGS\n");
  EXPECT_EQ(printedBy(entryOf("BIGLUMP", 7, 0, 0xFFFFFFFF), false), " BIGLUMP, 0x00000000,       -1\n");
  EXPECT_EQ(printedBy(entryOf("ABCDEFGH", 8, 0xFFFFFFFF, 0x80000000), false),
            "ABCDEFGH, 0xffffffff, -2147483648\n");
}

}  // namespace
}  // namespace veldrun

// Writes the zip fuzz target's seed corpus: archives from the test's zip builder, plain and
// Zip64, stored and deflated, with the lies the reader must catch.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ZipBuilder.h"

namespace {

using namespace veldrun::test;

// Builds eight archives in memory and saves them as zip0.pk3 to zip7.pk3 in the folder given on
// the command line. Plain cases come from builder chains, while entries filled in by hand state
// their own sizes, flags and methods. Numbers follow the order of the list, so an archive inserted
// in the middle renames those after it.
std::vector<std::string> builtArchives() {
  const std::string text = "map MAP01 { levelname = \"Seed\" }\n";
  std::string wad = "PWAD";
  for (int i = 0; i < 200; ++i) wad += "THINGS" + std::to_string(i);
  std::vector<std::string> archives;
  archives.push_back(ZipBuilder().build());
  archives.push_back(ZipBuilder().stored("UMAPINFO", text).deflated("maps/MAP01.wad", wad).build());
  archives.push_back(ZipBuilder().deflated("maps/MAP01.wad", wad).stored("sprites/TROOA1.lmp", "x").zip64End().build());
  // The comment ends in the signature of a zip end record, so a search backwards from the end of
  // the file meets it before the real one.
  archives.push_back(ZipBuilder().stored("a", "b").comment("a comment PK\x05\x06").build());
  ZipEntry big{"maps/MAP02.wad", rawDeflate(wad), 8, 0, crc32Of(wad), 0, wad.size(), std::nullopt, true};
  // The deflated length is known only once the data exists, so it replaces the 0 given above.
  big.compressedSize = big.data.size();
  archives.push_back(ZipBuilder().add(big).zip64End().build());
  // Inflates to 100000 bytes while the entry declares 100.
  ZipEntry bomb{"bomb.wad", rawDeflate(std::string(100000, '\0')), 8, 0, 0, 0, 100, std::nullopt, false};
  bomb.compressedSize = bomb.data.size();
  archives.push_back(ZipBuilder().add(bomb).stored("after", "x").build());
  ZipEntry encrypted{"secret", "xxxx", 0, 1, crc32Of("xxxx"), 4, 4, std::nullopt, false};
  ZipEntry bzip2{"bz", "BZh9", 12, 0, crc32Of("BZh9"), 4, 4, std::nullopt, false};
  archives.push_back(ZipBuilder().add(encrypted).add(bzip2).build());
  ZipBuilder many;
  for (int i = 0; i < 40; ++i) many.stored("maps/M" + std::to_string(i) + ".wad", "PWAD" + std::to_string(i));
  archives.push_back(many.build());
  return archives;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_zip_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  int count = 0;
  for (const std::string& archive : builtArchives())
    std::ofstream(folder / ("zip" + std::to_string(count++) + ".pk3"), std::ios::binary) << archive;
  std::printf("make_zip_seeds: %d archives\n", count);
  return 0;
}

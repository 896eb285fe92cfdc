// Writes the fuzzer's seed corpus: WADs from the test builder and the start of real WADs
// (the header, the first KiB and the first directory entries), each behind the switch
// and key bytes that the fuzz target reads first.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/WadBuilder.h"
#include "tools/SampleWad.h"

namespace {

using namespace veldrun::test;

// Switch bits of the fuzz target: 1 -d, 2 -n, 4 -f, 8 -l, 16 -y; the top three bits
// pick one of its file names.
constexpr unsigned char switchSets[] = {0x04, 0x08, 0x0C, 0x01, 0x03, 0x1C, 0x0C | 0x10, 0x20 | 0x0C, 0xC0 | 0x1C};
// Keys for up to three pauses: continue, an extended key, an escape, Q.
const std::string keySets[] = {std::string("\0x ", 3), std::string("  q", 3),
                               std::string("\x1b"
                                           "ab",
                                           3)};

std::vector<std::string> builtWads() {
  std::vector<std::string> wads;
  wads.push_back(sampleWad());
  wads.push_back(WadBuilder().build());
  wads.push_back(WadBuilder("IWAD").level("E1M1", {{1, 7}, {3004, 7}, {2001, 0x10}}).lump("D_E1M1", "mus").build());
  wads.push_back(WadBuilder()
                     .level("MAP01", {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {11, 1}, {11, 1}, {11, 1}, {11, 1}})
                     .lump("D_RUNNIN")
                     .lump("DSPISTOL")
                     .lump("DEMO1")
                     .lump("PLAYPAL")
                     .build());
  WadBuilder manyLevels;
  for (int map = 1; map <= 5; ++map) manyLevels.level("MAP0" + std::to_string(map), {{1, 7}, {9, 0x06}});
  wads.push_back(manyLevels.build());
  WadBuilder listing;
  for (int i = 0; i < 30; ++i) listing.lump("LUMP" + std::to_string(i), "x");
  wads.push_back(listing.build());
  wads.push_back(WadBuilder().lump("MAP01").entry("THINGS", 0x7FFFFFF0, 0xFFFFFFFF).build());
  wads.push_back(WadBuilder().lump("E1M1").lump("THINGS", std::string(25, '\x07')).build());
  wads.push_back(WadBuilder().lump("THINGS", thingsLump({{1, 7}})).build());
  wads.push_back(WadBuilder().lump("MAP01").lump("THINGS", thingsLump({{-1, 1}})).build());
  wads.push_back(WadBuilder().lumpCount(0xFFFFFFFF).lump("A").build());
  wads.push_back(WadBuilder().directoryOffset(0xFFFFFFF0).lump("A").build());
  wads.push_back(WadBuilder().directoryOffset(4).lump("A").build());
  wads.push_back(WadBuilder()
                     .lump(std::string("\x01\x7F\x80\xFB"
                                       "ABCD",
                                       8))
                     .lump("EIGHTCHR")
                     .build());
  // Maps of each format for the map analysis: Doom with its geometry and GL lumps, Hexen, UDMF.
  wads.push_back(WadBuilder()
                     .lump("MAP01")
                     .lump("THINGS", thingsLump({{1, 7}, {3001, 7 | 32}}))
                     .lump("LINEDEFS", linedefsLump({{0, 1, 0, 11}, {1, 2, 4, 242, 0, 1}}))
                     .lump("SIDEDEFS", sidedefsLump({0, 1}))
                     .lump("VERTEXES", vertexesLump({{0, 0}, {64, 0}, {64, 64}}))
                     .lump("SECTORS", sectorsLump({9, 4096 | 64}))
                     .lump("GL_MAP01")
                     .lump("GL_VERT")
                     .build());
  wads.push_back(WadBuilder()
                     .lump("MAP01")
                     .lump("THINGS", hexenThingsLump({{1, 7 | 256}, {3001, 1 | 8192}}))
                     .lump("LINEDEFS", hexenLinedefsLump({{0, 1, 0, 243}}))
                     .lump("VERTEXES", vertexesLump({{0, 0}, {8, 8}}))
                     .lump("SECTORS", sectorsLump({1024}))
                     .lump("BEHAVIOR", "ACS")
                     .build());
  wads.push_back(WadBuilder()
                     .lump("MAP01")
                     .lump("TEXTMAP",
                           "namespace = \"zdoom\";\nthing { type = 1; x = 0.5; y = 0; skill1 = true; single = true; }\n"
                           "vertex { x = 0; y = 0; }\nvertex { x = 1e2; y = -0x10; }\n"
                           "linedef { v1 = 0; v2 = 1; sidefront = 0; special = 243; }\nsidedef { sector = 0; }\n"
                           "sector { secret = true; } /* end */\n")
                     .lump("ZNODES")
                     .lump("ENDMAP")
                     .build());
  return wads;
}

// The first KiB of a real WAD followed by its first directory entries, with the header
// pointed at them: real names and real lump positions, some inside the seed, most not.
std::string startOfRealWad(const std::string& whole, std::size_t entriesKept) {
  constexpr std::size_t keptData = 4096;
  if (whole.size() < 12) return whole;
  const auto field = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(whole[at]) |
                                      static_cast<unsigned char>(whole[at + 1]) << 8 |
                                      static_cast<unsigned char>(whole[at + 2]) << 16 |
                                      static_cast<std::uint32_t>(static_cast<unsigned char>(whole[at + 3])) << 24);
  };
  const std::uint32_t lumpCount = field(4), directoryOffset = field(8);
  const std::size_t kept = std::min<std::size_t>(entriesKept, lumpCount);
  if (directoryOffset + kept * 16 > whole.size()) return whole.substr(0, keptData);
  std::string seed = whole.substr(0, keptData);
  seed.replace(4, 8, little32(static_cast<std::uint32_t>(kept)) + little32(keptData));
  return seed + whole.substr(directoryOffset, kept * 16);
}

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_seed_corpus FOLDER [REAL-WAD-FOLDER]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  std::vector<std::string> wads = builtWads();
  for (const char* real : {"freedoom1.wad", "freedoom2.wad", "freedm.wad"}) {
    if (argc != 3) break;
    const std::string whole = readWhole(std::filesystem::path(argv[2]) / real);
    if (whole.empty()) continue;
    wads.push_back(startOfRealWad(whole, 64));
    wads.push_back(startOfRealWad(whole, 400));
  }
  int written = 0;
  for (std::size_t w = 0; w < wads.size(); ++w)
    for (std::size_t s = 0; s < std::size(switchSets); ++s) {
      const std::string prefix =
          std::string(1, static_cast<char>(switchSets[s])) + keySets[(w + s) % std::size(keySets)];
      writeFile(folder / ("seed-" + std::to_string(w) + "-" + std::to_string(s)), prefix + wads[w]);
      ++written;
    }
  std::printf("%d seeds in %s\n", written, folder.string().c_str());
  return 0;
}

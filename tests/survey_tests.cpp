// Tests of the walk's seam: a second implementation of it receives the same facts that
// the text front end prints, level by level and file by file.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Driver.h"
#include "support/BoxReader.h"
#include "support/Fixtures.h"
#include "support/MemoryFiles.h"
#include "support/RealWads.h"
#include "support/RunProgram.h"
#include "survey/DirectoryWalk.h"

namespace veldrun {
namespace {

namespace fs = std::filesystem;

// Keeps the facts of every result as the boxes would show them, without printing.
class FactRecorder final : public SurveyReports {
 public:
  // The boxes have no place for single directory entries, so a listed entry is dropped and takes
  // no part in the comparison.
  void listedEntry(const WadFile&, const ListedEntry&) override {}

  // Adds one box for each call, in call order. expectSameFacts pairs boxes by index, so a level
  // reported out of turn fails the comparison even when its numbers are right.
  void countedLevel(const WadFile& wad, const CountedLevel& level) override {
    test::LevelBox box;
    box.fileName = wad.displayName.value_or("");
    box.levelName = level.levelName.value_or("");
    const ThingCounts& counts = level.statistics.counts;
    box.single = (counts.playModes & SinglePlayer) != 0;
    box.deathmatch = (counts.playModes & Deathmatch) != 0;
    box.cooperative = (counts.playModes & Cooperative) != 0;
    // Names stand in the order of the row index of counts. The loop below runs to countRowCount,
    // so a new row needs a name here, or the array is read past its end.
    const char* rowNames[] = {"Bosses", "Monster", "Weapons", "Ammo", "Bonus", "Keys", "Misc", "Total"};
    // The statistics are indexed column first and the box row first, so the indexes swap here. The
    // cast keeps 16 bits: a count of -1 would be kept as 65535.
    for (int row = 0; row < countRowCount; ++row)
      for (int column = 0; column < countColumnCount; ++column)
        box.rows[rowNames[row]][column] = static_cast<std::uint16_t>(counts.counts[column][row]);
    boxes.levels.push_back(box);
  }

  void finishedFile(const WadFile& wad) override {
    test::FileBox box;
    box.fileName = wad.displayName.value_or("");
    // Label n belongs to bit n of contentFlags: flags of 0x05 set "DOOM" and "Levels" and leave
    // the other five false. False entries are stored too, because the maps are compared with their
    // keys.
    const char* labels[] = {"DOOM", "DOOM ][", "Levels", "Grafic", "Music", "Sound", "Demos"};
    for (int bit = 0; bit < 7; ++bit) box.contents[labels[bit]] = ((wad.contentFlags >> bit) & 1) != 0;
    // Nine levels make an episode: index 0 is E1M1, 8 is E1M9 and 13 is E2M5.
    for (std::size_t i = 0; i < episodeLevelCount; ++i)
      box.grid["E" + std::to_string(i / 9 + 1) + "M" + std::to_string(i % 9 + 1)] = wad.episodeLevelSeen[i];
    // The MAP names go into the same grid as the episode names, padded to two digits: index 0
    // gives MAP01.
    for (std::size_t i = 0; i < mapLevelCount; ++i) {
      char name[8];
      std::snprintf(name, sizeof name, "MAP%02zu", i + 1);
      box.grid[name] = wad.mapLevelSeen[i];
    }
    boxes.files.push_back(box);
  }

  test::Boxes boxes;
};

// The sizes are asserted before the loops, so indexing the recorded boxes by the printed count
// stays in range. A failed assertion leaves this helper, not the test that called it.
void expectSameFacts(const test::Boxes& recorded, const test::Boxes& printed) {
  ASSERT_EQ(recorded.levels.size(), printed.levels.size());
  for (std::size_t i = 0; i < printed.levels.size(); ++i) {
    const test::LevelBox& r = recorded.levels[i];
    const test::LevelBox& p = printed.levels[i];
    EXPECT_EQ(r.fileName, p.fileName);
    EXPECT_EQ(r.levelName, p.levelName);
    EXPECT_EQ(std::tie(r.single, r.deathmatch, r.cooperative), std::tie(p.single, p.deathmatch, p.cooperative))
        << p.levelName;
    EXPECT_EQ(r.rows, p.rows) << p.levelName;
  }
  ASSERT_EQ(recorded.files.size(), printed.files.size());
  for (std::size_t i = 0; i < printed.files.size(); ++i) {
    EXPECT_EQ(recorded.files[i].fileName, printed.files[i].fileName);
    EXPECT_EQ(recorded.files[i].contents, printed.files[i].contents);
    EXPECT_EQ(recorded.files[i].grid, printed.files[i].grid);
  }
}

// Walks the file as `veldrun -f -l -y` does, with the recorder as the front end.
test::Boxes recordedFacts(const fs::path& file) {
  const FileSystem files = platformFileSystem();
  Options options;
  options.fileSummary = options.levelSummary = options.noPause = true;
  WadFile wad;
  LevelState level;
  FactRecorder recorder;
  // The walk takes folder and file name apart, and the folder brings its own closing slash.
  const std::string folder = file.parent_path().string() + "/";
  processFile(folder, file.filename().string(), options, wad, level, recorder, files.open);
  return recorder.boxes;
}

struct SeamCase {
  const char* wad;     // in the real WAD folder, or the project's samples
  const char* golden;  // veldrun -f -l -y of it
};

TEST(Seam, ASecondFrontEndReceivesTheFactsTheBoxesPrint) {
  const SeamCase cases[] = {{"freedoom2.wad", "real/freedoom2_f_l.txt"}, {"freedm.wad", "real/freedm_f_l.txt"}};
  for (const SeamCase& c : cases) VELDRUN_NEED_REAL_WAD(test::realWadFolder() / c.wad);
  for (const SeamCase& c : cases) {
    const test::Boxes printed = test::readBoxes(test::readFile(test::goldenFolder() / c.golden));
    // Two empty lists would compare equal, so a golden without levels has to fail here.
    ASSERT_FALSE(printed.levels.empty()) << c.golden;
    SCOPED_TRACE(c.wad);
    expectSameFacts(recordedFacts(test::realWadFolder() / c.wad), printed);
  }
}

TEST(Seam, TheSampleAndTheExampleGiveTheFactsTheirGoldensPrint) {
  // Declared first so that the folder outlives the walk that reads from it.
  test::TemporaryFolder folder;
  test::writeFile(folder / "MYLEVELS.WAD", test::myLevelsWad());
  expectSameFacts(recordedFacts(folder / "MYLEVELS.WAD"),
                  test::readBoxes(test::readFile(test::goldenFolder() / "mylevels_f_l.txt")));
  expectSameFacts(recordedFacts(fs::path(VELDRUN_SOURCE_FOLDER) / "samples" / "sample.wad"),
                  test::readBoxes(test::readFile(test::goldenFolder() / "sample_f_l.txt")));
}

}  // namespace
}  // namespace veldrun

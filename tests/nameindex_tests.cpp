// The lump-name index against the linear scans of the catalogues: for every name that can
// tell them apart, both must give the same answer, and the index the same first row.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "wad/LumpCatalogues.h"
#include "wad/NameIndex.h"

namespace veldrun {
namespace {

using LumpName = std::array<char, 8>;

LumpName lumpName(const std::string& text) {
  LumpName name{};
  std::memcpy(name.data(), text.data(), std::min(text.size(), name.size()));
  return name;
}

// Names around each row: the row itself, cut short, lengthened, with a character changed,
// filled to eight characters without a NUL, and names that only share a prefix.
std::vector<LumpName> probeNames(const std::vector<std::string>& rowNames) {
  std::vector<LumpName> probes;
  for (const char* other : {"", "T", "THINGS", "THINGS2", "LINEDEFS", "SIDEDEFS", "BLOCKMAP", "E1M10", "E4M1",
                            "MAP33", "MAP0", "D_", "DS", "DSPISTOL", "DP", "DEMO", "DEMO4", "S_STAR", "P_START"})
    probes.push_back(lumpName(other));
  for (const std::string& row : rowNames) {
    probes.push_back(lumpName(row));
    for (std::size_t cut = 1; cut < row.size(); ++cut) probes.push_back(lumpName(row.substr(0, cut)));
    probes.push_back(lumpName(row + "1"));
    probes.push_back(lumpName(row + "ZZZZZZZZ"));
    std::string changed = row;
    changed.back() = static_cast<char>(changed.back() + 1);
    probes.push_back(lumpName(changed));
    LumpName withGap = lumpName(row);
    if (row.size() > 2) withGap[1] = '\0';  // a NUL early, text after it
    probes.push_back(withGap);
  }
  return probes;
}

std::vector<std::string> rowNamesOf(NameCatalogue catalogue) {
  std::vector<std::string> names;
  for (const CatalogueRow& row : catalogue)
    if (row.name != nullptr) names.emplace_back(row.name);
  return names;
}

std::vector<std::string> rowNamesOf(const LevelNameList& list) {
  std::vector<std::string> names;
  for (const char* name : list.names)
    if (name != nullptr) names.emplace_back(name);
  return names;
}

TEST(NameIndexTest, AnswersLikeTheLinearScanOfEveryCatalogue) {
  std::vector<std::string> everyRow;
  for (NameCatalogue catalogue : {demoCatalogue, soundCatalogue, graphicsCatalogue, doomMusicCatalogue,
                                  doom2MusicCatalogue, wallPatchCatalogue})
    for (const std::string& row : rowNamesOf(catalogue)) everyRow.push_back(row);
  const std::vector<LumpName> probes = probeNames(everyRow);
  for (NameCatalogue catalogue : {demoCatalogue, soundCatalogue, graphicsCatalogue, doomMusicCatalogue,
                                  doom2MusicCatalogue, wallPatchCatalogue}) {
    const NameIndex index(catalogue);
    for (const LumpName& probe : probes)
      EXPECT_EQ(index.matches(probe.data()), matchesCatalogue(probe.data(), catalogue))
          << std::string(probe.data(), strnlen(probe.data(), 8)) << " in a catalogue starting "
          << catalogue.front().name;
  }
}

TEST(NameIndexTest, FindsTheSameLevelIndexAsTheLinearScan) {
  for (const LevelNameList* list : {&episodeLevelNames, &mapLevelNames}) {
    const NameIndex index(*list);
    for (const LumpName& probe : probeNames(rowNamesOf(*list)))
      EXPECT_EQ(index.find(probe.data()), findLevelIndex(probe.data(), *list))
          << std::string(probe.data(), strnlen(probe.data(), 8));
  }
  EXPECT_EQ(NameIndex(episodeLevelNames).find(lumpName("E1M10").data()), std::optional<std::size_t>(0));
  EXPECT_EQ(NameIndex(mapLevelNames).find(lumpName("MAP32").data()), std::optional<std::size_t>(31));
  EXPECT_EQ(NameIndex(mapLevelNames).find(lumpName("MAP33").data()), std::nullopt);
}

// Rows that decide on fewer than two characters, and rows that overlap, where the first
// matching row in list order must win whichever of them the index tests first.
TEST(NameIndexTest, KeepsListOrderWithShortAndOverlappingRows) {
  constexpr const char* names[] = {"MAP1", "M", "MAP", "AB", "A", nullptr};
  const LevelNameList overlapping{names, 4};
  const LevelNameList comparedOverOne{names, 1};
  for (const LevelNameList* list : {&overlapping, &comparedOverOne}) {
    const NameIndex index(*list);
    for (const char* probe : {"MAP1", "MAP12", "MAP", "MAP2", "M", "MX", "AB", "ABC", "A", "AC", "B", ""})
      EXPECT_EQ(index.find(lumpName(probe).data()), findLevelIndex(lumpName(probe).data(), *list))
          << probe << " over " << list->compareLength;
  }
  EXPECT_EQ(NameIndex(comparedOverOne).find(lumpName("MAP12").data()), std::optional<std::size_t>(0));
  EXPECT_EQ(NameIndex(overlapping).find(lumpName("MX").data()), std::nullopt);
  EXPECT_EQ(NameIndex(overlapping).find(lumpName("M").data()), std::optional<std::size_t>(1));

  // A row compared over one character comes before a longer row that matches too.
  constexpr CatalogueRow rows[] = {{"MX", 1}, {"MAP1", 4}, {nullptr, 0}};
  const NameIndex catalogueIndex{NameCatalogue{rows}};
  EXPECT_EQ(catalogueIndex.find(lumpName("MAP1").data()), std::optional<std::size_t>(0));
  EXPECT_EQ(catalogueIndex.find(lumpName("NAP1").data()), std::nullopt);
}

}  // namespace
}  // namespace veldrun

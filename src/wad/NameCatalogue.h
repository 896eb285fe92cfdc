// Lists of lump names and the prefix tests that the directory walk makes with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace veldrun {

struct CatalogueRow {
  const char* name;             // 2 to 8 characters; absent in the end row
  std::uint16_t compareLength;  // leading characters that decide a match
};

// Rows in the order they are tried, closed by an end row without a name.
using NameCatalogue = std::span<const CatalogueRow>;

// Level names in order; a name's position is the index of its level-seen flag.
struct LevelNameList {
  std::span<const char* const> names;
  std::size_t compareLength;  // 4 for ExMy, 5 for MAPxx
};

// True when the lump name begins with the first compareLength characters of a row's name.
// Never looks past eight bytes of the lump name, and stops at a NUL in either name.
bool matchesCatalogue(const char* lumpName, NameCatalogue catalogue);

// The index of the first level name that the lump name begins with.
std::optional<std::size_t> findLevelIndex(const char* lumpName, const LevelNameList& list);

// The prefix test of one name, over at most eight characters.
bool namesMatch(const char* lumpName, const char* name, std::size_t compareLength);

}  // namespace veldrun

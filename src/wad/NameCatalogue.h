// Lists of lump names and the prefix tests that the directory walk makes with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace veldrun {

struct CatalogueRow {
  const char* name;             // 2 to 8 characters
  std::uint16_t compareLength;  // leading characters that decide a match

  // A row that matches on its whole name.
  constexpr CatalogueRow(const char* wholeName)  // NOLINT(google-explicit-constructor): rows are written as names
      : name(wholeName), compareLength(static_cast<std::uint16_t>(std::string_view(wholeName).size())) {}

  // A row that matches every name beginning with its first `length` characters.
  static constexpr CatalogueRow prefix(const char* name, std::uint16_t length) { return {name, length}; }
  // A row that stands for every name beginning with it.
  static constexpr CatalogueRow prefix(const char* name) { return CatalogueRow(name); }

 private:
  constexpr CatalogueRow(const char* rowName, std::uint16_t length) : name(rowName), compareLength(length) {}
};

// Rows in the order they are tried.
using NameCatalogue = std::span<const CatalogueRow>;

// Level names in order; a name's position is the index of its level-seen flag.
struct LevelNameList {
  std::span<const char* const> names;
  std::size_t compareLength;  // 4 for ExMy, 5 for MAPxx: each name whole
};

// True when the lump name begins with the first compareLength characters of a row's name.
// Never looks past eight bytes of the lump name, and stops at a NUL in either name.
bool matchesCatalogue(const char* lumpName, NameCatalogue catalogue);

// The index of the first level name that the lump name begins with.
std::optional<std::size_t> findLevelIndex(const char* lumpName, const LevelNameList& list);

// The prefix test of one name, over at most eight characters.
bool namesMatch(const char* lumpName, const char* name, std::size_t compareLength);

}  // namespace veldrun

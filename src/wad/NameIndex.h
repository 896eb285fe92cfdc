// A lookup structure over a lump-name list that gives the same answers as its linear scan
// but tests only the rows that share the lump name's first two characters.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "wad/NameCatalogue.h"

namespace veldrun {

class NameIndex {
 public:
  explicit NameIndex(NameCatalogue catalogue);
  explicit NameIndex(const LevelNameList& list);

  // The position of the first row that the lump name begins with, as the linear scan finds it.
  // Most names share their first two characters with no row, and are answered here.
  std::optional<std::size_t> find(const char* lumpName) const {
    if (shortRows_.empty() && !leadingPairs_[leadingPairOf(lumpName)]) return std::nullopt;
    return findAmongRows(lumpName);
  }
  bool matches(const char* lumpName) const { return find(lumpName).has_value(); }

  // The leading pairs of the rows, and whether some row decides on fewer characters, so that
  // several indexes can be merged into one first test.
  const std::bitset<65536>& leadingPairs() const { return leadingPairs_; }
  bool hasShortRows() const { return !shortRows_.empty(); }
  static std::uint16_t leadingPairOf(const char* name) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(name[0]) << 8 | static_cast<unsigned char>(name[1]));
  }

 private:
  std::optional<std::size_t> findAmongRows(const char* lumpName) const;

  struct Row {
    std::uint16_t leadingPair;  // the row's first two characters, the first in the high byte
    const char* name;
    std::size_t compareLength;
    std::size_t position;  // the row's place in its list
  };

  void add(const char* name, std::size_t compareLength, std::size_t position);
  void sortRows();

  std::bitset<65536> leadingPairs_;  // the pairs that at least one row begins with
  std::vector<Row> rows_;            // sorted by leading pair, then position
  std::vector<Row> shortRows_;       // rows that decide on fewer than two characters: always tested
};

}  // namespace veldrun

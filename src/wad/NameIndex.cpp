// Lump-name lookups by the first two characters. Every row of a catalogue decides on at
// least two characters, so a lump name can only match the rows that begin with its own
// first two; the rest are never tested.
#include "wad/NameIndex.h"

#include <algorithm>

namespace veldrun {

NameIndex::NameIndex(NameCatalogue catalogue) {
  for (std::size_t i = 0; i < catalogue.size(); ++i) add(catalogue[i].name, catalogue[i].compareLength, i);
  sortRows();
}

NameIndex::NameIndex(const LevelNameList& list) {
  for (std::size_t i = 0; i < list.names.size(); ++i) add(list.names[i], list.compareLength, i);
  sortRows();
}

void NameIndex::add(const char* name, std::size_t compareLength, std::size_t position) {
  // A row shorter than two characters, or one compared over fewer, can match names that
  // differ from it in the second character.
  if (compareLength < 2 || name[0] == '\0' || name[1] == '\0') {
    shortRows_.push_back({0, name, compareLength, position});
    return;
  }
  const std::uint16_t pair = leadingPairOf(name);
  leadingPairs_.set(pair);
  rows_.push_back({pair, name, compareLength, position});
}

void NameIndex::sortRows() {
  std::stable_sort(rows_.begin(), rows_.end(),
                   [](const Row& a, const Row& b) { return a.leadingPair < b.leadingPair; });
}

std::optional<std::size_t> NameIndex::findAmongRows(const char* lumpName) const {
  std::optional<std::size_t> first;
  for (const Row& row : shortRows_)
    if (namesMatch(lumpName, row.name, row.compareLength)) {
      first = row.position;
      break;
    }
  const std::uint16_t pair = leadingPairOf(lumpName);
  if (!leadingPairs_[pair]) return first;
  auto row = std::lower_bound(rows_.begin(), rows_.end(), pair,
                              [](const Row& r, std::uint16_t key) { return r.leadingPair < key; });
  for (; row != rows_.end() && row->leadingPair == pair; ++row) {
    if (first && row->position > *first) break;
    if (namesMatch(lumpName, row->name, row->compareLength)) return row->position;
  }
  return first;
}

}  // namespace veldrun

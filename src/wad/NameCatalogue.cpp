// Prefix tests of lump names.
#include "wad/NameCatalogue.h"

#include "wad/WadFormat.h"

namespace veldrun {

// Compares names byte by byte and case-sensitively; the list searches stop at the first row that
// matches, so with overlapping level names the earlier index wins.
bool namesMatch(const char* lumpName, const char* name, std::size_t compareLength) {
  for (std::size_t i = 0; i < compareLength && i < lumpNameSize; ++i) {
    if (lumpName[i] != name[i]) return false;
    // Both names end here, so they match even when compareLength is longer, and bytes after the
    // NUL are ignored.
    if (lumpName[i] == '\0') return true;
  }
  return true;
}

bool matchesCatalogue(const char* lumpName, NameCatalogue catalogue) {
  for (const CatalogueRow& row : catalogue)
    if (namesMatch(lumpName, row.name, row.compareLength)) return true;
  return false;
}

std::optional<std::size_t> findLevelIndex(const char* lumpName, const LevelNameList& list) {
  for (std::size_t i = 0; i < list.names.size(); ++i)
    if (namesMatch(lumpName, list.names[i], list.compareLength)) return i;
  return std::nullopt;
}

}  // namespace veldrun

// Reading the directory's entries one after another.
#include "wad/DirectoryEntries.h"

#include <algorithm>

namespace veldrun {

// Keeps one entry loaded ahead in current_, which each step overwrites, so a reference from an
// iterator shows the new entry after an advance; a failed read leaves the index at the failing
// entry for cutAt().
DirectoryEntries::DirectoryEntries(WadFile& wad, std::uint64_t first, std::uint64_t end)
    : wad_(wad), end_(std::min<std::uint64_t>(end, wad.lumpCount)) {
  current_.index = first;
  read();
}

void DirectoryEntries::advance() {
  ++current_.index;
  read();
}

void DirectoryEntries::read() {
  if (current_.index >= end_) {
    done_ = true;
    return;
  }
  if (!readDirectoryEntry(wad_, current_.index, current_.entry)) done_ = cutShort_ = true;
}

}  // namespace veldrun

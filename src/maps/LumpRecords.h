// Reading a map lump's fixed-size records in order through the buffered WAD reader.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "maps/MapDetector.h"
#include "platform/Platform.h"
#include "wad/WadReader.h"

namespace veldrun::maps {

// Lends a file to a WadReader, which wants to own one.
class BorrowedFile final : public platform::ReadableFile {
 public:
  explicit BorrowedFile(platform::ReadableFile& file) : file_(file) {}
  std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override {
    return file_.readUpTo(position, buffer, size);
  }

 private:
  platform::ReadableFile& file_;
};

enum class LumpRead { Complete, CutShort, OutOfRange };

class LumpRecords {
 public:
  explicit LumpRecords(platform::ReadableFile& file) : reader_(std::make_unique<BorrowedFile>(file)) {}

  // Calls visit with each whole record of the lump; a cut-short tail is not visited.
  // OutOfRange when the file ends before the lump does (the records before it were visited).
  template <std::size_t Size, typename Visit>
  LumpRead forEach(const MapLump& lump, Visit&& visit) {
    const std::uint64_t count = lump.entry.size / Size;
    for (std::uint64_t i = 0; i < count; ++i) {
      unsigned char bytes[Size];
      if (!reader_.readExact(std::uint64_t{lump.entry.filePos} + i * Size, bytes, Size)) return LumpRead::OutOfRange;
      visit(bytes);
    }
    if (lump.entry.size % Size == 0) return LumpRead::Complete;
    // The tail must still be in the file, or the lump runs past its end.
    unsigned char tail[Size];
    if (!reader_.readExact(std::uint64_t{lump.entry.filePos} + count * Size, tail, lump.entry.size % Size))
      return LumpRead::OutOfRange;
    return LumpRead::CutShort;
  }

 private:
  WadReader reader_;
};

// Whether the lump's last byte is in the file: a TEXTMAP is streamed, so its end is checked first.
inline bool lumpEndsInFile(platform::ReadableFile& file, const MapLump& lump) {
  if (lump.entry.size == 0) return true;
  unsigned char last;
  return file.readUpTo(std::uint64_t{lump.entry.filePos} + lump.entry.size - 1, &last, 1) == 1;
}

// "THINGS: the last record is cut short (6 of 10 bytes) and dropped"
std::string cutShortWarning(const MapLump& lump, std::size_t recordSize);

}  // namespace veldrun::maps

// Reading a map lump's fixed-size records in order, a chunk of the lump at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "maps/MapDetector.h"
#include "platform/Platform.h"

namespace veldrun::maps {

// Lends a file to a WadReader, which wants to own one.
class BorrowedFile final : public platform::ReadableFile {
 public:
  explicit BorrowedFile(platform::ReadableFile& file) : file_(file) {}
  std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override {
    return file_.readUpTo(position, buffer, size);
  }
  std::optional<std::uint64_t> knownSize() const override { return file_.knownSize(); }
  std::string readFailure() const override { return file_.readFailure(); }

 private:
  platform::ReadableFile& file_;
};

enum class LumpRead { Complete, CutShort, OutOfRange };

// Reads a lump's records in chunks of the lump's own bytes, straight from the file: a small
// lump costs one read of its size, a large one a read per chunk, and no byte of another lump.
class LumpRecords {
 public:
  explicit LumpRecords(platform::ReadableFile& file) : file_(file) {}
  LumpRecords(const LumpRecords&) = delete;
  LumpRecords& operator=(const LumpRecords&) = delete;

  // Calls visit with each whole record of the lump; a cut-short tail is not visited.
  // OutOfRange when the file ends before the lump does (the records before it were visited).
  template <std::size_t Size, typename Visit>
  LumpRead forEach(const MapLump& lump, Visit&& visit) {
    static_assert(Size <= chunkSize);
    constexpr std::size_t chunkRecords = chunkSize / Size;
    const std::uint64_t count = lump.entry.size / Size;
    std::uint64_t position = lump.entry.filePos;
    makeRoom(static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize, lump.entry.size)));
    for (std::uint64_t done = 0; done < count;) {
      const auto records = static_cast<std::size_t>(std::min<std::uint64_t>(chunkRecords, count - done));
      const std::size_t wanted = records * Size;
      const std::size_t read = file_.readUpTo(position, chunk_.get(), wanted);
      const std::size_t whole = read / Size * Size;  // a record the file cuts short is not visited
      for (std::size_t at = 0; at < whole; at += Size) {
        unsigned char bytes[Size];
        std::memcpy(bytes, chunk_.get() + at, Size);
        visit(bytes);
      }
      if (read != wanted) return LumpRead::OutOfRange;
      done += records;
      position += wanted;
    }
    const std::size_t tail = lump.entry.size % Size;
    if (tail == 0) return LumpRead::Complete;
    // The tail must still be in the file, or the lump runs past its end.
    if (file_.readUpTo(position, chunk_.get(), tail) != tail) return LumpRead::OutOfRange;
    return LumpRead::CutShort;
  }

 private:
  static constexpr std::size_t chunkSize = std::size_t{32} * 1024;
  // A chunk as large as the largest lump read so far, up to chunkSize: most maps of a
  // small WAD need far less.
  void makeRoom(std::size_t bytes) {
    if (bytes <= capacity_) return;
    chunk_ = std::make_unique_for_overwrite<unsigned char[]>(bytes);
    capacity_ = bytes;
  }
  platform::ReadableFile& file_;
  std::unique_ptr<unsigned char[]> chunk_;  // not cleared: only the bytes a read fills are touched
  std::size_t capacity_ = 0;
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

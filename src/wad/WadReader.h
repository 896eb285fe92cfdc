// Exact reads from an open WAD through buffers that know their file position, so that
// walking a directory entry by entry costs no system call per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "platform/Platform.h"

namespace veldrun {

class WadReader {
 public:
  explicit WadReader(std::unique_ptr<platform::ReadableFile> file);
  WadReader(const WadReader&) = delete;
  WadReader& operator=(const WadReader&) = delete;

  // Reads exactly size bytes at an absolute position; false when the file holds fewer.
  // Bytes already buffered are copied here, without a call, as most directory entries are.
  bool readExact(std::uint64_t position, void* out, std::size_t size) {
    for (std::size_t i = 0; i < windowCount; ++i) {
      const Window& window = windows_[i];
      if (position >= window.start && position - window.start <= window.length &&
          size <= window.length - (position - window.start)) {
        if (size != 0) std::memcpy(out, window.bytes.get() + (position - window.start), size);  // may be unfilled yet
        lastUsed_ = i;
        return true;
      }
    }
    return refillAndRead(position, out, size);
  }

  // A file no larger than this is read whole by the first read, one call, and every later
  // read of it, the maps' too, is served from memory. Above it, glibc's heap hands a buffer
  // back to the system when it is freed and faults its pages in again for the next file:
  // 1,000 WADs of 200 KiB, read whole, spent three brk calls a file and more system time
  // than the reads saved.
  static constexpr std::uint64_t wholeFileBound = std::uint64_t{128} * 1024;

  // The file's bytes, once the first read has brought them all in; nothing for a larger file,
  // one of unknown size, or one that gave fewer bytes than its size.
  std::optional<std::span<const unsigned char>> wholeFile() const;

 private:
  // Two windows: the directory keeps its own while a THINGS lump elsewhere in the file is
  // read through the other, so each level does not read the directory's block again.
  static constexpr std::size_t windowCount = 2;
  struct Window {
    std::unique_ptr<unsigned char[]> bytes;
    std::uint64_t start = 0;
    std::size_t length = 0;
  };

  bool refillAndRead(std::uint64_t position, void* out, std::size_t size);

  std::unique_ptr<platform::ReadableFile> file_;
  std::optional<std::uint64_t> size_;
  std::size_t capacity_;  // of each window, allocated at its first fill
  Window windows_[windowCount];
  std::size_t lastUsed_ = 0;
};

}  // namespace veldrun

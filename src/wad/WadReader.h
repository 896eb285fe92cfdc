// Exact reads from an open WAD through buffers that know their file position, so that
// walking a directory entry by entry costs no system call per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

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
  std::size_t capacity_;  // of each window, allocated at its first fill
  Window windows_[windowCount];
  std::size_t lastUsed_ = 0;
};

}  // namespace veldrun

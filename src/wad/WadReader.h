// Exact reads from an open WAD through a buffer that knows its file position, so that
// walking a directory entry by entry costs no system call per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/Platform.h"

namespace veldrun {

class WadReader {
 public:
  explicit WadReader(std::unique_ptr<platform::ReadableFile> file);
  WadReader(const WadReader&) = delete;
  WadReader& operator=(const WadReader&) = delete;

  // Reads exactly size bytes at an absolute position; false when the file holds fewer.
  // Bytes already in the buffer are copied here, without a call, as most directory entries are.
  bool readExact(std::uint64_t position, void* out, std::size_t size) {
    if (position >= bufferStart_ && position - bufferStart_ <= bufferLength_ &&
        size <= bufferLength_ - (position - bufferStart_)) {
      std::memcpy(out, buffer_.data() + (position - bufferStart_), size);
      return true;
    }
    return refillAndRead(position, out, size);
  }

 private:
  bool refillAndRead(std::uint64_t position, void* out, std::size_t size);

  std::unique_ptr<platform::ReadableFile> file_;
  std::vector<unsigned char> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
};

}  // namespace veldrun

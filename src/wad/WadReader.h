// Exact reads from an open WAD through a buffer that knows its file position, so that
// walking a directory entry by entry costs no system call per entry.
#pragma once

#include <cstddef>
#include <cstdint>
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
  bool readExact(std::uint64_t position, void* out, std::size_t size);

 private:
  std::unique_ptr<platform::ReadableFile> file_;
  std::vector<unsigned char> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferLength_ = 0;
};

}  // namespace veldrun

// The read buffer of an open WAD.
#include "wad/WadReader.h"

#include <cstring>

namespace veldrun {

namespace {
constexpr std::size_t bufferCapacity = 64 * 1024;
}

WadReader::WadReader(std::unique_ptr<platform::ReadableFile> file)
    : file_(std::move(file)), buffer_(bufferCapacity) {}

bool WadReader::refillAndRead(std::uint64_t position, void* out, std::size_t size) {
  if (size > bufferCapacity) return file_->readUpTo(position, out, size) == size;
  bufferStart_ = position;
  bufferLength_ = file_->readUpTo(position, buffer_.data(), bufferCapacity);
  if (bufferLength_ < size) return false;
  std::memcpy(out, buffer_.data(), size);
  return true;
}

}  // namespace veldrun

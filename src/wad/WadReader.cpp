// The read buffers of an open WAD.
#include "wad/WadReader.h"

namespace veldrun {

namespace {
constexpr std::size_t windowCapacity = std::size_t{64} * 1024;
}

WadReader::WadReader(std::unique_ptr<platform::ReadableFile> file) : file_(std::move(file)) {
  // Not zeroed: a small file costs the memory of its own bytes, not of the whole windows.
  for (Window& window : windows_) window.bytes.reset(new unsigned char[windowCapacity]);
}

bool WadReader::refillAndRead(std::uint64_t position, void* out, std::size_t size) {
  if (size > windowCapacity) return file_->readUpTo(position, out, size) == size;
  // The window not used last is refilled, so the one being streamed stays.
  lastUsed_ = (lastUsed_ + 1) % windowCount;
  Window& window = windows_[lastUsed_];
  window.start = position;
  window.length = file_->readUpTo(position, window.bytes.get(), windowCapacity);
  if (window.length < size) return false;
  std::memcpy(out, window.bytes.get(), size);
  return true;
}

}  // namespace veldrun

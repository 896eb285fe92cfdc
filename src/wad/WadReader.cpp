// The read buffers of an open WAD.
#include "wad/WadReader.h"

#include <algorithm>

namespace veldrun {

namespace {
constexpr std::size_t windowCapacity = std::size_t{64} * 1024;
}

WadReader::WadReader(std::unique_ptr<platform::ReadableFile> file)
    : file_(std::move(file)),
      size_(file_->knownSize()),
      // As large as the file, where its size is known and small: read whole into the first
      // window, it never needs the second.
      capacity_(static_cast<std::size_t>(size_ && *size_ <= wholeFileBound ? *size_ : windowCapacity)) {}

std::optional<std::span<const unsigned char>> WadReader::wholeFile() const {
  if (!size_ || *size_ > wholeFileBound) return std::nullopt;
  for (const Window& window : windows_)
    if (window.bytes && window.start == 0 && window.length == *size_)
      return std::span<const unsigned char>(window.bytes.get(), window.length);
  return std::nullopt;
}

bool WadReader::refillAndRead(std::uint64_t position, void* out, std::size_t size) {
  if (wholeFile()) return false;  // the request reaches past the end of the file held whole
  if (size > capacity_) return file_->readUpTo(position, out, size) == size;
  // The window not used last is refilled, so the one being streamed stays.
  lastUsed_ = (lastUsed_ + 1) % windowCount;
  Window& window = windows_[lastUsed_];
  // Not zeroed: only what a read fills is touched.
  if (!window.bytes) window.bytes = std::make_unique_for_overwrite<unsigned char[]>(capacity_);
  window.start = position;
  window.length = file_->readUpTo(position, window.bytes.get(), capacity_);
  if (window.length < size) return false;
  std::memcpy(out, window.bytes.get(), size);
  return true;
}

}  // namespace veldrun

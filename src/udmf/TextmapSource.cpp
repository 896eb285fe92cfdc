// The TEXTMAP's bounded read buffer.
#include "udmf/TextmapSource.h"

#include <algorithm>
#include <limits>

namespace veldrun::udmf {

TextmapSource::TextmapSource(platform::ReadableFile& file, std::uint64_t offset, std::uint64_t size,
                             std::size_t bufferSize)
    : file_(file),
      offset_(offset),
      size_(size),
      // A small lump needs no more than its own size.
      bufferSize_(static_cast<std::size_t>(std::clamp<std::uint64_t>(size, 1, std::max<std::size_t>(bufferSize, 1)))),
      buffer_(std::make_unique_for_overwrite<char[]>(bufferSize_ + 1)) {
  next = limit = buffer_.get();
  buffer_[0] = '\0';
}

bool TextmapSource::refill() {
  if (failed_ || consumed_ == size_) return false;
  // A lump that would reach past the last byte position cannot be read to its end.
  if (offset_ > std::numeric_limits<std::uint64_t>::max() - consumed_) {
    failed_ = true;
    return false;
  }
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(bufferSize_, size_ - consumed_));
  const std::size_t got = file_.readUpTo(offset_ + consumed_, buffer_.get(), wanted);
  const std::size_t kept = std::min(got, wanted);
  consumed_ += kept;
  if (kept < wanted) failed_ = true;
  next = buffer_.get();
  limit = next + kept;
  buffer_[kept] = '\0';
  return kept > 0;
}

}  // namespace veldrun::udmf

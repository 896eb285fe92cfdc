// One stretch of a file held in memory.
#include "maps/HeldSpan.h"

#include <algorithm>
#include <cstring>

namespace veldrun::maps {

void HeldSpan::hold(std::uint64_t first, std::uint64_t end) {
  if (end <= first || end - first > largestSpan) return;  // reads outside what is held go to the file
  if (first >= first_ && end - first_ <= held_) return;
  // Ahead no further than the file's end, where it is known.
  std::size_t ahead = largestSpan;
  if (const auto size = file_.knownSize())
    ahead = static_cast<std::size_t>(std::clamp<std::uint64_t>(*size - std::min(*size, first), end - first, ahead));
  if (ahead > capacity_) {
    bytes_ = std::make_unique_for_overwrite<unsigned char[]>(ahead);
    capacity_ = ahead;
  }
  const std::size_t read = file_.readUpTo(first, bytes_.get(), ahead);
  first_ = first;
  // A short read holds nothing: the reads that reach past the file's end go to the file,
  // which tells exactly where it ends.
  held_ = read >= end - first ? read : 0;
}

std::size_t HeldSpan::readUpTo(std::uint64_t position, void* buffer, std::size_t size) {
  if (position >= first_ && position - first_ <= held_ && size <= held_ - (position - first_)) {
    if (size != 0) std::memcpy(buffer, bytes_.get() + (position - first_), size);
    return size;
  }
  return file_.readUpTo(position, buffer, size);
}

}  // namespace veldrun::maps

// One stretch of a file held in memory.
#include "maps/HeldSpan.h"

#include <cstring>

namespace veldrun::maps {

void HeldSpan::hold(std::uint64_t first, std::uint64_t end) {
  bytes_.clear();
  if (end <= first || end - first > largestSpan) return;
  bytes_.resize(static_cast<std::size_t>(end - first));
  // A short read holds nothing: the reads that reach past the file's end go to the file,
  // which tells exactly where it ends.
  if (file_.readUpTo(first, bytes_.data(), bytes_.size()) != bytes_.size()) bytes_.clear();
  first_ = first;
}

std::size_t HeldSpan::readUpTo(std::uint64_t position, void* buffer, std::size_t size) {
  if (position >= first_ && position - first_ <= bytes_.size() && size <= bytes_.size() - (position - first_)) {
    if (size != 0) std::memcpy(buffer, bytes_.data() + (position - first_), size);
    return size;
  }
  return file_.readUpTo(position, buffer, size);
}

}  // namespace veldrun::maps

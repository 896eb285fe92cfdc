// A readable file over bytes that another owner holds in memory: a small WAD read whole,
// lent to the readers of its maps.
#pragma once

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/Platform.h"

namespace veldrun::platform {

class MemoryView final : public ReadableFile {
 public:
  explicit MemoryView(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override {
    if (position >= bytes_.size()) return 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - position));
    if (count != 0) std::memcpy(buffer, bytes_.data() + position, count);
    return count;
  }
  std::optional<std::uint64_t> knownSize() const override { return bytes_.size(); }

 private:
  std::span<const unsigned char> bytes_;
};

}  // namespace veldrun::platform

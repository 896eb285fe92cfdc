// A readable file over bytes held in memory: a member inflated from an archive, a test fixture.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Platform.h"

namespace veldrun::platform {

class MemoryFile final : public ReadableFile {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}

  std::size_t readUpTo(std::uint64_t position, void* buffer, std::size_t size) override {
    if (position >= bytes_.size()) return 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - position));
    std::memcpy(buffer, bytes_.data() + position, count);
    return count;
  }
  std::uint64_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }
  std::optional<std::uint64_t> knownSize() const override { return bytes_.size(); }

 private:
  std::string bytes_;
};

}  // namespace veldrun::platform

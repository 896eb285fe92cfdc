// The zip format's fixed records, little-endian fields, and a sequential reader over a
// range of the file through one fixed buffer (internal to the archive library).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/LittleEndian.h"
#include "common/MessageText.h"
#include "platform/Platform.h"

namespace veldrun::archive::detail {

inline constexpr std::uint32_t localHeaderSignature = 0x04034b50;
inline constexpr std::uint32_t centralEntrySignature = 0x02014b50;
inline constexpr std::uint32_t endOfCentralDirectorySignature = 0x06054b50;
inline constexpr std::uint32_t zip64EndSignature = 0x06064b50;
inline constexpr std::uint32_t zip64LocatorSignature = 0x07064b50;

inline constexpr std::size_t localHeaderSize = 30;
inline constexpr std::size_t centralEntrySize = 46;
inline constexpr std::size_t endOfCentralDirectorySize = 22;
inline constexpr std::size_t zip64LocatorSize = 20;
inline constexpr std::size_t zip64EndSize = 56;
inline constexpr std::size_t maximumCommentSize = 65535;
inline constexpr std::uint16_t zip64ExtraId = 0x0001;

// The size of every buffer the archive reads through.
inline constexpr std::size_t bufferSize = std::size_t{64} * 1024;

// A member's name for a one-line message, by the rule of every message: quoted, controls as '?'.
inline std::string printableName(std::string_view name) { return quotedName(name); }

// Reads exactly size bytes at position; false when the file gives fewer.
inline bool readExactly(platform::ReadableFile& file, std::uint64_t position, void* buffer, std::size_t size) {
  return file.readUpTo(position, buffer, size) == size;
}

// Reads a range [start, end) front to back, refilling one fixed buffer, so that many small
// records cost few reads of the file.
class RangeReader {
 public:
  // The buffer is no larger than the range: a small archive's records cost no 64 KiB to clear.
  RangeReader(platform::ReadableFile& file, std::uint64_t start, std::uint64_t end)
      : file_(file),
        position_(start),
        end_(end),
        buffer_(static_cast<std::size_t>(end - start < bufferSize ? end - start : bufferSize)) {}
  RangeReader(const RangeReader&) = delete;
  RangeReader& operator=(const RangeReader&) = delete;

  std::uint64_t position() const { return position_ - (filled_ - used_); }
  std::uint64_t remaining() const { return end_ - position(); }

  // Passes over the next size bytes; false when the range ends first.
  bool skip(std::uint64_t size) {
    if (size > remaining()) return false;
    if (size <= filled_ - used_) {
      used_ += static_cast<std::size_t>(size);
    } else {
      position_ = position() + size;
      filled_ = used_ = 0;
    }
    return true;
  }

  // Copies the next size bytes; false when the range or the file ends first.
  bool take(void* destination, std::size_t size) {
    auto* out = static_cast<unsigned char*>(destination);
    if (size > remaining()) return false;
    while (size > 0) {
      if (used_ == filled_ && !refill()) return false;
      const std::size_t count = size < filled_ - used_ ? size : filled_ - used_;
      std::memcpy(out, buffer_.data() + used_, count);
      used_ += count;
      out += count;
      size -= count;
    }
    return true;
  }

 private:
  bool refill() {
    const std::uint64_t left = end_ - position_;
    const std::size_t wanted = left < buffer_.size() ? static_cast<std::size_t>(left) : buffer_.size();
    if (wanted == 0) return false;
    filled_ = file_.readUpTo(position_, buffer_.data(), wanted);
    used_ = 0;
    position_ += filled_;
    return filled_ != 0;
  }

  platform::ReadableFile& file_;
  std::uint64_t position_;  // of the first byte after the buffer's contents
  std::uint64_t end_;
  std::vector<unsigned char> buffer_;
  std::size_t filled_ = 0;
  std::size_t used_ = 0;
};

}  // namespace veldrun::archive::detail

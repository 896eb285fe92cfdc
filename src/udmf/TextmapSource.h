// The bytes of a TEXTMAP lump through one fixed-size buffer, refilled from the file as they are used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Platform.h"

namespace veldrun::udmf {

inline constexpr std::size_t textmapBufferSize = std::size_t{64} * 1024;

class TextmapSource {
 public:
  // The lump of size bytes at offset, through a buffer of bufferSize bytes (at least 1, at most the
  // lump's size).
  TextmapSource(platform::ReadableFile& file, std::uint64_t offset, std::uint64_t size,
                std::size_t bufferSize = textmapBufferSize);
  TextmapSource(const TextmapSource&) = delete;
  TextmapSource& operator=(const TextmapSource&) = delete;

  // The unread bytes of the buffer: [next, limit). The lexer moves next forward itself. The byte
  // at limit is always a NUL, which is no byte of a name, number or space: a scan over one kind
  // of byte stops there without a bound check of its own.
  const char* next = nullptr;
  const char* limit = nullptr;

  // Called when next == limit: reads the following part of the lump. False at the end of the
  // lump, or when the file gave fewer bytes than the lump holds (then failed() is true).
  bool refill();

  bool failed() const { return failed_; }
  // How many bytes of the lump were read before the file gave out.
  std::uint64_t bytesRead() const { return consumed_; }
  std::uint64_t lumpSize() const { return size_; }

 private:
  platform::ReadableFile& file_;
  std::uint64_t offset_;
  std::uint64_t size_;
  std::uint64_t consumed_ = 0;
  std::size_t bufferSize_;
  std::unique_ptr<char[]> buffer_;
  bool failed_ = false;
};

}  // namespace veldrun::udmf

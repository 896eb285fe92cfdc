// Inflating a member's raw deflate data. An archive keeps one zlib state and its two
// buffers for all the members it reads, reset between members: on an archive of many
// small members, a fresh state (and its window) and fresh buffers per member cost a good
// part of inflating the member (internal to the archive library).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace veldrun::archive::detail {

// zlib's state and the buffers, made on the first member inflated; the type stays out of
// the archive's header, and zlib's with it.
class Inflater;
struct InflaterDeleter {
  void operator()(Inflater* inflater) const;
};
using InflaterHandle = std::unique_ptr<Inflater, InflaterDeleter>;

// Appends to out at most `declared` bytes inflated from the size bytes at start in the
// file; a warning text (without the member's name) when the data cannot be read, the
// stream is broken, ends early, or would give more than declared. crc is the CRC-32 of
// the bytes appended.
std::string inflateMember(InflaterHandle& inflater, platform::ReadableFile& file, std::uint64_t start,
                          std::uint64_t size, std::uint64_t declared, std::string& out, std::uint32_t& crc);

}  // namespace veldrun::archive::detail

// Inflating a member's raw deflate data. Each thread keeps one zlib state and its two
// buffers for all the members it reads, reset between members: on an archive of many
// small members, a fresh state (and its window) and fresh buffers per member cost about
// as much as inflating the member does (internal to the archive library).
#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace veldrun::archive::detail {

// Appends to out at most `declared` bytes inflated from the size bytes at start in the
// file; a warning text (without the member's name) when the data cannot be read, the
// stream is broken, ends early, or would give more than declared. crc is the CRC-32 of
// the bytes appended.
std::string inflateMember(platform::ReadableFile& file, std::uint64_t start, std::uint64_t size, std::uint64_t declared,
                          std::string& out, std::uint32_t& crc);

}  // namespace veldrun::archive::detail

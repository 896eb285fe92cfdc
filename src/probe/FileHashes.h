// The digests of a whole file for --hash: MD5, SHA-1 and SHA-256 in one read, each on a
// thread of its own beside the reading for a large file, so that the three cost about what
// the slowest of them does alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Platform.h"

namespace veldrun::probe {

struct FileHashes {
  std::string md5, sha1, sha256;  // lowercase hexadecimal
};

// Nothing when the file cannot be read to its size.
std::optional<FileHashes> hashFile(platform::ReadableFile& file, std::uint64_t size);

}  // namespace veldrun::probe

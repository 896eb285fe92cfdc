// libFuzzer target: the zip reader on fuzzed bytes taken as a PK3. Opens the archive, reads
// every member with a small bound and splits every member's path, checking what a caller
// relies on: one-line messages, and a member read whole only when its size and CRC-32 agree.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "archive/MemberPath.h"
#include "archive/ZipArchive.h"
#include "platform/MemoryFile.h"

namespace {

// Small, so that a fuzzed member cannot make a run slow; larger than the seeds' members.
constexpr std::uint64_t memberBound = 256 * 1024;

void requireOneLine(std::string_view text) {
  if (text.empty() || text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  veldrun::platform::MemoryFile file(std::string(reinterpret_cast<const char*>(data), size));
  auto opened = veldrun::archive::ZipArchive::open(file, size);
  if (const auto* message = std::get_if<std::string>(&opened)) {
    requireOneLine(*message);
    return 0;
  }
  const auto& zip = std::get<veldrun::archive::ZipArchive>(opened);
  // Each entry takes 46 bytes of the file at least.
  if (zip.members().size() > size / 46) std::abort();
  for (const auto& member : zip.members()) {
    const auto path = veldrun::archive::splitMemberPath(member.name);
    if (path.folder.size() + path.stem.size() + path.extension.size() > member.name.size()) std::abort();
    (void)veldrun::archive::isMapWad(member.name);
    (void)veldrun::archive::isRootMember(member.name, "umapinfo");

    const veldrun::archive::MemberRead read = zip.read(member, memberBound);
    if (!read.ok()) {
      requireOneLine(read.warning);
      if (!read.bytes.empty()) std::abort();
      continue;
    }
    if (read.bytes.size() != member.uncompressedSize || read.bytes.size() > memberBound) std::abort();
    const auto crc =
        crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(read.bytes.data()), read.bytes.size());
    if (static_cast<std::uint32_t>(crc) != member.crc32) std::abort();
  }
  return 0;
}

// A zip (PK3) archive read in place: its central directory as a list of members, and one
// member's bytes at a time, stored or deflated, up to a bound the caller gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "archive/MemberInflater.h"
#include "common/MemoryBudget.h"
#include "platform/Platform.h"

namespace veldrun::archive {

// One entry of the central directory. Sizes and offset are the Zip64 ones where the
// entry has them. The name is the entry's bytes as stored (UTF-8 or code page 437).
struct ZipMember {
  std::string name;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  std::uint64_t localHeaderOffset = 0;
  std::uint16_t method = 0;  // 0 stored, 8 deflated; others are listed but not read
  std::uint16_t flags = 0;
  std::uint32_t crc32 = 0;
  // The index of another member whose data share bytes with this one's: such a member is
  // never read, so that no byte of an archive is inflated twice.
  std::optional<std::size_t> overlapsWith;
  bool encrypted() const { return (flags & 1u) != 0; }
  bool isFolder() const { return !name.empty() && (name.back() == '/' || name.back() == '\\'); }
};

// A member read whole: its bytes, or a one-line warning that names the member and says why
// it was not read. A warning never makes the other members unreadable. The bytes count in the
// process's memory budget as long as the hold is kept.
struct MemberRead {
  std::string bytes;
  std::string warning;
  MemoryBudget::Hold hold = {};
  bool ok() const { return warning.empty(); }
};

// open's message for an archive split over several disks (or segments), which is no
// broken archive but one that is not read.
inline constexpr std::string_view severalDisksMessage = "the archive spans several disks";

class ZipArchive {
 public:
  // Reads the end of central directory (Zip64 too) and the central directory of an archive
  // of fileSize bytes. A broken container gives a one-line English message instead. The file
  // must outlive the archive; it is read through a fixed buffer, never held whole.
  static std::variant<ZipArchive, std::string> open(platform::ReadableFile& file, std::uint64_t fileSize);

  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  ZipArchive(ZipArchive&&) = default;
  ZipArchive& operator=(ZipArchive&&) = default;

  // In the order of the central directory.
  const std::vector<ZipMember>& members() const { return members_; }

  // What is odd about the directory but leaves it readable, one line each (an entry count
  // that disagrees with the entries the central directory holds).
  const std::vector<std::string>& warnings() const { return warnings_; }

  // Reads one member into memory, refusing any whose size is above bound bytes; inflating
  // streams through a fixed buffer and stops where the output would pass the declared size.
  // The CRC-32 is checked. Its size is taken from the shared memory budget first: the read
  // waits while other threads hold the budget. The members of one archive are inflated
  // through one inflater, so one thread at a time reads them.
  MemberRead read(const ZipMember& member, std::uint64_t bound) const;

 private:
  ZipArchive(platform::ReadableFile& file, std::uint64_t fileSize, std::vector<ZipMember> members,
             std::vector<std::string> warnings)
      : file_(&file), fileSize_(fileSize), members_(std::move(members)), warnings_(std::move(warnings)) {}

  platform::ReadableFile* file_;
  std::uint64_t fileSize_;
  std::vector<ZipMember> members_;
  std::vector<std::string> warnings_;
  mutable detail::InflaterHandle inflater_;  // made on the first member inflated, kept for the others
};

}  // namespace veldrun::archive

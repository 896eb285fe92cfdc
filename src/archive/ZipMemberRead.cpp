// Reading one member: its local header, then its data stored (read straight into the
// member's bytes) or inflated (raw deflate via zlib, archive/MemberInflater.h), never past
// the size the central directory declares, with the CRC-32 checked.
#include <zlib.h>

#include "archive/MemberInflater.h"
#include "archive/ZipArchive.h"
#include "archive/ZipRecords.h"

namespace veldrun::archive {

namespace {

using namespace detail;

// Refuses a member on its directory fields first, then finds its data through the local header,
// and only then takes budget and reads. Every refusal goes through one lambda that empties the
// result, so a warning never comes with partial bytes. Method, sizes and CRC come from the member
// record; the local header gives just its signature and two lengths. The budget hold leaves in the
// result beside the bytes it accounts for.
constexpr std::uint16_t storedMethod = 0;
constexpr std::uint16_t deflatedMethod = 8;

}  // namespace

MemberRead ZipArchive::read(const ZipMember& member, std::uint64_t bound) const {
  MemberRead result;
  const auto warn = [&](const std::string& why) {
    // Clearing alone would keep the capacity, so the storage is shrunk before its budget is given
    // back.
    result.bytes.clear();
    result.bytes.shrink_to_fit();
    result.hold.release();
    result.warning = "member " + printableName(member.name) + ": " + why;
    return std::move(result);
  };
  if (member.overlapsWith)
    return warn("its data overlap those of member " + printableName(members_[*member.overlapsWith].name));
  if (member.encrypted()) return warn("it is encrypted");
  if (member.method != storedMethod && member.method != deflatedMethod)
    return warn("compression method " + std::to_string(member.method) + " is neither stored (0) nor deflate (8)");
  if (member.uncompressedSize > bound)
    return warn("its size of " + std::to_string(member.uncompressedSize) + " bytes is above the bound of " +
                std::to_string(bound) + " bytes");

  unsigned char header[localHeaderSize];
  // Comparing the offset first keeps the subtraction from wrapping: in a file of 100 bytes, offset
  // 70 leaves exactly 30 and passes, 71 is refused.
  if (member.localHeaderOffset > fileSize_ || localHeaderSize > fileSize_ - member.localHeaderOffset)
    return warn("its local header at offset " + std::to_string(member.localHeaderOffset) + " is out of range");
  if (!readExactly(*file_, member.localHeaderOffset, header, sizeof header))
    return warn("its local header cannot be read");
  if (readLittle32(header) != localHeaderSignature)
    return warn("no local header at offset " + std::to_string(member.localHeaderOffset));
  const std::uint64_t afterHeader = member.localHeaderOffset + localHeaderSize;
  // The name and extra field lengths, at most 131070 together. With a header at 100 and lengths 8
  // and 20, the data starts at 158.
  const std::uint32_t variableSize = static_cast<std::uint32_t>(readLittle16(header + 26)) + readLittle16(header + 28);
  if (variableSize > fileSize_ - afterHeader) return warn("its local header runs past the end of the archive");
  const std::uint64_t dataStart = afterHeader + variableSize;
  if (member.compressedSize > fileSize_ - dataStart)
    return warn("its " + std::to_string(member.compressedSize) + " bytes of data at offset " +
                std::to_string(dataStart) + " run past the end of the archive");

  // Held at once: the member's bytes, never more than their declared size.
  result.hold = MemoryBudget::shared().take(member.uncompressedSize);
  std::uint32_t crc = 0;
  if (member.method == storedMethod) {
    // The range check above covered the compressed size, while the read below uses the
    // uncompressed one; equality makes that check hold for both.
    if (member.compressedSize != member.uncompressedSize)
      return warn("it is stored, but its stored size " + std::to_string(member.compressedSize) +
                  " differs from its size " + std::to_string(member.uncompressedSize));
    result.bytes.resize(static_cast<std::size_t>(member.uncompressedSize));
    if (!readExactly(*file_, dataStart, result.bytes.data(), result.bytes.size()))
      return warn("its data cannot be read");
    crc = static_cast<std::uint32_t>(
        crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(result.bytes.data()), result.bytes.size()));
  } else {
    result.bytes.reserve(static_cast<std::size_t>(member.uncompressedSize));  // not doubled as it grows
    const std::string problem =
        inflateMember(inflater_, *file_, dataStart, member.compressedSize, member.uncompressedSize, result.bytes, crc);
    if (!problem.empty()) return warn(problem);
    // An output shorter than declared, such as 900 bytes of 1000, is refused here with both sizes
    // named, before the CRC is compared.
    if (result.bytes.size() != member.uncompressedSize)
      return warn("it inflates to " + std::to_string(result.bytes.size()) + " bytes, not the " +
                  std::to_string(member.uncompressedSize) + " its header declares");
  }
  if (crc != member.crc32) return warn("its CRC-32 does not match (the data is damaged)");
  return result;
}

}  // namespace veldrun::archive

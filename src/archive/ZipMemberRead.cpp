// Reading one member: its local header, then its data stored or inflated (raw deflate via
// zlib) through fixed buffers, never past the size the central directory declares, with
// the CRC-32 checked.
#include <zlib.h>

#include <algorithm>
#include <vector>

#include "archive/ZipArchive.h"
#include "archive/ZipRecords.h"

namespace veldrun::archive {

namespace {

using namespace detail;

constexpr std::uint16_t storedMethod = 0;
constexpr std::uint16_t deflatedMethod = 8;

// zlib's inflate state, ended whatever way the reading ends.
class Inflater {
 public:
  // stream_ comes first among the members: it is initialised before inflateInit2 fills it.
  Inflater() : ready_(inflateInit2(&stream_, -MAX_WBITS) == Z_OK) {}
  ~Inflater() {
    if (ready_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool ready() const { return ready_; }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

// zlib counts in uInt; the buffers are far smaller.
uInt zlibCount(std::size_t size) { return static_cast<uInt>(size); }

// Appends at most `declared` bytes inflated from the range; a warning text when the stream
// is broken, ends early, or would give more than declared.
std::string inflateInto(RangeReader& input, std::uint64_t declared, std::string& out) {
  Inflater inflater;
  if (!inflater.ready()) return "zlib could not start inflating";
  z_stream& stream = inflater.stream();
  // No larger than the member's data and its declared size (and one byte past it, to tell a
  // stream that goes on): a small member's buffers cost little to clear.
  std::vector<unsigned char> in(static_cast<std::size_t>(std::min<std::uint64_t>(input.remaining() + 1, bufferSize)));
  std::vector<unsigned char> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(declared + 1, bufferSize)));
  for (;;) {
    if (stream.avail_in == 0 && input.remaining() > 0) {
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(input.remaining(), in.size()));
      if (!input.take(in.data(), count)) return "its data cannot be read";
      stream.next_in = in.data();
      stream.avail_in = zlibCount(count);
    }
    stream.next_out = chunk.data();
    stream.avail_out = zlibCount(chunk.size());
    const uInt inputBefore = stream.avail_in;
    const int status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = chunk.size() - stream.avail_out;
    if (produced > declared - out.size())
      return "it inflates past its declared size of " + std::to_string(declared) + " bytes (reading stopped there)";
    out.append(reinterpret_cast<const char*>(chunk.data()), produced);
    if (status == Z_STREAM_END) return {};
    if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR)
      return std::string("its deflate data is broken (") + (stream.msg ? stream.msg : "zlib error") + ")";
    // With a fresh output buffer, no progress means the input is used up.
    if (produced == 0 && stream.avail_in == inputBefore) return "its deflate data ends before the stream does";
  }
}

}  // namespace

MemberRead ZipArchive::read(const ZipMember& member, std::uint64_t bound) const {
  MemberRead result;
  const auto warn = [&](const std::string& why) {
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
  if (member.localHeaderOffset > fileSize_ || localHeaderSize > fileSize_ - member.localHeaderOffset)
    return warn("its local header at offset " + std::to_string(member.localHeaderOffset) + " is out of range");
  if (!readExactly(*file_, member.localHeaderOffset, header, sizeof header))
    return warn("its local header cannot be read");
  if (readLittle32(header) != localHeaderSignature)
    return warn("no local header at offset " + std::to_string(member.localHeaderOffset));
  const std::uint64_t afterHeader = member.localHeaderOffset + localHeaderSize;
  const std::uint32_t variableSize = static_cast<std::uint32_t>(readLittle16(header + 26)) + readLittle16(header + 28);
  if (variableSize > fileSize_ - afterHeader) return warn("its local header runs past the end of the archive");
  const std::uint64_t dataStart = afterHeader + variableSize;
  if (member.compressedSize > fileSize_ - dataStart)
    return warn("its " + std::to_string(member.compressedSize) + " bytes of data at offset " +
                std::to_string(dataStart) + " run past the end of the archive");

  // Held at once: the member's bytes, never more than their declared size.
  result.hold = MemoryBudget::shared().take(member.uncompressedSize);
  RangeReader input(*file_, dataStart, dataStart + member.compressedSize);
  if (member.method == storedMethod) {
    if (member.compressedSize != member.uncompressedSize)
      return warn("it is stored, but its stored size " + std::to_string(member.compressedSize) +
                  " differs from its size " + std::to_string(member.uncompressedSize));
    result.bytes.resize(static_cast<std::size_t>(member.uncompressedSize));
    if (!input.take(result.bytes.data(), result.bytes.size())) return warn("its data cannot be read");
  } else {
    result.bytes.reserve(static_cast<std::size_t>(member.uncompressedSize));  // not doubled as it grows
    const std::string problem = inflateInto(input, member.uncompressedSize, result.bytes);
    if (!problem.empty()) return warn(problem);
    if (result.bytes.size() != member.uncompressedSize)
      return warn("it inflates to " + std::to_string(result.bytes.size()) + " bytes, not the " +
                  std::to_string(member.uncompressedSize) + " its header declares");
  }
  const auto crc = static_cast<std::uint32_t>(
      crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(result.bytes.data()), result.bytes.size()));
  if (crc != member.crc32) return warn("its CRC-32 does not match (the data is damaged)");
  return result;
}

}  // namespace veldrun::archive

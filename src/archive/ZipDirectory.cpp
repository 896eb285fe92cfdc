// Opening an archive: finding the end of central directory (and its Zip64 records) and
// reading the central directory's entries, every offset and size checked against the file.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "archive/ZipArchive.h"
#include "archive/ZipRecords.h"

namespace veldrun::archive {

namespace {

using namespace detail;

// Where the central directory is and how many entries it claims.
struct DirectoryLocation {
  std::uint64_t entryCount = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  std::uint64_t limit = 0;  // where the records after the central directory begin
};

using Located = std::variant<DirectoryLocation, std::string>;

// The end of central directory record nearest the end whose comment ends exactly at the
// end of the file; failing that, the nearest whose comment fits in the file (bytes after
// an archive, as some tools append).
std::optional<std::uint64_t> findEndRecord(const std::vector<unsigned char>& tail, std::uint64_t tailStart) {
  std::optional<std::uint64_t> fitting;
  for (std::size_t at = tail.size() - endOfCentralDirectorySize + 1; at-- > 0;) {
    if (readLittle32(tail.data() + at) != endOfCentralDirectorySignature) continue;
    const std::size_t after = tail.size() - at - endOfCentralDirectorySize;
    const std::uint16_t commentSize = readLittle16(tail.data() + at + 20);
    if (commentSize == after) return tailStart + at;
    if (commentSize < after && !fitting) fitting = tailStart + at;
  }
  return fitting;
}

// Reads the Zip64 end of central directory record that the locator before the end record
// points at.
Located readZip64End(platform::ReadableFile& file, std::uint64_t locatorPosition) {
  unsigned char locator[zip64LocatorSize];
  if (!readExactly(file, locatorPosition, locator, sizeof locator))
    return std::string("the Zip64 locator cannot be read");
  const std::uint64_t recordOffset = readLittle64(locator + 8);
  if (readLittle32(locator + 16) > 1) return std::string("the archive spans several disks");
  if (recordOffset > locatorPosition || zip64EndSize > locatorPosition - recordOffset)
    return std::string("the Zip64 end of central directory record is out of range");
  unsigned char record[zip64EndSize];
  if (!readExactly(file, recordOffset, record, sizeof record))
    return std::string("the Zip64 end of central directory record cannot be read");
  if (readLittle32(record) != zip64EndSignature)
    return std::string("the Zip64 locator points at no Zip64 end of central directory record");
  if (readLittle32(record + 16) != 0 || readLittle32(record + 20) != 0)
    return std::string("the archive spans several disks");
  if (readLittle64(record + 24) != readLittle64(record + 32))
    return std::string("the Zip64 end of central directory counts its entries in two different ways");
  return DirectoryLocation{readLittle64(record + 32), readLittle64(record + 40), readLittle64(record + 48),
                           recordOffset};
}

Located locateDirectory(platform::ReadableFile& file, std::uint64_t fileSize) {
  if (fileSize < endOfCentralDirectorySize) return std::string("too short for a zip archive");
  const std::uint64_t tailSize = std::min<std::uint64_t>(fileSize, endOfCentralDirectorySize + maximumCommentSize);
  const std::uint64_t tailStart = fileSize - tailSize;
  std::vector<unsigned char> tail(static_cast<std::size_t>(tailSize));
  if (!readExactly(file, tailStart, tail.data(), tail.size()))
    return std::string("the end of the archive cannot be read");
  const std::optional<std::uint64_t> endPosition = findEndRecord(tail, tailStart);
  if (!endPosition) return std::string("no end of central directory record");
  const unsigned char* end = tail.data() + (*endPosition - tailStart);

  if (*endPosition >= zip64LocatorSize) {
    unsigned char signature[4];
    const std::uint64_t locatorPosition = *endPosition - zip64LocatorSize;
    if (readExactly(file, locatorPosition, signature, sizeof signature) &&
        readLittle32(signature) == zip64LocatorSignature)
      return readZip64End(file, locatorPosition);
  }
  if (readLittle16(end + 4) != 0 || readLittle16(end + 6) != 0) return std::string("the archive spans several disks");
  if (readLittle16(end + 8) != readLittle16(end + 10))
    return std::string("the end of central directory counts its entries in two different ways");
  return DirectoryLocation{readLittle16(end + 10), readLittle32(end + 12), readLittle32(end + 16), *endPosition};
}

// Replaces the sizes and offset that an entry marks as 0xFFFFFFFF with those of its Zip64
// extra field, in the order the format gives them.
std::optional<std::string> applyZip64Extra(ZipMember& member, const std::vector<unsigned char>& extra) {
  bool wantsUncompressed = member.uncompressedSize == 0xFFFFFFFFu;
  bool wantsCompressed = member.compressedSize == 0xFFFFFFFFu;
  bool wantsOffset = member.localHeaderOffset == 0xFFFFFFFFu;
  if (!wantsUncompressed && !wantsCompressed && !wantsOffset) return std::nullopt;
  std::size_t at = 0;
  while (extra.size() - at >= 4) {
    const std::uint16_t id = readLittle16(extra.data() + at);
    const std::uint16_t size = readLittle16(extra.data() + at + 2);
    at += 4;
    if (size > extra.size() - at) break;
    if (id == zip64ExtraId) {
      const unsigned char* field = extra.data() + at;
      std::size_t left = size;
      for (auto [wanted, value] :
           {std::pair{wantsUncompressed, &member.uncompressedSize}, std::pair{wantsCompressed, &member.compressedSize},
            std::pair{wantsOffset, &member.localHeaderOffset}}) {
        if (!wanted) continue;
        if (left < 8) return std::string("its Zip64 extra field is too short");
        *value = readLittle64(field);
        field += 8;
        left -= 8;
      }
      return std::nullopt;
    }
    at += size;
  }
  return std::string("it marks a size or offset as Zip64 but has no Zip64 extra field");
}

// The entries are read by the central directory's size and offset, as unzip reads them, not
// by the end record's count: that count is 16 bits and wraps past 65,535 members.
struct Entries {
  std::vector<ZipMember> members;
  std::vector<std::string> warnings;
};

std::variant<Entries, std::string> readEntries(platform::ReadableFile& file, const DirectoryLocation& where) {
  // Each entry takes at least its fixed part, so a count beyond that lies.
  if (where.entryCount > where.size / centralEntrySize)
    return "the end of central directory claims " + std::to_string(where.entryCount) +
           " entries, more than a central directory of " + std::to_string(where.size) + " bytes can hold";
  Entries read;
  std::vector<ZipMember>& members = read.members;
  // Reserved for the claim up to the count a plain end record can state (a few MiB at most):
  // an archive of thousands of members then holds its list once, not its last two sizes
  // while the list grows; past that the list grows with the entries actually read.
  members.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(where.entryCount, 65535)));
  RangeReader reader(file, where.offset, where.offset + where.size);
  std::vector<unsigned char> extra;
  for (std::uint64_t index = 0; index < where.entryCount || reader.remaining() >= centralEntrySize; ++index) {
    const bool counted = index < where.entryCount;
    const std::string which = "central directory entry " + std::to_string(index + 1);
    unsigned char fixed[centralEntrySize];
    if (!reader.take(fixed, sizeof fixed)) return which + " runs past the end of the central directory";
    if (readLittle32(fixed) != centralEntrySignature) {
      if (!counted) break;  // bytes after the counted entries that are no entry: not ours to read
      return which + " has no entry signature (the entry count or the directory's offset is wrong)";
    }
    const std::uint16_t nameSize = readLittle16(fixed + 28);
    const std::uint16_t extraSize = readLittle16(fixed + 30);
    const std::uint16_t commentSize = readLittle16(fixed + 32);
    const std::uint32_t bigEnough = static_cast<std::uint32_t>(nameSize) + extraSize + commentSize;
    if (bigEnough > reader.remaining()) return which + " runs past the end of the central directory";
    ZipMember member;
    member.flags = readLittle16(fixed + 8);
    member.method = readLittle16(fixed + 10);
    member.crc32 = readLittle32(fixed + 16);
    member.compressedSize = readLittle32(fixed + 20);
    member.uncompressedSize = readLittle32(fixed + 24);
    member.localHeaderOffset = readLittle32(fixed + 42);
    member.name.resize(nameSize);
    extra.resize(extraSize);
    if (!reader.take(member.name.data(), nameSize) || !reader.take(extra.data(), extraSize) ||
        !reader.skip(commentSize))
      return which + " cannot be read";
    if (auto problem = applyZip64Extra(member, extra))
      return which + " (" + printableName(member.name) + "): " + *problem;
    members.push_back(std::move(member));
  }
  if (members.size() != where.entryCount)
    read.warnings.push_back("the end of central directory counts " + std::to_string(where.entryCount) +
                            " entries, but the central directory holds " + std::to_string(members.size()) +
                            " (all of them are read)");
  return read;
}

// The bytes a member surely takes from its local header on: the header's fixed part and its
// data. (Its name and extra field only add to them.)
std::uint64_t leastEnd(const ZipMember& member) {
  const std::uint64_t span = localHeaderSize + member.compressedSize;
  return member.localHeaderOffset > UINT64_MAX - span ? UINT64_MAX : member.localHeaderOffset + span;
}

// Marks the members whose bytes share a part with another's, as a zip bomb of overlapping
// members is made (many entries, one deflate stream); returns how many there are. A member
// that runs past the end of the archive is left to its own warning when it is read.
std::size_t markOverlaps(std::vector<ZipMember>& members, std::uint64_t fileSize) {
  std::vector<std::size_t> order;
  order.reserve(members.size());
  for (std::size_t i = 0; i < members.size(); ++i)
    if (leastEnd(members[i]) <= fileSize) order.push_back(i);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return members[a].localHeaderOffset < members[b].localHeaderOffset; });
  std::size_t overlapping = 0;
  const auto mark = [&](std::size_t member, std::size_t other) {
    if (members[member].overlapsWith) return;
    members[member].overlapsWith = other;
    ++overlapping;
  };
  std::optional<std::size_t> farthest;  // of the members before, the one that reaches farthest
  for (const std::size_t i : order) {
    if (farthest && members[i].localHeaderOffset < leastEnd(members[*farthest])) {
      mark(i, *farthest);
      mark(*farthest, i);
    }
    if (!farthest || leastEnd(members[i]) > leastEnd(members[*farthest])) farthest = i;
  }
  return overlapping;
}

}  // namespace

std::variant<ZipArchive, std::string> ZipArchive::open(platform::ReadableFile& file, std::uint64_t fileSize) {
  const Located located = locateDirectory(file, fileSize);
  if (const auto* message = std::get_if<std::string>(&located)) return *message;
  const auto& where = std::get<DirectoryLocation>(located);
  if (where.offset > where.limit || where.size > where.limit - where.offset)
    return "the central directory (" + std::to_string(where.size) + " bytes at offset " + std::to_string(where.offset) +
           ") runs past the records that end it at offset " + std::to_string(where.limit);
  auto entries = readEntries(file, where);
  if (auto* message = std::get_if<std::string>(&entries)) return std::move(*message);
  Entries& read = std::get<Entries>(entries);
  // A directory of mostly overlapping members is no archive anyone made to be unpacked.
  const std::size_t overlapping = markOverlaps(read.members, fileSize);
  if (overlapping > 1 && overlapping * 2 > read.members.size())
    return std::to_string(overlapping) + " of its " + std::to_string(read.members.size()) +
           " members overlap another member's data";
  return ZipArchive(file, fileSize, std::move(read.members), std::move(read.warnings));
}

}  // namespace veldrun::archive

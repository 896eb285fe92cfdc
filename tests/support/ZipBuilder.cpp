// Writing zip archives for tests: local headers, data, central directory, end records.
#include "support/ZipBuilder.h"

#include <zlib.h>

#include <stdexcept>

namespace veldrun::test {

namespace {

// Assembles a zip archive in memory from a list of entries, with the number writers appending
// little-endian fields to one growing string. Building writes each local header with its data and
// notes its offset, then the central directory that uses those offsets, then the end records,
// which need the directory's size and position. Entry fields are written as given, without a check
// against the data, so tests can state wrong values. The patch functions change bytes of a
// finished archive in place.
void put16(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void put32(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void put64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// In a 32-bit size or offset field, this value says that the real number is in the zip64 data.
constexpr std::uint32_t marked = 0xFFFFFFFFu;

// The fields local header and central directory entry share, from flags to the name's length.
void putCommonFields(std::string& out, const ZipEntry& entry) {
  put16(out, entry.flags);
  put16(out, entry.method);
  put32(out, 0);  // time and date
  put32(out, entry.crc32);
  put32(out, entry.zip64 ? marked : entry.compressedSize);
  put32(out, entry.zip64 ? marked : entry.uncompressedSize);
  put16(out, entry.name.size());
}

}  // namespace

// The negative window bits give a bare deflate stream without zlib's header and checksum, as zip
// entries hold it.
std::string rawDeflate(const std::string& bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // Room for the worst case lets a single deflate call finish; the string is cut to the bytes
  // really written afterwards.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // Checked only after deflateEnd, so the stream's memory is released before the throw.
  if (status != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

std::uint32_t crc32Of(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32_z(crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

ZipBuilder& ZipBuilder::stored(const std::string& name, const std::string& content) {
  return add({name, content, 0, 0, crc32Of(content), content.size(), content.size(), std::nullopt, false});
}

// The checksum and the last size describe the unpacked content. The packed size is read beforehand
// because the initializer moves the packed string away.
ZipBuilder& ZipBuilder::deflated(const std::string& name, const std::string& content) {
  std::string packed = rawDeflate(content);
  const std::uint64_t packedSize = packed.size();
  return add({name, std::move(packed), 8, 0, crc32Of(content), packedSize, content.size(), std::nullopt, false});
}

ZipBuilder& ZipBuilder::add(ZipEntry entry) {
  entries_.push_back(std::move(entry));
  return *this;
}

ZipBuilder& ZipBuilder::comment(std::string text) {
  comment_ = std::move(text);
  return *this;
}

ZipBuilder& ZipBuilder::zip64End() {
  zip64End_ = true;
  return *this;
}

std::string ZipBuilder::build() const {
  std::string out;
  std::vector<std::uint64_t> offsets;
  for (const ZipEntry& entry : entries_) {
    offsets.push_back(out.size());
    put32(out, 0x04034b50);
    put16(out, 20);
    putCommonFields(out, entry);
    // The extra field's length: 2 bytes of id, 2 of length and two 8-byte sizes make 20.
    put16(out, entry.zip64 ? 20 : 0);
    out += entry.name;
    if (entry.zip64) {
      put16(out, 1);
      put16(out, 16);
      put64(out, entry.uncompressedSize);
      put64(out, entry.compressedSize);
    }
    out += entry.data;
  }
  const std::uint64_t directoryOffset = out.size();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const ZipEntry& entry = entries_[i];
    // An override changes only what the directory states; the local header stays where it was
    // written.
    const std::uint64_t offset = entry.localHeaderOffset.value_or(offsets[i]);
    put32(out, 0x02014b50);
    put16(out, 20);
    put16(out, 20);
    putCommonFields(out, entry);
    // Here the extra field also carries the 8-byte offset: 4 + 24 = 28.
    put16(out, entry.zip64 ? 28 : 0);
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, entry.zip64 ? marked : offset);
    out += entry.name;
    if (entry.zip64) {
      put16(out, 1);
      put16(out, 24);
      put64(out, entry.uncompressedSize);
      put64(out, entry.compressedSize);
      put64(out, offset);
    }
  }
  const std::uint64_t directorySize = out.size() - directoryOffset;
  if (zip64End_) {
    const std::uint64_t recordOffset = out.size();
    put32(out, 0x06064b50);
    // The record's size leaves out its signature and this field itself: 56 - 12 = 44.
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, entries_.size());
    put64(out, entries_.size());
    put64(out, directorySize);
    put64(out, directoryOffset);
    put32(out, 0x07064b50);
    put32(out, 0);
    // The locator points back to the start of the zip64 end record, so that position is saved
    // before the record is written.
    put64(out, recordOffset);
    put32(out, 1);
  }
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  // With a zip64 end, the counts, size and offset here are all filled with ones, and the real
  // values stand in the zip64 record above.
  put16(out, zip64End_ ? 0xFFFF : entries_.size());
  put16(out, zip64End_ ? 0xFFFF : entries_.size());
  put32(out, zip64End_ ? marked : directorySize);
  put32(out, zip64End_ ? marked : directoryOffset);
  put16(out, comment_.size());
  out += comment_;
  return out;
}

// Overwrites two bytes, low byte first, and never lengthens the string; a position past the end
// makes at() throw std::out_of_range.
void patch16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes.at(at) = static_cast<char>(value & 0xFF);
  bytes.at(at + 1) = static_cast<char>(value >> 8);
}

void patch32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace veldrun::test

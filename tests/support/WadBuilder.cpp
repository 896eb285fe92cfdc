// The test WAD builder.
#include "support/WadBuilder.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace veldrun::test {

// Turns records into little-endian lump bytes and assembles lumps, directory and header into one
// WAD image. The lump calls append to a shared data string and an entry list, so call order is
// file order; build alone works out final positions and changes nothing, so it can be called
// again. Header overrides and stated sizes replace only the written numbers and never move the
// bytes. The rest writes such images to disk and provides a folder that lives as long as its
// object.
std::string little16(std::uint16_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// Low half first: 0x12345678 becomes the bytes 78 56 34 12.
std::string little32(std::uint32_t value) {
  return little16(static_cast<std::uint16_t>(value & 0xFFFF)) + little16(static_cast<std::uint16_t>(value >> 16));
}

// Ten bytes a record. The casts keep the two's complement bits, so x = -1 is written as FF FF.
std::string thingsLump(const std::vector<Thing>& things) {
  std::string bytes;
  for (const Thing& t : things)
    bytes += little16(static_cast<std::uint16_t>(t.x)) + little16(static_cast<std::uint16_t>(t.y)) +
             little16(static_cast<std::uint16_t>(t.angle)) + little16(static_cast<std::uint16_t>(t.type)) +
             little16(t.flags);
  return bytes;
}

std::string hexenThingsLump(const std::vector<HexenThing>& things) {
  std::string bytes;
  for (const HexenThing& t : things)
    bytes += little16(0) + little16(static_cast<std::uint16_t>(t.x)) + little16(static_cast<std::uint16_t>(t.y)) +
             little16(0) + little16(0) + little16(static_cast<std::uint16_t>(t.type)) + little16(t.flags) +
             std::string(6, '\0');
  return bytes;
}

std::string linedefsLump(const std::vector<Linedef>& lines) {
  std::string bytes;
  for (const Linedef& l : lines)
    bytes += little16(l.v1) + little16(l.v2) + little16(l.flags) + little16(l.special) + little16(0) +
             little16(l.right) + little16(l.left);
  return bytes;
}

// The special keeps only its low byte here, so 300 is written as 44; the five zero bytes after it
// are the arguments, which makes 6 + 1 + 5 + 4 = 16 bytes.
std::string hexenLinedefsLump(const std::vector<Linedef>& lines) {
  std::string bytes;
  for (const Linedef& l : lines)
    bytes += little16(l.v1) + little16(l.v2) + little16(l.flags) + static_cast<char>(l.special & 0xFF) +
             std::string(5, '\0') + little16(l.right) + little16(l.left);
  return bytes;
}

std::string vertexesLump(const std::vector<Vertex>& vertices) {
  std::string bytes;
  for (const Vertex& v : vertices)
    bytes += little16(static_cast<std::uint16_t>(v.x)) + little16(static_cast<std::uint16_t>(v.y));
  return bytes;
}

// Each record is 30 bytes. The texture names are built with an explicit length of 8, since a
// string made from the literal alone would end at its first NUL and shorten the record.
std::string sidedefsLump(const std::vector<std::uint16_t>& sectors) {
  std::string bytes;
  // No offsets, no upper or lower texture, STARTAN3 in the middle.
  for (const std::uint16_t sector : sectors)
    bytes += little16(0) + little16(0) + std::string("-\0\0\0\0\0\0\0", 8) + std::string("-\0\0\0\0\0\0\0", 8) +
             std::string("STARTAN3", 8) + little16(sector);
  return bytes;
}

std::string sectorsLump(const std::vector<std::uint16_t>& specials) {
  std::string bytes;
  // Floor 0, ceiling 128, FLOOR4_8 and CEIL3_5, light 160, tag 0.
  for (const std::uint16_t special : specials)
    bytes += little16(0) + little16(128) + std::string("FLOOR4_8", 8) + std::string("CEIL3_5\0", 8) + little16(160) +
             little16(special) + little16(0);
  return bytes;
}

// The position is the data length before the append, so it must be taken first: lumps of 10 and 4
// bytes get positions 0 and 10.
WadBuilder& WadBuilder::lump(const std::string& name, const std::string& data) {
  entries_.push_back({name, static_cast<std::uint32_t>(data_.size()), static_cast<std::uint32_t>(data.size()), true});
  data_ += data;
  return *this;
}

// Only the directory entry changes. The data keeps its real length, so the positions of later
// lumps stay right.
WadBuilder& WadBuilder::sizedLump(const std::string& name, const std::string& data, std::uint32_t statedSize) {
  lump(name, data);
  entries_.back().size = statedSize;
  return *this;
}

WadBuilder& WadBuilder::level(const std::string& marker, const std::vector<Thing>& things) {
  return lump(marker).lump("THINGS", thingsLump(things));
}

WadBuilder& WadBuilder::udmfMap(const std::string& header, const std::string& textmap, bool znodes) {
  lump(header).lump("TEXTMAP", textmap);
  if (znodes) lump("ZNODES", "ZGLN");
  return lump("ENDMAP");
}

WadBuilder& WadBuilder::entry(const std::string& name, std::uint32_t filePos, std::uint32_t size) {
  entries_.push_back({name, filePos, size, false});
  return *this;
}

WadBuilder& WadBuilder::lumpCount(std::uint32_t count) {
  lumpCount_ = count;
  return *this;
}

WadBuilder& WadBuilder::directoryOffset(std::uint32_t offset) {
  directoryOffset_ = offset;
  return *this;
}

WadBuilder& WadBuilder::directoryFirst() {
  directoryFirst_ = true;
  return *this;
}

std::string WadBuilder::build() const {
  constexpr std::uint32_t headerSize = 12;
  const auto directorySize = static_cast<std::uint32_t>(16 * entries_.size());
  // Own lumps are shifted by this start: with the directory first and two entries, data begins at
  // 12 + 2 * 16 = 44, otherwise at 12.
  const std::uint32_t dataStart = directoryFirst_ ? headerSize + directorySize : headerSize;
  std::string directory;
  for (const Entry& e : entries_) {
    // Longer names are cut to 8 bytes and shorter ones filled with NULs, which keeps each entry at
    // 16 bytes.
    std::string name = e.name.substr(0, 8);
    name.resize(8, '\0');
    directory += little32(e.ownData ? dataStart + e.filePos : e.filePos) + little32(e.size) + name;
  }
  const auto offset = static_cast<std::uint32_t>(directoryFirst_ ? headerSize : headerSize + data_.size());
  std::string id = identification_;
  id.resize(4, '\0');
  const std::string header = id + little32(lumpCount_.value_or(static_cast<std::uint32_t>(entries_.size()))) +
                             little32(directoryOffset_.value_or(offset));
  return directoryFirst_ ? header + directory + data_ : header + data_ + directory;
}

std::filesystem::path WadBuilder::writeTo(const std::filesystem::path& path) const {
  writeFile(path, build());
  return path;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode keeps the bytes as given; text mode on Windows would write each LF as CR LF.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

TemporaryFolder::TemporaryFolder() {
  std::random_device random;
  for (;;) {
    path_ = std::filesystem::temp_directory_path() / ("veldrun-test-" + std::to_string(random()));
    // False means that the name is already taken, so another number is drawn; other failures
    // throw.
    if (std::filesystem::create_directory(path_)) break;
  }
}

TemporaryFolder::~TemporaryFolder() {
  // With an error code, a failed removal does not throw out of the destructor, which would end the
  // program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace veldrun::test

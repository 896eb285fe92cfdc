// Builds WAD files for the tests from a readable description: "a PWAD with MAP01 and
// these things". Lumps are laid out after the header, the directory after the lumps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace veldrun::test {

struct Thing {
  std::int16_t type;
  std::uint16_t flags;
  std::int16_t x = 0, y = 0, angle = 0;
};

// The bytes of a THINGS lump holding these records.
std::string thingsLump(const std::vector<Thing>& things);

// Hexen-format THINGS records (20 bytes: tid, x, y, height, angle, type, flags, special, five args).
struct HexenThing {
  std::int16_t type;
  std::uint16_t flags;
  std::int16_t x = 0, y = 0;
};
std::string hexenThingsLump(const std::vector<HexenThing>& things);

// LINEDEFS records: 14 bytes in Doom format, 16 in Hexen format (special one byte, args zero).
struct Linedef {
  std::uint16_t v1 = 0, v2 = 0, flags = 0, special = 0;
  std::uint16_t right = 0, left = 0xFFFF;
};
std::string linedefsLump(const std::vector<Linedef>& lines);
std::string hexenLinedefsLump(const std::vector<Linedef>& lines);

// VERTEXES, SIDEDEFS (each side's sector) and SECTORS (each sector's special) records.
struct Vertex {
  std::int16_t x, y;
};
std::string vertexesLump(const std::vector<Vertex>& vertices);
std::string sidedefsLump(const std::vector<std::uint16_t>& sectors);
std::string sectorsLump(const std::vector<std::uint16_t>& specials);

class WadBuilder {
 public:
  explicit WadBuilder(std::string identification = "PWAD") : identification_(std::move(identification)) {}

  // A lump with data; the name is stored in 8 bytes, NUL-padded (any bytes allowed).
  WadBuilder& lump(const std::string& name, const std::string& data = {});
  // A lump whose directory entry states another size than its data has.
  WadBuilder& sizedLump(const std::string& name, const std::string& data, std::uint32_t statedSize);
  // A level marker followed by its THINGS lump.
  WadBuilder& level(const std::string& marker, const std::vector<Thing>& things);
  // A UDMF map: its header, TEXTMAP, ZNODES when asked (a stub of their signature), ENDMAP.
  WadBuilder& udmfMap(const std::string& header, const std::string& textmap, bool znodes = false);
  // A directory entry that points wherever it says, with no data of its own.
  WadBuilder& entry(const std::string& name, std::uint32_t filePos, std::uint32_t size);
  // Header fields that disagree with the directory.
  WadBuilder& lumpCount(std::uint32_t count);
  WadBuilder& directoryOffset(std::uint32_t offset);

  // Puts the directory right after the header and the lump data at the end of the file,
  // so a lump that states more than it has runs into the end of the file.
  WadBuilder& directoryFirst();

  std::string build() const;
  // Writes the WAD and returns its path.
  std::filesystem::path writeTo(const std::filesystem::path& path) const;

 private:
  struct Entry {
    std::string name;
    std::uint32_t filePos;  // relative to the start of the lump data when ownData
    std::uint32_t size;
    bool ownData;
  };
  std::string identification_;
  std::string data_;
  std::vector<Entry> entries_;
  std::optional<std::uint32_t> lumpCount_, directoryOffset_;
  bool directoryFirst_ = false;
};

// Little-endian helpers for hand-made bytes.
std::string little16(std::uint16_t value);
std::string little32(std::uint32_t value);

void writeFile(const std::filesystem::path& path, const std::string& bytes);

// A fresh empty folder under the system's temporary folder, removed by its destructor.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace veldrun::test

// Reading the names a map's sides and sectors use.
#include "maps/TextureUses.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/PackedName.h"
#include "maps/MapRecords.h"
#include "udmf/UdmfReader.h"
#include "wad/TextureLumps.h"

namespace veldrun::maps {

namespace {

// Both the binary and the UDMF reading end here, so a name gets the same key whichever format it
// came from.
void count(std::unordered_map<std::uint64_t, std::uint64_t>& uses, std::string_view name) {
  const std::uint64_t compared = comparedName(name);
  // The names that mean no texture must leave before the increment, which creates an entry for a
  // key it has not met.
  if (compared == 0 || compared == packedName("-")) return;
  ++uses[compared];
}

// Each whole record of a lump, read in blocks of records.
template <typename Visit>
void forEachRecord(platform::ReadableFile& file, const MapLump& lump, std::size_t recordSize, Visit&& visit) {
  constexpr std::size_t recordsPerBlock = 2048;
  // The division drops a partial record at the lump's end: at 30 bytes a record, a lump of 65
  // bytes gives 2.
  const std::uint64_t records = lump.entry.size / recordSize;
  // No larger than the lump: most maps of a survey are small.
  std::vector<char> block(recordSize * static_cast<std::size_t>(std::min<std::uint64_t>(records, recordsPerBlock)));
  // 5000 records are read as blocks of 2048, 2048 and 904, all into the one buffer.
  for (std::uint64_t first = 0; first < records; first += recordsPerBlock) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(recordsPerBlock, records - first));
    const std::size_t read = file.readUpTo(lump.entry.filePos + first * recordSize, block.data(), wanted * recordSize);
    // Only records read whole are visited. The view points into the buffer that the next block
    // overwrites, so visit must not keep it.
    for (std::size_t i = 0; i < read / recordSize; ++i)
      visit(std::string_view(block.data() + i * recordSize, recordSize));
    // A short read means the file gives no more of the lump, so the later blocks are not tried.
    if (read != wanted * recordSize) return;
  }
}

// Counts names while the UDMF reader drives it: beginBlock fixes the kind of block, and keysOf and
// blockAssignment then answer by that state.
class TextureKeys final : public udmf::Handler {
 public:
  explicit TextureKeys(TextureUses& uses) : uses_(uses) {}
  void globalAssignment(std::string_view, const udmf::Value&) override {}
  void beginBlock(std::string_view type) override {
    block_ = type == "sidedef" ? Block::Sidedef : type == "sector" ? Block::Sector : Block::Other;
  }
  void blockAssignment(std::string_view key, const udmf::Value& value) override {
    // A number or keyword under a texture key is not a name and counts nothing.
    if (value.kind != udmf::Value::Kind::String) return;
    if (block_ == Block::Sidedef && (key == "texturetop" || key == "texturebottom" || key == "texturemiddle"))
      count(uses_.walls, value.text);
    else if (block_ == Block::Sector && (key == "texturefloor" || key == "textureceiling"))
      count(uses_.flats, value.text);
  }
  // The argument goes unused because block_ already holds the type. These lists must name the same
  // keys as blockAssignment tests.
  udmf::KeyChoice keysOf(std::string_view) const override {
    static constexpr std::string_view sideKeys[] = {"texturetop", "texturebottom", "texturemiddle"};
    static constexpr std::string_view sectorKeys[] = {"texturefloor", "textureceiling"};
    static constexpr udmf::KeyChoice sideChoice = udmf::KeyChoice::only(sideKeys);
    static constexpr udmf::KeyChoice sectorChoice = udmf::KeyChoice::only(sectorKeys);
    static constexpr udmf::KeyChoice noKeys = udmf::KeyChoice::only({});
    if (block_ == Block::Sidedef) return sideChoice;
    if (block_ == Block::Sector) return sectorChoice;
    return noKeys;
  }
  void endBlock() override { block_ = Block::Other; }
  // Errors are dropped, and the names counted around them stand.
  void syntaxError(const std::string&) override {}

 private:
  enum class Block { Other, Sidedef, Sector };
  TextureUses& uses_;
  Block block_ = Block::Other;
};

}  // namespace

TextureUses readTextureUses(platform::ReadableFile& file, const FoundMap& map) {
  TextureUses uses;
  if (map.format == MapFormat::Udmf) {
    if (map.textmap) {
      TextureKeys keys(uses);
      udmf::readTextmap(file, map.textmap->entry.filePos, map.textmap->entry.size, keys);
    }
    // A UDMF map never falls through to the binary lumps, even when it has no TEXTMAP; its tallies
    // are then empty.
    return uses;
  }
  // A sidedef: x and y offsets, then the upper, lower and middle names of 8 bytes each.
  if (map.sidedefs)
    forEachRecord(file, *map.sidedefs, sidedefSize, [&](std::string_view side) {
      // The names begin after two 16-bit offsets, at bytes 4, 12 and 20; the last ends at 28,
      // before the sector number.
      for (const std::size_t at : {4, 12, 20}) count(uses.walls, side.substr(at, 8));
    });
  // A sector: floor and ceiling heights, then the floor and ceiling names.
  if (map.sectors)
    forEachRecord(file, *map.sectors, sectorSize, [&](std::string_view sector) {
      for (const std::size_t at : {4, 12}) count(uses.flats, sector.substr(at, 8));
    });
  return uses;
}

}  // namespace veldrun::maps

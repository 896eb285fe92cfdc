// Decoding TEXTURE1, TEXTURE2 and PNAMES.
#include "wad/TextureLumps.h"

#include "common/LittleEndian.h"
#include "common/PackedName.h"

namespace veldrun {

namespace {

// A map texture: name (8), masked (4), width and height (2 each), column directory (4),
// patch count (2), then 10 bytes a patch: x and y origin, patch index, step dir, colormap.
constexpr std::size_t textureHeaderSize = 22;
constexpr std::size_t patchSize = 10;

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

std::uint64_t comparedName(std::string_view bytes) {
  // Asked of every side and sector of a map: eight bytes are read as they are.
  if (bytes.size() >= 8) return asciiUpperPacked(packedLumpName(bytes.data()));
  char name[8] = {};
  for (std::size_t i = 0; i < bytes.size() && i < sizeof name; ++i) name[i] = bytes[i];
  return asciiUpperPacked(packedLumpName(name));
}

std::string packedNameText(std::uint64_t name) {
  std::string text;
  for (; name != 0; name >>= 8) text += static_cast<char>(name & 0xFF);
  return text;
}

std::vector<TextureDefinition> decodeTextureLump(std::string_view bytes) {
  std::vector<TextureDefinition> textures;
  if (bytes.size() < 4) return textures;
  const std::uint64_t count = readLittle32(bytesOf(bytes));
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t at = 4 + 4 * i;
    if (at + 4 > bytes.size()) break;
    const std::uint64_t offset = readLittle32(bytesOf(bytes) + at);
    if (offset > bytes.size() || bytes.size() - offset < textureHeaderSize) break;
    const unsigned char* texture = bytesOf(bytes) + offset;
    const std::size_t patches = readLittle16(texture + 20);
    if ((bytes.size() - offset - textureHeaderSize) / patchSize < patches) break;
    TextureDefinition definition;
    definition.name = comparedName(bytes.substr(offset, 8));
    definition.patches.reserve(patches);
    for (std::size_t p = 0; p < patches; ++p)
      definition.patches.push_back(readLittle16(texture + textureHeaderSize + patchSize * p + 4));
    textures.push_back(std::move(definition));
  }
  return textures;
}

std::vector<std::uint64_t> decodePnames(std::string_view bytes) {
  std::vector<std::uint64_t> names;
  if (bytes.size() < 4) return names;
  const std::uint64_t count = readLittle32(bytesOf(bytes));
  for (std::uint64_t i = 0; i < count && 4 + 8 * (i + 1) <= bytes.size(); ++i)
    names.push_back(comparedName(bytes.substr(4 + 8 * i, 8)));
  return names;
}

}  // namespace veldrun

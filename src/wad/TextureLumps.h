// The lumps that define wall textures: TEXTURE1 and TEXTURE2 (each texture a name and the
// patches it is drawn from, as indexes into PNAMES) and PNAMES (the patch names).
// Names are packed and upper-cased (common/PackedName.h), as the engines compare them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun {

struct TextureDefinition {
  std::uint64_t name = 0;
  std::vector<std::uint16_t> patches;  // PNAMES indexes, in the definition's order
};

// The textures of a TEXTURE1 or TEXTURE2 lump, in its order; a definition that runs past
// the lump's end, or an offset outside it, ends the list.
std::vector<TextureDefinition> decodeTextureLump(std::string_view bytes);

// The names of a PNAMES lump, in order; as many as its bytes hold when its count says more.
std::vector<std::uint64_t> decodePnames(std::string_view bytes);

// A name of at most eight bytes as the engines compare it: up to its first NUL, upper-cased.
std::uint64_t comparedName(std::string_view bytes);
// The bytes of a packed name, without its zeros.
std::string packedNameText(std::uint64_t name);

}  // namespace veldrun

// What one WAD gives to the textures and flats that the maps can use, and the textures and
// flats defined once an IWAD and a file are loaded together, by the rules of the file's ports:
// - the Boom family (vanilla to MBF21, UDMF): the last TEXTURE1 and the last TEXTURE2 of
//   both files (the file's replace the IWAD's whole), their patches through the last PNAMES;
// - Eternity: the Boom family's, with the lumps between TX_START and TX_END, and a flat may
//   serve as a wall texture; it reads no TEXTURES lump;
// - ZDoom: every TEXTURE1 and TEXTURE2 of both files, each with its own file's PNAMES (or
//   the IWAD's), the names TEXTURES defines and the lumps between TX_START and TX_END, and a
//   flat may serve as a wall texture and a texture as a flat.
// Flats are the lumps between F_START/F_END (or FF_) of either file; F_SKY1 is always there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/CompatLevel.h"
#include "platform/Platform.h"
#include "wad/TextureLumps.h"
#include "wad/WadFile.h"

namespace veldrun::probe {

using NameSet = std::unordered_set<std::uint64_t>;

struct WadResources {
  struct TextureLump {
    std::uint64_t index = 0;  // in the directory
    int number = 1;           // TEXTURE1 or TEXTURE2
    std::vector<TextureDefinition> textures;
    NameSet names;
    std::optional<std::size_t> pnames;  // the file's PNAMES before it, or else its first after
  };
  std::vector<TextureLump> textureLumps;
  std::vector<std::vector<std::uint64_t>> pnames;  // each PNAMES, in directory order
  // Every lump's name, where patches are looked up: an IWAD's always, a file's only when it
  // defines textures of its own (most files of a survey do not, and then nothing looks).
  NameSet lumps;
  NameSet flats, txTextures, texturesLump;  // F_, TX_, TEXTURES names
  NameSet allTextures;                      // of every TEXTURE1 and TEXTURE2
  std::vector<std::string> mapNames;        // the map headers, for the IWAD guess
  std::vector<std::string> warnings;

  const TextureLump* last(int number) const;
};

// Reads the directory and the texture lumps of an open WAD. Nothing when the directory or a
// texture lump cannot be read.
std::optional<WadResources> readWadResources(WadFile& wad, platform::ReadableFile& file, bool isIwad = false);

// Adds the names a TEXTURES lump (or a PK3's TEXTURES member) defines.
void addTexturesLumpNames(std::string_view text, NameSet& names);

enum class ResourceRules { Boom, Eternity, Zdoom };
ResourceRules resourceRulesFor(CompatLevel level);

// The IWAD's and the file's resources together, by one family's rules.
class DefinedResources {
 public:
  DefinedResources(const WadResources& iwad, const WadResources& file, ResourceRules rules);
  bool wallDefined(std::uint64_t name) const;
  bool flatDefined(std::uint64_t name) const;
  // Whether only the file's TEXTURES lump defines the wall texture: a map that uses it needs ZDoom.
  bool onlyTexturesLumpDefines(std::uint64_t name) const;

  std::uint64_t textureCount() const;
  std::uint64_t flatCount() const;
  // The patches the file's own texture definitions name that neither file holds, sorted;
  // a PNAMES index past its end adds a warning.
  std::vector<std::string> missingPatches(std::vector<std::string>& warnings) const;

 private:
  bool definedAsTexture(std::uint64_t name) const;
  const WadResources::TextureLump* inEffect(int number) const;
  const WadResources& iwad_;
  const WadResources& file_;
  ResourceRules rules_;
};

}  // namespace veldrun::probe

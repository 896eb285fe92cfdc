// Gathering a WAD's resources and putting two together.
#include "probe/WadResources.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "common/PackedName.h"
#include "maps/MapDetector.h"
#include "mods/ScriptScanner.h"
#include "probe/RecordText.h"
#include "wad/DirectoryEntries.h"

namespace veldrun::probe {

namespace {

// The most of a texture lump that is read: the largest megawads' TEXTURE1 are a few hundred KiB.
constexpr std::uint32_t textureLumpBound = 16u << 20;

// Names are compared in packed, upper-case form, so this constant can be matched directly against
// a set's entries.
constexpr std::uint64_t skyFlat = packedName("F_SKY1");

// Nothing is returned for a lump above the bound or for a short read. An empty lump is a success
// with empty bytes and needs no read.
std::optional<std::string> readLump(platform::ReadableFile& file, const DirectoryEntry& entry) {
  if (entry.size > textureLumpBound) return std::nullopt;
  std::string bytes(entry.size, '\0');
  if (entry.size > 0 && file.readUpTo(entry.filePos, bytes.data(), entry.size) != entry.size) return std::nullopt;
  return bytes;
}

// The marker range the directory walk is in. One value holds it, so a new start marker replaces
// the open range and does not nest in it.
enum class Namespace { None, Flats, Textures };

}  // namespace

// The names a TEXTURES lump defines: the word after Texture, WallTexture, Flat, Sprite or
// Graphic (and an optional "optional") at the top level; the blocks are skipped.
void addTexturesLumpNames(std::string_view text, NameSet& names) {
  // The scanner needs somewhere to put its warnings; only the names are wanted here, so they are
  // dropped.
  mods::Warnings ignored;
  mods::ScriptScanner scanner(text, ignored);
  for (mods::ScriptToken token = scanner.next(); token.kind != mods::ScriptToken::Kind::End; token = scanner.next()) {
    // Skipping the block keeps words inside a definition from being taken for definitions of their
    // own.
    if (token.is('{')) {
      scanner.skipBlock(token.line);
      continue;
    }
    if (!(token.isWord("texture") || token.isWord("walltexture") || token.isWord("flat") || token.isWord("sprite") ||
          token.isWord("graphic")))
      continue;
    // In "Texture optional WALL1" the first token read is "optional", so the next one, WALL1, is
    // the name. A token that is neither word nor string adds nothing.
    mods::ScriptToken name = scanner.next();
    if (name.isWord("optional")) name = scanner.next();
    if (name.kind == mods::ScriptToken::Kind::Word || name.kind == mods::ScriptToken::Kind::String)
      names.insert(comparedName(name.text));
  }
}

// Searches from the back, since the last lump of a number is the one in effect. Null means there
// is none. The pointer goes into textureLumps and is lost if that vector grows.
const WadResources::TextureLump* WadResources::last(int number) const {
  for (auto it = textureLumps.rbegin(); it != textureLumps.rend(); ++it)
    if (it->number == number) return &*it;
  return nullptr;
}

// One walk of the directory feeds the map detector, sorts names by marker range and decodes the
// texture lumps as they pass. A single unreadable texture lump or a cut directory voids the whole
// result, so a caller never gets a partial set that would make textures look missing.
std::optional<WadResources> readWadResources(WadFile& wad, platform::ReadableFile& file, bool isIwad) {
  WadResources resources;
  std::vector<std::uint64_t> names;
  // The cap limits what is set aside on the word of the header's count alone; a larger directory
  // still fits, as the vector grows.
  names.reserve(wad.lumpCount < 65536 ? wad.lumpCount : 65536);
  maps::MapDetector detector;
  Namespace inside = Namespace::None;
  const auto takeMap = [&](const maps::FoundMap* map) {
    if (map && map->header) resources.mapNames.push_back(map->name);
  };
  DirectoryEntries entries(wad);
  for (const auto& [i, entry] : entries) {
    // The detector sees each entry before any of the early continues below, since it needs the
    // unbroken sequence.
    takeMap(detector.add(i, entry));
    // Folding to upper case once here lets the later comparisons and set lookups be exact.
    const std::uint64_t name = asciiUpperPacked(packedLumpName(entry.name));
    names.push_back(name);
    // A marker ends its turn at once, so it is not recorded as a flat or texture itself.
    if (name == packedName("F_START") || name == packedName("FF_START")) {
      inside = Namespace::Flats;
      continue;
    }
    if (name == packedName("TX_START")) {
      inside = Namespace::Textures;
      continue;
    }
    if (name == packedName("F_END") || name == packedName("FF_END") || name == packedName("TX_END")) {
      inside = Namespace::None;
      continue;
    }
    const std::size_t length = packedNameLength(name);
    const std::string_view text(entry.name, std::min<std::size_t>(length, lumpNameSize));
    // Nested markers (F1_START, F2_END) are no flats.
    if (text.ends_with("_START") || text.ends_with("_END")) continue;
    if (inside == Namespace::Flats) resources.flats.insert(name);
    if (inside == Namespace::Textures) resources.txTextures.insert(name);
    const bool texture1 = name == packedName("TEXTURE1"), texture2 = name == packedName("TEXTURE2");
    if (!(texture1 || texture2 || name == packedName("PNAMES") || name == packedName("TEXTURES"))) continue;
    const std::optional<std::string> bytes = readLump(file, entry);
    if (!bytes) return std::nullopt;
    if (name == packedName("PNAMES")) {
      resources.pnames.push_back(decodePnames(*bytes));
    } else if (name == packedName("TEXTURES")) {
      addTexturesLumpNames(*bytes, resources.texturesLump);
    } else {
      WadResources::TextureLump lump;
      lump.index = i;
      lump.number = texture1 ? 1 : 2;
      lump.textures = decodeTextureLump(*bytes);
      // An index is kept and not a pointer, as the list may still grow. For the order PNAMES,
      // TEXTURE1, PNAMES, TEXTURE2 the two texture lumps get 0 and 1.
      if (!resources.pnames.empty()) lump.pnames = resources.pnames.size() - 1;
      for (const TextureDefinition& texture : lump.textures) {
        lump.names.insert(texture.name);
        resources.allTextures.insert(texture.name);
      }
      resources.textureLumps.push_back(std::move(lump));
    }
  }
  // The walk also ends quietly when the directory is cut, so this can be asked only after the
  // loop.
  if (entries.cutShort()) return std::nullopt;
  const std::optional<maps::FoundMap> open = detector.finish();
  takeMap(open ? &*open : nullptr);
  // This waits for the end of the walk, because a texture lump may come after the names it needs.
  if (isIwad || !resources.textureLumps.empty()) resources.lumps.insert(names.begin(), names.end());
  // A PNAMES after the texture lumps still serves them.
  for (WadResources::TextureLump& lump : resources.textureLumps)
    if (!lump.pnames && !resources.pnames.empty()) lump.pnames = 0;
  return resources;
}

// Every level other than ZDoom's and Eternity's falls to the Boom rules, including one added to
// the enum later.
ResourceRules resourceRulesFor(CompatLevel level) {
  if (level == CompatLevel::Zdoom) return ResourceRules::Zdoom;
  return level == CompatLevel::Eternity ? ResourceRules::Eternity : ResourceRules::Boom;
}

// Both resources are held by reference and must outlive this object.
DefinedResources::DefinedResources(const WadResources& iwad, const WadResources& file, ResourceRules rules)
    : iwad_(iwad), file_(file), rules_(rules) {}

// The choice is made for each number apart: a file with only a TEXTURE1 replaces the IWAD's, while
// the IWAD's TEXTURE2 stays in effect.
const WadResources::TextureLump* DefinedResources::inEffect(int number) const {
  const WadResources::TextureLump* own = file_.last(number);
  return own ? own : iwad_.last(number);
}

// ZDoom's rule adds up all definitions and is settled in the first return. The other two look only
// in the lumps in effect, so an IWAD texture that the file's TEXTURE1 leaves out is not defined
// for them.
bool DefinedResources::definedAsTexture(std::uint64_t name) const {
  if (rules_ == ResourceRules::Zdoom)
    return iwad_.allTextures.contains(name) || file_.allTextures.contains(name) || file_.texturesLump.contains(name) ||
           iwad_.txTextures.contains(name) || file_.txTextures.contains(name);
  for (const int number : {1, 2})
    if (const auto* lump = inEffect(number); lump && lump->names.contains(name)) return true;
  return rules_ == ResourceRules::Eternity && (iwad_.txTextures.contains(name) || file_.txTextures.contains(name));
}

bool DefinedResources::wallDefined(std::uint64_t name) const {
  if (definedAsTexture(name)) return true;
  return rules_ != ResourceRules::Boom && (iwad_.flats.contains(name) || file_.flats.contains(name));
}

// Flats of both files count under all rules, but only ZDoom goes on to accept a texture here.
bool DefinedResources::flatDefined(std::uint64_t name) const {
  if (name == skyFlat || iwad_.flats.contains(name) || file_.flats.contains(name)) return true;
  return rules_ == ResourceRules::Zdoom && definedAsTexture(name);
}

// Outside the Boom rules the answer is no. The wallDefined test keeps out a name that a texture
// lump in effect defines as well.
bool DefinedResources::onlyTexturesLumpDefines(std::uint64_t name) const {
  return rules_ == ResourceRules::Boom && file_.texturesLump.contains(name) && !wallDefined(name);
}

// The counts add to a set's size the names of the others it does not hold: the IWAD's sets,
// of hundreds of names, are not copied for every file of a survey.
namespace {

// Each name counts in the first set that holds it. For {A, B}, {B, C} and {C, D} the count is 2,
// then 1 for C, then 1 for D: 4 in all.
std::uint64_t unionSize(const std::vector<const NameSet*>& sets) {
  if (sets.empty()) return 0;
  std::uint64_t count = sets[0]->size();
  for (std::size_t i = 1; i < sets.size(); ++i)
    for (const std::uint64_t name : *sets[i]) {
      bool earlier = false;
      for (std::size_t j = 0; j < i && !earlier; ++j) earlier = sets[j]->contains(name);
      if (!earlier) ++count;
    }
  return count;
}

}  // namespace

// The sets must be the ones definedAsTexture looks in for the same rules, or the count and the
// lookups would disagree. A number with no lump in either file adds no set.
std::uint64_t DefinedResources::textureCount() const {
  if (rules_ == ResourceRules::Zdoom)
    return unionSize(
        {&iwad_.allTextures, &file_.allTextures, &file_.texturesLump, &iwad_.txTextures, &file_.txTextures});
  std::vector<const NameSet*> sets;
  for (const int number : {1, 2})
    if (const auto* lump = inEffect(number)) sets.push_back(&lump->names);
  if (rules_ == ResourceRules::Eternity) sets.insert(sets.end(), {&iwad_.txTextures, &file_.txTextures});
  return unionSize(sets);
}

std::uint64_t DefinedResources::flatCount() const { return unionSize({&iwad_.flats, &file_.flats}); }

// Only the file's own lumps are checked: all of them under ZDoom, otherwise the last of each
// number. Patches are then looked up among the lumps of both files. The file's lump names are
// there, since readWadResources keeps them whenever it found a texture lump.
std::vector<std::string> DefinedResources::missingPatches(std::vector<std::string>& warnings) const {
  std::vector<const WadResources::TextureLump*> own;
  if (rules_ == ResourceRules::Zdoom) {
    for (const auto& lump : file_.textureLumps) own.push_back(&lump);
  } else {
    for (const int number : {1, 2})
      if (const auto* lump = file_.last(number)) own.push_back(lump);
  }
  std::set<std::string> missing;
  std::set<std::string> cutShort;
  for (const WadResources::TextureLump* lump : own) {
    // The Boom family reads every texture through the last PNAMES; ZDoom through its file's own.
    const std::vector<std::uint64_t>* pnames = nullptr;
    // Under ZDoom the first branch fails only when the file has no PNAMES, and the IWAD's last is
    // then used. With none in either file the pointer stays null, and each patch is reported
    // against 0 names.
    if (rules_ == ResourceRules::Zdoom && lump->pnames)
      pnames = &file_.pnames[*lump->pnames];
    else if (!file_.pnames.empty())
      pnames = &file_.pnames.back();
    else if (!iwad_.pnames.empty())
      pnames = &iwad_.pnames.back();
    const std::string lumpName = lump->number == 1 ? "TEXTURE1" : "TEXTURE2";
    for (const TextureDefinition& texture : lump->textures)
      for (const std::uint16_t patch : texture.patches) {
        // Valid indices end one below the size: with 350 names, 349 is the last and 350 is already
        // past the end.
        if (!pnames || patch >= pnames->size()) {
          // The set drops repeats, so a texture that uses the same bad index several times gives
          // one message.
          cutShort.insert("the texture " + lumpNameUtf8(packedNameText(texture.name)) + " in " + lumpName +
                          " names patch " + std::to_string(patch) + ", past the end of PNAMES (" +
                          std::to_string(pnames ? pnames->size() : 0) + " names)");
          continue;
        }
        const std::uint64_t name = (*pnames)[patch];
        if (!file_.lumps.contains(name) && !iwad_.lumps.contains(name)) missing.insert(packedNameText(name));
      }
  }
  // A broken PNAMES may leave thousands of textures without patches: the first few tell it.
  constexpr std::size_t shown = 10;
  std::size_t told = 0;
  // The counter goes up for each message, but only the first ten are passed on. With 13 messages,
  // ten are added and the line below tells of 3 more.
  for (const std::string& warning : cutShort)
    if (told++ < shown) warnings.push_back(warning);
  if (cutShort.size() > shown)
    warnings.push_back(std::to_string(cutShort.size() - shown) + " more textures name patches past the end of PNAMES");
  std::vector<std::string> names;
  names.reserve(missing.size());
  // The set has already sorted the names and removed repeats, in their raw form; they become UTF-8
  // only here.
  for (const std::string& name : missing) names.push_back(lumpNameUtf8(name));
  return names;
}

}  // namespace veldrun::probe

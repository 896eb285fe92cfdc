// A PK3's record, its members laid out as GZDoom lays them out (archive/ArchiveLayout.h):
// a first pass in load order over the text members and the lumps of the embedded WADs, so
// that every map has its title and the later lump wins; then the maps, each member WAD read
// into memory alone and probed as a WAD's levels are.
#include "probe/Pk3Record.h"

#include <algorithm>
#include <map>
#include <memory>
#include <variant>

#include "archive/ArchiveLayout.h"
#include "archive/MemberPath.h"
#include "archive/ZipArchive.h"
#include "archive/ZipInMemory.h"
#include "common/AsciiCase.h"
#include "common/MemoryBudget.h"
#include "common/MessageText.h"
#include "common/PackedName.h"
#include "maps/LumpRecords.h"
#include "maps/MapAnalysis.h"
#include "maps/MapDetector.h"
#include "maps/TextureUses.h"
#include "mods/LumpsOfNote.h"
#include "platform/MemoryFile.h"
#include "probe/LevelChecksum.h"
#include "probe/LevelObject.h"
#include "probe/MapResources.h"
#include "probe/ModPass.h"
#include "probe/RecordText.h"
#include "wad/DirectoryEntries.h"
#include "wad/TextureLumps.h"
#include "wad/WadFile.h"

namespace veldrun::probe {

namespace {

// A member above this size that deflate packs more tightly than this ratio is taken as a
// zip bomb and not inflated: real WADs and text lumps stay far below it.
constexpr std::uint64_t bombCheckSize = 1u << 20;
constexpr std::uint64_t bombRatio = 100;
// The most of an ACS library member that is read.
constexpr std::uint64_t acsLibraryBound = 4u << 20;

// The embedded WADs' bytes kept from the first pass for the maps, at most this much in
// all; beyond it a WAD is read again when its maps are written.
constexpr std::uint64_t keptWadBytes = 64u << 20;

// An archive up to this size is read into memory whole before its records are read.
constexpr std::uint64_t smallArchiveBytes = 64u << 10;

// The archives a release zip wraps are held in memory while the record is written: at most
// this much of them in all, whatever number of them the zip holds.
constexpr std::uint64_t wrappedArchiveBytes = 128u << 20;

std::string quoted(const std::string& shownName) { return quotedName(shownName); }

std::string stemOf(const archive::LaidOutMember& laid) { return std::string(archive::splitMemberPath(laid.path).stem); }

archive::MemberRead readMember(const archive::ZipArchive& zip, const archive::ZipMember& member, std::uint64_t bound,
                               const std::string& shownName) {
  if (member.method == 8 && member.uncompressedSize > bombCheckSize &&
      member.uncompressedSize / bombRatio > member.compressedSize)
    return {{},
            "member " + quoted(shownName) + ": it claims " + std::to_string(member.uncompressedSize) + " bytes from " +
                std::to_string(member.compressedSize) + ", more than " + std::to_string(bombRatio) +
                " times its compressed size; it is not inflated"};
  archive::MemberRead read = zip.read(member, bound);
  if (read.ok()) return read;
  // The reader names the member as stored; a member of an archive inside another is named
  // with the archive it is in.
  const std::string readerPrefix = "member " + quotedName(member.name);
  if (read.warning.starts_with(readerPrefix))
    read.warning = "member " + quoted(shownName) + read.warning.substr(readerPrefix.size());
  return read;
}

// A WAD in memory, opened.
struct WadInMemory {
  std::unique_ptr<platform::MemoryFile> bytes;
  WadFile wad;
  MemoryBudget::Hold hold;  // the bytes count in the workers' budget as long as they are kept
};

std::unique_ptr<WadInMemory> openWadBytes(archive::MemberRead read, const std::string& name) {
  auto opened = std::make_unique<WadInMemory>();
  opened->bytes = std::make_unique<platform::MemoryFile>(std::move(read.bytes));
  opened->hold = std::move(read.hold);
  platform::MemoryFile& file = *opened->bytes;
  const auto problem = openWadFile(opened->wad, name,
                                   [&file](const std::string&) { return std::make_unique<maps::BorrowedFile>(file); });
  if (problem) return nullptr;
  return opened;
}

// The maps of a member WAD, found by their structure as a WAD's are, and the lumps between
// A_START and A_END by their upper-cased names, the last of a name winning: one walk of its
// directory.
struct MemberMaps {
  std::vector<maps::FoundMap> maps;
  std::size_t count = 0;  // all of them, where only the first is kept
  bool directoryCutShort = false;
  std::map<std::string, DirectoryEntry> acsLibraries;
};

MemberMaps findMemberMaps(WadFile& wad, bool firstOnly) {
  MemberMaps found;
  maps::MapDetector detector;
  const auto take = [&](const maps::FoundMap* map) {
    if (!map) return;
    if (!firstOnly || found.maps.empty()) found.maps.push_back(*map);
    ++found.count;
  };
  bool inLibraries = false;
  DirectoryEntries entries(wad);
  for (const auto& [index, entry] : entries) {
    take(detector.add(index, entry));
    const std::string_view name(entry.name, packedNameLength(packedLumpName(entry.name)));
    if (equalsIgnoringAsciiCase(name, "A_START"))
      inLibraries = true;
    else if (equalsIgnoringAsciiCase(name, "A_END"))
      inLibraries = false;
    else if (inLibraries)
      found.acsLibraries.insert_or_assign(asciiUpperCased(name), entry);
  }
  found.directoryCutShort = entries.cutShort();
  const std::optional<maps::FoundMap> open = detector.finish();
  take(open ? &*open : nullptr);
  return found;
}

// Where a level comes from: a map WAD under maps/ (its first map), or an embedded WAD (all).
struct LevelSource {
  const archive::ZipArchive* zip;
  const archive::ZipMember* member;
  std::string entry;    // the member as the record names it
  std::string stem;     // of a map WAD
  bool embedded;        // an embedded WAD, not a map WAD
  std::uint64_t order;  // in load order, for the order of compat evidence
  std::unique_ptr<WadInMemory> kept;
};

// The reading of one archive and the archives it wraps, in GZDoom's load order.
class ArchiveReading {
 public:
  explicit ArchiveReading(ModPass& pass) : pass_(pass) {}

  void gather(const archive::ZipArchive& zip, std::string_view stem, bool releaseZip, const std::string& prefix,
              int depth);
  void writeLevels(RecordWriter& writer, MapViews* views);
  const std::vector<std::string>& embedded() const { return embedded_; }
  // The textures and flats the archive defines, and the map names for the IWAD guess.
  const WadResources& resources() const { return resources_; }
  void checkResources(const ResourceCheck* check) { check_ = check; }

 private:
  bool overlaps(const archive::ZipArchive& zip, const archive::ZipMember& member, const std::string& prefix);
  void gatherOwnMember(const archive::ZipArchive& zip, const archive::LaidOutMember& laid, const std::string& prefix,
                       int depth, bool releaseZip);
  void gatherEmbeddedWad(const archive::ZipArchive& zip, const archive::ArchiveLayout& layout,
                         const archive::LaidOutMember& laid, const std::string& prefix);
  void gatherWrapped(const archive::ZipArchive& zip, const archive::LaidOutMember& laid, const std::string& prefix);
  void setIncludeReader(const archive::ZipArchive& zip, const archive::ArchiveLayout& layout,
                        const std::string& prefix);
  // The map's file context, with the archive's ACS libraries.
  maps::FileContext mapContext(const archive::ZipArchive& zip, std::string_view mapName);
  void writeMapWad(LevelSource& source, RecordWriter& writer, MapViews* views);
  void writeEmbeddedWad(LevelSource& source, RecordWriter& writer, MapViews* views);

  ModPass& pass_;
  std::uint64_t order_ = 0;
  std::uint64_t kept_ = 0;
  std::vector<LevelSource> levels_;
  std::vector<std::string> embedded_;
  std::vector<std::unique_ptr<archive::ZipInMemory>> wrapped_;
  std::uint64_t wrappedBytes_ = 0;
  std::vector<MemoryBudget::Hold> wrappedHolds_;            // the wrapped archives' bytes in the workers' budget
  std::map<const archive::ZipMember*, std::string> texts_;  // the text members read, by member
  WadResources resources_;
  const ResourceCheck* check_ = nullptr;
};

// What a member outside the embedded WADs defines, as GZDoom loads it: the stems under
// textures/, patches/ and flats/, and the names of a root TEXTURES, TEXTURE1 or TEXTURE2.
void addMemberResources(const archive::LaidOutMember& laid, const std::optional<std::string>& text,
                        WadResources& resources) {
  const archive::MemberPath path = archive::splitMemberPath(laid.path);
  const std::string_view top = path.folder.substr(0, path.folder.find('/'));
  if (equalsIgnoringAsciiCase(top, "textures") || equalsIgnoringAsciiCase(top, "patches"))
    resources.txTextures.insert(comparedName(path.stem));
  else if (equalsIgnoringAsciiCase(top, "flats"))
    resources.flats.insert(comparedName(path.stem));
  else if (!text)
    return;
  const std::optional<std::string> lump = mods::rootMemberLumpName(laid.path);
  if (lump == "TEXTURES") {
    addTexturesLumpNames(*text, resources.texturesLump);
  } else if (lump == "TEXTURE1" || lump == "TEXTURE2") {
    WadResources::TextureLump textures;
    textures.number = *lump == "TEXTURE1" ? 1 : 2;
    for (const TextureDefinition& texture : decodeTextureLump(*text)) textures.names.insert(texture.name);
    resources.allTextures.insert(textures.names.begin(), textures.names.end());
    resources.textureLumps.push_back(std::move(textures));
  }
}

// An embedded WAD's definitions join the archive's: its texture lumps count by their names
// only (their patches are not looked up across the archive's WADs).
void addWadResources(WadResources&& wad, WadResources& resources) {
  for (WadResources::TextureLump& lump : wad.textureLumps) {
    lump.textures.clear();
    lump.pnames.reset();
    resources.textureLumps.push_back(std::move(lump));
  }
  resources.flats.merge(wad.flats);
  resources.txTextures.merge(wad.txTextures);
  resources.texturesLump.merge(wad.texturesLump);
  resources.allTextures.merge(wad.allTextures);
  for (std::string& name : wad.mapNames) resources.mapNames.push_back(std::move(name));
}

bool isRootText(std::string_view path) {
  return path.find('/') == std::string_view::npos &&
         equalsIgnoringAsciiCase(archive::splitMemberPath(path).extension, "txt");
}

// A member whose data overlap another's is never read: a warning, once, where it is met.
bool ArchiveReading::overlaps(const archive::ZipArchive& zip, const archive::ZipMember& member,
                              const std::string& prefix) {
  if (!member.overlapsWith) return false;
  pass_.addWarning("member " + quoted(prefix + textUtf8(member.name)) + ": its data overlap those of member " +
                   quoted(prefix + textUtf8(zip.members()[*member.overlapsWith].name)) + "; it is not read");
  return true;
}

void ArchiveReading::gatherOwnMember(const archive::ZipArchive& zip, const archive::LaidOutMember& laid,
                                     const std::string& prefix, int depth, bool releaseZip) {
  const archive::ZipMember& member = zip.members()[laid.index];
  const std::string shown = prefix + textUtf8(member.name);
  if (overlaps(zip, member, prefix)) {
    pass_.addArchiveMember(order_++, laid.path, std::nullopt);
    return;
  }
  if (laid.role == archive::MemberRole::NotLoaded) {
    const bool atRoot = laid.path.find('/') == std::string::npos;
    const std::string extension = asciiLowerCased(archive::splitMemberPath(laid.path).extension);
    if (!atRoot)
      pass_.addWarning("member " + quoted(shown) + " is in a subfolder: not loaded");
    else if (extension == "pk7" || extension == "7z")
      pass_.addWarning("member " + quoted(shown) + " is a 7z archive: not read");
    else if (depth > 0)
      pass_.addWarning("member " + quoted(shown) + " is an archive in an archive in a zip: nothing that deep is read");
    else if (!releaseZip)
      pass_.addWarning("member " + quoted(shown) + " is an archive inside an archive: not loaded");
  }
  if (laid.role == archive::MemberRole::MapWad) {
    const std::string stem(archive::splitMemberPath(laid.path).stem);
    levels_.push_back({&zip, &member, shown, stem, false, order_, nullptr});
  }
  const std::optional<std::string> lump = mods::rootMemberLumpName(laid.path);
  const bool wantsText = lump && ModPass::wantsText(*lump);
  const bool texturesText = lump == "TEXTURES" || lump == "TEXTURE1" || lump == "TEXTURE2";
  const bool readmeCandidate = isRootText(laid.path) && !pass_.hasReleaseText();
  std::optional<std::string> text;
  if (wantsText || texturesText || readmeCandidate) {
    archive::MemberRead read = readMember(zip, member, titleLumpBound, shown);
    if (read.ok())
      text = std::move(read.bytes);
    else if (wantsText || texturesText)
      pass_.addWarning(read.warning + "; it is not read");
  }
  if (text && readmeCandidate) pass_.offerReleaseText(shown, *text);
  addMemberResources(laid, text, resources_);
  if (laid.role == archive::MemberRole::MapWad) resources_.mapNames.push_back(archive::mapNameOfStem(stemOf(laid)));
  pass_.addArchiveMember(order_++, laid.path,
                         text && wantsText ? std::optional<std::string_view>(*text) : std::nullopt);
  if (text) texts_.emplace(&member, std::move(*text));
}

// The companions of a WAD in an archive: STEM.deh, STEM.bex, STEM.txt in its folder.
std::vector<const archive::LaidOutMember*> archiveCompanions(const archive::ArchiveLayout& layout,
                                                             const archive::LaidOutMember& wad) {
  const archive::MemberPath wadPath = archive::splitMemberPath(wad.path);
  std::vector<const archive::LaidOutMember*> found;
  for (const std::string_view extension : {"deh", "bex", "txt"})
    for (const archive::LaidOutMember& other : layout.loadOrder) {
      const archive::MemberPath path = archive::splitMemberPath(other.path);
      if (path.folder == wadPath.folder && equalsIgnoringAsciiCase(path.stem, wadPath.stem) &&
          equalsIgnoringAsciiCase(path.extension, extension) && path.folder.size() + path.stem.size() > 0)
        found.push_back(&other);
    }
  return found;
}

void ArchiveReading::gatherEmbeddedWad(const archive::ZipArchive& zip, const archive::ArchiveLayout& layout,
                                       const archive::LaidOutMember& laid, const std::string& prefix) {
  const archive::ZipMember& member = zip.members()[laid.index];
  const std::string shown = prefix + textUtf8(member.name);
  if (overlaps(zip, member, prefix)) return;
  archive::MemberRead read = readMember(zip, member, memberWadBound, shown);
  if (!read.ok()) {
    pass_.addWarning(read.warning + "; it is not read");
    return;
  }
  const std::uint64_t size = read.bytes.size();
  std::unique_ptr<WadInMemory> wad = openWadBytes(std::move(read), member.name);
  if (!wad) {
    pass_.addWarning("member " + quoted(shown) + " is not a WAD; it is not read");
    return;
  }
  embedded_.push_back(shown);
  if (std::optional<WadResources> own = readWadResources(wad->wad, *wad->bytes))
    addWadResources(std::move(*own), resources_);
  const std::uint64_t first = order_;
  const std::string& bytes = wad->bytes->bytes();
  DirectoryEntries entries(wad->wad);
  for (const auto& [i, entry] : entries) {
    const std::string_view name(entry.name, packedNameLength(packedLumpName(entry.name)));
    std::optional<std::string_view> text;
    if (ModPass::wantsText(name)) {
      if (entry.size <= titleLumpBound && entry.filePos <= size && entry.size <= size - entry.filePos)
        text = std::string_view(bytes).substr(entry.filePos, entry.size);
      else
        pass_.addWarning("member " + quoted(shown) + ": its " + lumpNameUtf8(name) + " lump (entry " +
                         std::to_string(i) + ") is not read: it runs past the WAD's end or above the bound");
    }
    pass_.addLump(order_++, name, text);
  }
  if (entries.cutShort()) pass_.addWarning("member " + quoted(shown) + ": its WAD directory runs past its end");
  pass_.endEmbeddedDirectory();
  // Its patch after its own lumps, as -deh loads one; its text as the release's.
  for (const archive::LaidOutMember* companion : archiveCompanions(layout, laid)) {
    const archive::ZipMember& companionMember = zip.members()[companion->index];
    const std::string companionShown = prefix + textUtf8(companionMember.name);
    if (companionMember.overlapsWith) continue;  // warned as an own member
    // A text at the root was read already, as the release's text or a lump.
    const auto known = texts_.find(&companionMember);
    archive::MemberRead companionRead = known != texts_.end()
                                            ? archive::MemberRead{known->second, {}}
                                            : readMember(zip, companionMember, titleLumpBound, companionShown);
    if (!companionRead.ok()) {
      pass_.addWarning(companionRead.warning + "; it is not read");
      continue;
    }
    pass_.addCompanion(companionShown);
    if (equalsIgnoringAsciiCase(archive::splitMemberPath(companion->path).extension, "txt"))
      pass_.offerReleaseText(companionShown, companionRead.bytes);
    else
      pass_.addLump(order_++, "DEHACKED", std::string_view(companionRead.bytes));
  }
  LevelSource source{&zip, &member, shown, {}, true, first, nullptr};
  if (kept_ + size <= keptWadBytes) {
    kept_ += size;
    source.kept = std::move(wad);
  }
  levels_.push_back(std::move(source));
}

void ArchiveReading::gatherWrapped(const archive::ZipArchive& zip, const archive::LaidOutMember& laid,
                                   const std::string& prefix) {
  const archive::ZipMember& member = zip.members()[laid.index];
  const std::string shown = prefix + textUtf8(member.name);
  if (overlaps(zip, member, prefix)) return;
  // Counted by the size it declares, read or not, so that no number of members that lie
  // passes the budget.
  if (member.uncompressedSize > wrappedArchiveBytes - wrappedBytes_) {
    pass_.addWarning("member " + quoted(shown) + " is not read: with it the archives read from this zip would hold" +
                     " more than " + std::to_string(wrappedArchiveBytes) + " bytes");
    return;
  }
  wrappedBytes_ += member.uncompressedSize;
  archive::MemberRead read = readMember(zip, member, memberWadBound, shown);
  if (!read.ok()) {
    pass_.addWarning(read.warning + "; it is not read");
    return;
  }
  MemoryBudget::Hold hold = std::move(read.hold);
  auto opened = archive::ZipInMemory::open(std::move(read.bytes));
  if (const auto* message = std::get_if<std::string>(&opened)) {
    pass_.addWarning("member " + quoted(shown) + " is not a zip archive that can be read (" +
                     withoutControls(textUtf8(*message)) + "); it is not read");
    return;
  }
  embedded_.push_back(shown);
  wrapped_.push_back(std::make_unique<archive::ZipInMemory>(std::move(std::get<archive::ZipInMemory>(opened))));
  wrappedHolds_.push_back(std::move(hold));
  const std::string stem(archive::splitMemberPath(laid.path).stem);
  gather(wrapped_.back()->archive(), stem, false, shown + ":", 1);
}

// An include names a member by its path in the archive (its common folder stripped), in
// any letter case, or (as GZDoom also tries) a root member by its lump name. The archive
// outlives the reading; the layout is kept with the reader.
void ArchiveReading::setIncludeReader(const archive::ZipArchive& zip, const archive::ArchiveLayout& layout,
                                      const std::string& prefix) {
  auto members = std::make_shared<std::vector<archive::LaidOutMember>>(layout.loadOrder);
  pass_.setIncludeReader([&zip, members, prefix](std::string_view name) -> std::optional<std::string> {
    const auto read = [&](const archive::LaidOutMember& laid) -> std::optional<std::string> {
      const archive::ZipMember& member = zip.members()[laid.index];
      archive::MemberRead bytes = readMember(zip, member, titleLumpBound, prefix + textUtf8(member.name));
      if (!bytes.ok()) return std::nullopt;
      return std::move(bytes.bytes);
    };
    for (const archive::LaidOutMember& laid : *members)
      if (equalsIgnoringAsciiCase(laid.path, name)) return read(laid);
    for (const archive::LaidOutMember& laid : *members)
      if (mods::rootMemberLumpName(laid.path) == asciiUpperCased(name)) return read(laid);
    return std::nullopt;
  });
}

void ArchiveReading::gather(const archive::ZipArchive& zip, std::string_view stem, bool releaseZip,
                            const std::string& prefix, int depth) {
  // The directory's warnings of an archive inside the zip name that archive first.
  for (const std::string& warning : zip.warnings()) {
    std::string text;
    if (!prefix.empty()) text.append("in ").append(quoted(prefix.substr(0, prefix.size() - 1))).append(": ");
    text.append(withoutControls(textUtf8(warning)));
    pass_.addWarning(std::move(text));
  }
  const archive::ArchiveLayout layout = archive::layOutArchive(zip.members(), {stem, releaseZip && depth == 0});
  setIncludeReader(zip, layout, prefix);
  // The archive's map WADs are written in the order of its central directory.
  const std::size_t firstLevel = levels_.size();
  std::vector<const archive::LaidOutMember*> loaded;
  for (const archive::LaidOutMember& laid : layout.loadOrder) {
    if (laid.role == archive::MemberRole::EmbeddedWad || laid.role == archive::MemberRole::Wrapped)
      loaded.push_back(&laid);
    else
      gatherOwnMember(zip, laid, prefix, depth, releaseZip && depth == 0);
  }
  std::stable_sort(levels_.begin() + static_cast<std::ptrdiff_t>(firstLevel), levels_.end(),
                   [&](const LevelSource& a, const LevelSource& b) {
                     return a.member - zip.members().data() < b.member - zip.members().data();
                   });
  for (const archive::LaidOutMember* laid : loaded) {
    if (laid->role == archive::MemberRole::EmbeddedWad)
      gatherEmbeddedWad(zip, layout, *laid, prefix);
    else
      gatherWrapped(zip, *laid, prefix);
  }
}

maps::FileContext ArchiveReading::mapContext(const archive::ZipArchive& zip, std::string_view mapName) {
  maps::FileContext context = pass_.mapContext(mapName);
  // The libraries a map's scripts load are the archive's acs/NAME.o, as GZDoom finds them.
  context.library = [&zip](std::string_view name) -> std::optional<std::string> {
    for (const archive::ZipMember& library : zip.members()) {
      const archive::MemberPath path = archive::splitMemberPath(library.name);
      if (!equalsIgnoringAsciiCase(path.folder, "acs") || !equalsIgnoringAsciiCase(path.stem, name)) continue;
      archive::MemberRead read = readMember(zip, library, acsLibraryBound, textUtf8(library.name));
      if (read.ok()) return std::move(read.bytes);
    }
    return std::nullopt;
  };
  return context;
}

void ArchiveReading::writeMapWad(LevelSource& source, RecordWriter& writer, MapViews* views) {
  archive::MemberRead read = readMember(*source.zip, *source.member, memberWadBound, source.entry);
  if (!read.ok()) {
    pass_.addWarning(read.warning + "; its map is not read");
    return;
  }
  const std::string shown = quoted(source.entry);
  std::unique_ptr<WadInMemory> wad = openWadBytes(std::move(read), source.member->name);
  if (!wad) {
    pass_.addWarning("member " + shown + " is not a WAD; its map is not read");
    return;
  }
  const MemberMaps found = findMemberMaps(wad->wad, true);
  if (found.directoryCutShort) pass_.addWarning("member " + shown + ": its WAD directory runs past its end");
  if (found.maps.empty()) {
    pass_.addWarning("member " + shown + " holds no map");
    return;
  }
  const maps::FoundMap& map = found.maps.front();
  const std::string name = archive::mapNameOfStem(source.stem);
  std::shared_ptr<maps::MapShape> shape = shapeToView(views);
  maps::FileContext fileContext = mapContext(*source.zip, name);
  fileContext.shape = shape.get();
  maps::MapFacts facts = maps::analyseMap(*wad->bytes, map, fileContext);
  LevelContext context;
  context.name = textUtf8(name);
  context.archiveEntry = source.entry;
  context.title = pass_.title(source.stem);
  context.checksum = levelChecksum(wad->wad, *wad->bytes, map);
  if (!map.header)
    context.warnings.push_back("the map in member " + shown + " has no header lump");
  else if (!equalsIgnoringAsciiCase(map.name, source.stem))
    context.warnings.push_back("the map in member " + shown + " is named " + lumpNameUtf8(map.name) + " inside, not " +
                               textUtf8(name));
  if (found.count > 1)
    context.warnings.push_back("member " + shown + " holds " + std::to_string(found.count) +
                               " maps; only the first is read, as the ports play only it");
  if (check_ && facts.format != maps::MapFormat::Doom64)
    context.resources =
        checkMapResources(maps::readTextureUses(*wad->bytes, map), *check_, textUtf8(name), facts.compat);
  writeLevelObject(writer, map, facts, context);
  if (views) {
    views->view(*wad->bytes, {map, facts, context, name, std::move(shape)});
    views->settle();  // before the member's bytes go
  }
  pass_.addLevel(name, source.order, facts.compat);
}

void ArchiveReading::writeEmbeddedWad(LevelSource& source, RecordWriter& writer, MapViews* views) {
  std::unique_ptr<WadInMemory> wad = std::move(source.kept);
  if (!wad) {
    archive::MemberRead read = readMember(*source.zip, *source.member, memberWadBound, source.entry);
    if (read.ok()) wad = openWadBytes(std::move(read), source.member->name);
    if (!wad) {
      pass_.addWarning("member " + quoted(source.entry) + " could not be read again; its maps are not read");
      return;
    }
  }
  const MemberMaps found = findMemberMaps(wad->wad, false);
  const std::map<std::string, DirectoryEntry>& libraries = found.acsLibraries;
  for (const maps::FoundMap& map : found.maps) {
    maps::FileContext mapContext = pass_.mapContext(map.name);
    // The ACS libraries a map's BEHAVIOR loads are the WAD's own, between A_START and A_END.
    mapContext.library = [&](std::string_view name) -> std::optional<std::string> {
      const auto library = libraries.find(asciiUpperCased(name));
      const std::string& bytes = wad->bytes->bytes();
      if (library == libraries.end()) return std::nullopt;
      const DirectoryEntry& entry = library->second;
      if (entry.filePos > bytes.size() || entry.size > bytes.size() - entry.filePos) return std::nullopt;
      return bytes.substr(entry.filePos, entry.size);
    };
    std::shared_ptr<maps::MapShape> shape = shapeToView(views);
    mapContext.shape = shape.get();
    maps::MapFacts facts = maps::analyseMap(*wad->bytes, map, mapContext);
    LevelContext context;
    context.archiveEntry = source.entry;
    if (map.header) context.title = pass_.title(map.name);
    context.checksum = levelChecksum(wad->wad, *wad->bytes, map);
    if (facts.readFailure)
      context.warnings.push_back("a lump of this map runs past the end of member " + quoted(source.entry));
    if (check_ && facts.format != maps::MapFormat::Doom64)
      context.resources =
          checkMapResources(maps::readTextureUses(*wad->bytes, map), *check_, maps::mapDisplayName(map), facts.compat);
    writeLevelObject(writer, map, facts, context);
    if (views)
      views->view(*wad->bytes,
                  {map, facts, context, map.header ? std::optional<std::string_view>(map.name) : std::nullopt,
                   std::move(shape)});
    pass_.addLevel(map.header ? std::optional<std::string>(map.name) : std::nullopt,
                   source.order + (map.header ? map.header->index : 0), facts.compat);
  }
  if (views) views->settle();
}

void ArchiveReading::writeLevels(RecordWriter& writer, MapViews* views) {
  for (LevelSource& source : levels_) {
    if (source.embedded)
      writeEmbeddedWad(source, writer, views);
    else
      writeMapWad(source, writer, views);
  }
}

// The file's stem and whether it is a .zip, from its path.
struct ArchiveName {
  std::string stem;
  bool releaseZip = false;
};

ArchiveName archiveName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view file = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  const archive::MemberPath split = archive::splitMemberPath(file);
  return {std::string(split.stem), equalsIgnoringAsciiCase(split.extension, "zip")};
}

}  // namespace

bool startsLikeZip(platform::ReadableFile& file) {
  char magic[4] = {};
  if (file.readUpTo(0, magic, sizeof magic) != sizeof magic) return false;
  return magic[0] == 'P' && magic[1] == 'K' &&
         ((magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6) || (magic[2] == 7 && magic[3] == 8));
}

bool endsLikeSplitZip(platform::ReadableFile& file, std::uint64_t fileSize) {
  const auto opened = archive::ZipArchive::open(file, fileSize);
  const auto* message = std::get_if<std::string>(&opened);
  return message && *message == archive::severalDisksMessage;
}

bool startsLike7z(platform::ReadableFile& file) {
  static constexpr unsigned char signature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
  unsigned char magic[6] = {};
  return file.readUpTo(0, magic, sizeof magic) == sizeof magic && std::equal(magic, magic + 6, signature);
}

std::optional<RecordError> writePk3Members(const std::string& path, std::uint64_t fileSize,
                                           platform::ReadableFile& file, RecordWriter& writer, MapViews* views,
                                           IwadCatalogue* iwads) {
  writeString(writer, "type", "PK3");
  // A small archive, as most releases are, is read whole at once: its records and members
  // then cost no read of the file each.
  std::optional<platform::MemoryFile> whole;
  if (fileSize <= smallArchiveBytes) {
    std::string bytes(static_cast<std::size_t>(fileSize), '\0');
    if (file.readUpTo(0, bytes.data(), bytes.size()) == bytes.size()) whole.emplace(std::move(bytes));
  }
  auto opened = archive::ZipArchive::open(whole ? *whole : file, fileSize);
  if (const auto* message = std::get_if<std::string>(&opened)) {
    const ErrorKind kind =
        *message == archive::severalDisksMessage ? ErrorKind::UnsupportedArchive : ErrorKind::BadArchive;
    if (kind == ErrorKind::UnsupportedArchive)
      return writeError(
          writer, kind,
          "the zip archive " + shownPath(path) + " is split over several disks: such archives are not read");
    return writeError(writer, kind,
                      "the zip archive " + shownPath(path) + " is broken: " + withoutControls(textUtf8(*message)));
  }
  const archive::ZipArchive& zip = std::get<archive::ZipArchive>(opened);
  writeUnsigned(writer, "entries", zip.members().size());

  ModPass pass;
  ArchiveReading reading(pass);
  const ArchiveName name = archiveName(path);
  reading.gather(zip, name.stem, name.releaseZip, "", 0);

  // An actor lump's #include names a member by its path from the archive's root (after a
  // top folder that every member shares).
  pass.readActors([&](std::string_view name) -> std::optional<std::string> {
    std::string wanted(name);
    std::replace(wanted.begin(), wanted.end(), '\\', '/');
    for (const archive::ZipMember& member : zip.members()) {
      const std::string_view path = member.name;
      const std::size_t slash = path.find('/');
      const bool named = equalsIgnoringAsciiCase(path, wanted) ||
                         (slash != std::string_view::npos && equalsIgnoringAsciiCase(path.substr(slash + 1), wanted));
      if (member.isFolder() || member.overlapsWith || !named) continue;
      archive::MemberRead read = readMember(zip, member, titleLumpBound, textUtf8(member.name));
      if (read.ok()) return std::move(read.bytes);
      return std::nullopt;
    }
    return std::nullopt;
  });

  // With --iwad: the IWAD the archive's maps are checked against, as for a WAD.
  const IwadCatalogue::Iwad* iwad = nullptr;
  std::optional<ResourceCheck> check;
  if (iwads) {
    const std::optional<mods::Game> guess = pass.iwadGuess(reading.resources().mapNames);
    iwad = iwads->iwadFor(guess);
    if (!iwad)
      pass.addWarning(guess ? "--iwad auto found no IWAD for " + std::string(mods::gameName(*guess)) +
                                  ": the textures and flats are not checked"
                            : "--iwad auto: the file's game is not known, so its textures and flats are not checked");
    else if (!iwad->resources)
      pass.addWarning("the IWAD " + shownPath(iwad->path) +
                      " cannot be read as a WAD: the textures and flats are not checked");
    else {
      pass.checkTexturesByUse();
      check = ResourceCheck{&*iwad->resources, &reading.resources(), pass.ownCompatLevel()};
      reading.checkResources(&*check);
    }
  }

  writer.key("levels");
  writer.beginArray();
  reading.writeLevels(writer, views);
  writer.endArray();

  writer.key("embedded");
  writer.beginArray();
  for (const std::string& member : reading.embedded()) writer.string(member);
  writer.endArray();

  pass.writeFileMembers(writer);
  if (iwads) {
    writer.key("resources");
    writer.beginObject();
    writer.key("iwad");
    if (check) {
      writer.string(pathUtf8(iwad->path));
      const DefinedResources defined(*check->iwad, *check->file,
                                     resourceRulesFor(pass.fileCompatLevel(check->fileLevel)));
      writeUnsigned(writer, "textures", defined.textureCount());
      writeUnsigned(writer, "flats", defined.flatCount());
      writer.key("missing_patches");  // the archive's texture lumps name patches of several WADs: not checked
      writer.beginArray();
      writer.endArray();
    } else {
      writer.null();
    }
    writer.endObject();
  }
  pass.writeWarnings(writer);
  return std::nullopt;
}

}  // namespace veldrun::probe

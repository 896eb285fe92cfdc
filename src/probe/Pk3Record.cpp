// A PK3's record: one pass over the central directory for the text members, then one for
// the maps, each member WAD read into memory alone and probed as a WAD's levels are.
#include "probe/Pk3Record.h"

#include <algorithm>
#include <variant>

#include "archive/MemberPath.h"
#include "archive/ZipArchive.h"
#include "common/AsciiCase.h"
#include "maps/LumpRecords.h"
#include "maps/MapAnalysis.h"
#include "maps/MapDetector.h"
#include "mods/LumpsOfNote.h"
#include "platform/MemoryFile.h"
#include "probe/LevelObject.h"
#include "probe/ModPass.h"
#include "probe/RecordText.h"
#include "wad/WadFile.h"

namespace veldrun::probe {

namespace {

// A member above this size that deflate packs more tightly than this ratio is taken as a
// zip bomb and not inflated: real WADs and text lumps stay far below it.
constexpr std::uint64_t bombCheckSize = 1u << 20;
constexpr std::uint64_t bombRatio = 100;

// The member's name as the record and the warnings show it.
std::string shownMember(const archive::ZipMember& member) {
  return "'" + controlsAsQuestionMarks(textUtf8(member.name)) + "'";
}

archive::MemberRead readMember(const archive::ZipArchive& zip, const archive::ZipMember& member, std::uint64_t bound) {
  if (member.method == 8 && member.uncompressedSize > bombCheckSize &&
      member.uncompressedSize / bombRatio > member.compressedSize)
    return {{},
            "member " + shownMember(member) + ": it claims " + std::to_string(member.uncompressedSize) +
                " bytes from " + std::to_string(member.compressedSize) + ", more than " + std::to_string(bombRatio) +
                " times its compressed size; it is not inflated"};
  return zip.read(member, bound);
}

// The maps of a member WAD, found by their structure as a WAD's are: the first one and how many.
struct MemberMaps {
  std::optional<maps::FoundMap> first;
  std::size_t count = 0;
  bool directoryCutShort = false;
};

MemberMaps findMemberMaps(WadFile& wad) {
  MemberMaps found;
  maps::MapDetector detector;
  const auto take = [&](const maps::FoundMap* map) {
    if (!map) return;
    if (!found.first) found.first = *map;
    ++found.count;
  };
  for (std::uint64_t i = 0; i < wad.lumpCount && !found.directoryCutShort; ++i) {
    DirectoryEntry entry{};
    if (readDirectoryEntry(wad, i, entry))
      take(detector.add(i, entry));
    else
      found.directoryCutShort = true;
  }
  const std::optional<maps::FoundMap> open = detector.finish();
  take(open ? &*open : nullptr);
  return found;
}

void writeMemberMap(const archive::ZipArchive& zip, std::uint64_t index, const archive::ZipMember& member,
                    ModPass& pass, RecordWriter& writer, MapViews* views) {
  archive::MemberRead read = readMember(zip, member, memberWadBound);
  if (!read.ok()) {
    pass.addWarning(read.warning + "; its map is not read");
    return;
  }
  const std::string shown = shownMember(member);
  platform::MemoryFile bytes(std::move(read.bytes));
  WadFile wad;
  const auto problem = openWadFile(
      wad, member.name, [&bytes](const std::string&) { return std::make_unique<maps::BorrowedFile>(bytes); });
  if (problem) {
    pass.addWarning("member " + shown + " is not a WAD; its map is not read");
    return;
  }
  const MemberMaps found = findMemberMaps(wad);
  if (found.directoryCutShort) pass.addWarning("member " + shown + ": its WAD directory runs past its end");
  if (!found.first) {
    pass.addWarning("member " + shown + " holds no map");
    return;
  }
  const maps::FoundMap& map = *found.first;
  const maps::MapFacts facts = maps::analyseMap(bytes, map, pass.thingRules());
  const std::string stem(archive::splitMemberPath(member.name).stem);
  LevelContext context;
  context.name = textUtf8(stem);
  context.archiveEntry = textUtf8(member.name);
  context.title = pass.title(stem);
  if (!map.header)
    context.warnings.push_back("the map in member " + shown + " has no header lump");
  else if (!equalsIgnoringAsciiCase(map.name, stem))
    context.warnings.push_back("the map in member " + shown + " is named " + lumpNameUtf8(map.name) + " inside, not " +
                               textUtf8(stem));
  if (found.count > 1)
    context.warnings.push_back("member " + shown + " holds " + std::to_string(found.count) +
                               " maps; only the first is read");
  writeLevelObject(writer, map, facts, context);
  if (views) {
    views->view(bytes, {map, facts, context, stem});
    views->settle();  // before the member's bytes go
  }
  pass.addLevel(std::string(stem), index, facts.compat);
}

}  // namespace

bool startsLikeZip(platform::ReadableFile& file) {
  char magic[4] = {};
  if (file.readUpTo(0, magic, sizeof magic) != sizeof magic) return false;
  return magic[0] == 'P' && magic[1] == 'K' && ((magic[2] == 3 && magic[3] == 4) || (magic[2] == 5 && magic[3] == 6));
}

std::optional<RecordError> writePk3Members(const std::string& path, std::uint64_t fileSize,
                                           platform::ReadableFile& file, RecordWriter& writer, MapViews* views) {
  writeString(writer, "type", "PK3");
  auto opened = archive::ZipArchive::open(file, fileSize);
  if (const auto* message = std::get_if<std::string>(&opened)) {
    if (writer.wantsErrorKindAhead()) writer.errorKindAhead(errorKindName(ErrorKind::BadArchive));
    return writeError(
        writer, ErrorKind::BadArchive,
        "the zip archive " + shownPath(path) + " is broken: " + controlsAsQuestionMarks(textUtf8(*message)));
  }
  const archive::ZipArchive& zip = std::get<archive::ZipArchive>(opened);
  const auto& members = zip.members();
  writeUnsigned(writer, "entries", members.size());

  // The text members first, so that every map has its title when it is written.
  ModPass pass;
  for (const std::string& warning : zip.warnings()) pass.addWarning(controlsAsQuestionMarks(textUtf8(warning)));
  for (std::size_t i = 0; i < members.size(); ++i) {
    const archive::ZipMember& member = members[i];
    if (member.overlapsWith)
      pass.addWarning("member " + shownMember(member) + ": its data overlap those of member " +
                      shownMember(members[*member.overlapsWith]) + "; it is not read");
    const std::optional<std::string> lump = member.isFolder() ? std::nullopt : mods::rootMemberLumpName(member.name);
    std::optional<std::string> text;
    if (lump && ModPass::wantsText(*lump) && !member.overlapsWith) {
      archive::MemberRead read = readMember(zip, member, titleLumpBound);
      if (read.ok())
        text = std::move(read.bytes);
      else
        pass.addWarning(read.warning + "; it is not read");
    }
    pass.addArchiveMember(i, member.name, text ? std::optional<std::string_view>(*text) : std::nullopt);
  }

  // An actor lump's #include names a member by its path from the archive's root.
  pass.readActors([&](std::string_view name) -> std::optional<std::string> {
    std::string wanted(name);
    std::replace(wanted.begin(), wanted.end(), '\\', '/');
    for (const archive::ZipMember& member : members) {
      if (member.isFolder() || !equalsIgnoringAsciiCase(member.name, wanted)) continue;
      archive::MemberRead read = readMember(zip, member, titleLumpBound);
      if (read.ok()) return std::move(read.bytes);
      pass.addWarning(read.warning + "; it is not read");
      return std::nullopt;
    }
    return std::nullopt;
  });

  writer.key("levels");
  writer.beginArray();
  for (std::size_t i = 0; i < members.size(); ++i)
    if (archive::isMapWad(members[i].name) && !members[i].overlapsWith)
      writeMemberMap(zip, i, members[i], pass, writer, views);
  writer.endArray();

  pass.writeFileMembers(writer);
  pass.writeWarnings(writer);
  return std::nullopt;
}

}  // namespace veldrun::probe

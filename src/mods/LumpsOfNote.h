// The lumps a mod's record names because they tell what the mod does or needs, and the
// compatibility level that holding one of them shows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mods/CompatEvidence.h"

namespace veldrun::mods {

// In the order the record lists them.
inline constexpr std::array<std::string_view, 25> lumpsOfNote = {
    "DEHACKED", "COMPLVL", "UMAPINFO", "MAPINFO",  "ZMAPINFO", "EMAPINFO", "GAMEINFO", "DECORATE", "ZSCRIPT",
    "LANGUAGE", "SNDINFO", "ANIMDEFS", "TEXTURES", "GLDEFS",   "MUSINFO",  "SBARINFO", "SWITCHES", "ANIMATED",
    "GAMECONF", "SBARDEF", "SKYDEFS",  "DEMOLOOP", "PLAYPAL",  "COLORMAP", "ENDOOM",
};

// The index in lumpsOfNote of a lump name (any letter case), if it is one.
std::optional<std::size_t> findLumpOfNote(std::string_view name);
// The same for a name packed as a directory entry's (common/PackedName.h), which has no NUL inside.
std::optional<std::size_t> findLumpOfNote(std::uint64_t packedName);

// The level that holding this lump shows: SWITCHES and ANIMATED boom; TEXTURES zdoom;
// evidence "NAME lump". (DEHACKED tells by its text; DECORATE and ZSCRIPT by the maps that
// spawn their things.)
std::optional<CompatEvidence> lumpCompatEvidence(std::string_view name);
// "NAME lump" for a lump that only some ports read and that does not change how the maps
// play in the others: ZMAPINFO, MAPINFO, EMAPINFO, UMAPINFO, GAMEINFO, LANGUAGE, SNDINFO,
// GLDEFS, SBARINFO, MUSINFO, ANIMDEFS, and DECORATE and ZSCRIPT (which the file's record
// takes out again when a map spawns a thing they alone define).
std::optional<std::string> lumpExtra(std::string_view name);

// The lump name a PK3 member at the archive's root stands for: its name up to the first
// '.', upper-cased ("zmapinfo.txt" is ZMAPINFO); absent for a member in a folder.
std::optional<std::string> rootMemberLumpName(std::string_view path);

}  // namespace veldrun::mods

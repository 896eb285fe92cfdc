// The text file that comes with a release in the /idgames template ("Title : ...",
// "Author : ...", "Map # : ..."), read into its fields, and what it claims that can be
// checked against the file: its game and its maps.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::mods {

// The fields a record keeps, in its order.
enum class ReadmeField {
  Title,
  Filename,
  ReleaseDate,
  Author,
  Email,
  Description,
  Credits,
  Game,
  Maps,
  SinglePlayer,
  Cooperative,
  Deathmatch,
  Difficulty,
  Base,
  BuildTime,
  Editors,
  KnownBugs,
  MayNotRunWith,
  TestedWith,
};
inline constexpr std::size_t readmeFieldCount = 19;

// The record's member name of each field: "title", ..., "tested_with".
extern const std::array<std::string_view, readmeFieldCount> readmeFieldKeys;

struct Readme {
  // UTF-8; absent when the text has no such field.
  std::array<std::optional<std::string>, readmeFieldCount> fields;
  const std::optional<std::string>& operator[](ReadmeField field) const {
    return fields[static_cast<std::size_t>(field)];
  }
};

// The fields of a text in the template: a field line is a label and a colon; the lines
// that follow it, up to the next field line, a "*" heading or a line of '=' or '-', continue
// its value, joined by one space. Text that is not valid UTF-8 is read as code page 437.
// Nothing when fewer than three of the template's field lines are there.
std::optional<Readme> readReadme(std::string_view bytes);

// The game a Game field names: "doom", "doom2", "heretic" or "hexen"; nothing when it names
// none of them or more than one ("Doom / Doom 2", "Any").
std::optional<std::string> readmeGame(std::string_view game);

// The map names a Map # field lists, upper-cased, ranges ("MAP01-MAP05", "E1M1 to E1M9")
// spelled out.
std::vector<std::string> readmeMapNames(std::string_view maps);

}  // namespace veldrun::mods

// The lumps of note and the levels their presence shows.
#include "mods/LumpsOfNote.h"

#include <array>
#include <cstdint>
#include <utility>

#include "mods/LumpText.h"

namespace veldrun::mods {

namespace {

// A name of at most eight letters as one number, upper-cased: asked of every lump of a
// directory, the lookup is then a row of integer comparisons.
constexpr std::uint64_t packedName(std::string_view name) {
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    packed |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * i);
  }
  return packed;
}

constexpr std::array<std::uint64_t, lumpsOfNote.size()> packedLumpsOfNote = [] {
  std::array<std::uint64_t, lumpsOfNote.size()> packed{};
  for (std::size_t i = 0; i < lumpsOfNote.size(); ++i) packed[i] = packedName(lumpsOfNote[i]);
  return packed;
}();

// Per byte, whether some lump of note begins with it, in either letter case.
constexpr std::array<bool, 256> firstLetters = [] {
  std::array<bool, 256> letters{};
  for (const std::string_view lump : lumpsOfNote) {
    letters[static_cast<unsigned char>(lump[0])] = true;
    letters[static_cast<unsigned char>(lump[0] - 'A' + 'a')] = true;
  }
  return letters;
}();

}  // namespace

std::optional<std::size_t> findLumpOfNote(std::string_view name) {
  // All are 6 to 8 letters, none with a NUL byte inside; the length and the first letter
  // settle most names of a directory.
  if (name.size() < 6 || name.size() > 8 || !firstLetters[static_cast<unsigned char>(name[0])]) return std::nullopt;
  if (std::char_traits<char>::find(name.data(), name.size(), '\0') != nullptr) return std::nullopt;
  const std::uint64_t packed = packedName(name);
  for (std::size_t i = 0; i < packedLumpsOfNote.size(); ++i)
    if (packed == packedLumpsOfNote[i]) return i;
  return std::nullopt;
}

std::optional<CompatEvidence> lumpCompatEvidence(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, CompatLevel>, 10> telling = {{
      {"SWITCHES", CompatLevel::Boom},
      {"ANIMATED", CompatLevel::Boom},
      {"DECORATE", CompatLevel::Zdoom},
      {"ZSCRIPT", CompatLevel::Zdoom},
      {"ZMAPINFO", CompatLevel::Zdoom},
      {"GAMEINFO", CompatLevel::Zdoom},
      {"SNDINFO", CompatLevel::Zdoom},
      {"GLDEFS", CompatLevel::Zdoom},
      {"TEXTURES", CompatLevel::Zdoom},
      {"SBARINFO", CompatLevel::Zdoom},
  }};
  for (const auto& [lump, level] : telling)
    if (equalsIgnoringAsciiCase(name, lump)) return CompatEvidence{level, std::string(lump) + " lump"};
  return std::nullopt;
}

std::optional<std::string> rootMemberLumpName(std::string_view path) {
  if (path.empty() || path.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
  const std::size_t dot = path.find('.');
  const std::string_view stem = path.substr(0, dot);
  if (stem.empty()) return std::nullopt;
  return asciiUpperCased(stem);
}

}  // namespace veldrun::mods

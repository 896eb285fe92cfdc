// Reads the strings of LANGUAGE lumps, the string tables a MAPINFO `lookup` title names.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veldrun::mods {

// Keyed by the string's name upper-cased.
using StringTable = std::map<std::string, std::string, std::less<>>;

// The sections a lookup reads, in the order it reads them: [*], [enu], [en], [default].
struct LanguageTables {
  StringTable any, enu, en, fallback;
};

// Adds one LANGUAGE lump's strings; a later lump's string replaces an earlier one of the
// same name in the same section. A section header names one language or several
// (`[enu fr]`, its strings go to each); one that names `default` puts them in [default]
// only, as GZDoom does. `KEY = "text";`, adjacent strings joined; // and /* */ comments.
// Returns the warnings, "line N: ...".
std::vector<std::string> readLanguage(std::string_view text, LanguageTables& tables);

// The string a key names: from the first section, in lookup order, that holds it.
std::optional<std::string> lookUpLanguage(const LanguageTables& tables, std::string_view key);

}  // namespace veldrun::mods

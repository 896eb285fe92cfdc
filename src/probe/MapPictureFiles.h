// The pictures of --svg DIR: every map of a WAD, found by its structure, drawn into DIR/<file>/<map>.svg.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

namespace veldrun::probe {

// A path's last component, the name its folder of pictures takes ("a/b.wad" gives "b.wad").
std::string pathFileName(std::string_view path);

// Draws each map of the WAD into its picture in the folder, created once a map is found,
// reading each map's lumps record by record. Returns a one-line message for each picture it
// could not write; a file that is no WAD, or whose directory cannot be read, has no pictures.
std::vector<std::string> writeMapPictures(platform::ReadableFile& file, const std::filesystem::path& folder);

}  // namespace veldrun::probe

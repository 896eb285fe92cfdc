// Standard output and error as byte streams, for a program whose output is UTF-8 data
// rather than code page 437 text for a screen.
#pragma once

#include <string_view>

namespace veldrun::platform {

// Writes the bytes as they are (binary mode on Windows: no line end is changed).
void writeOutputBytes(std::string_view bytes);
// Writes UTF-8 text to the error stream: as it is, or as wide characters to a Windows console.
void writeErrorText(std::string_view utf8);
// Whether the error stream is a terminal or console.
bool errorStreamIsTerminal();

}  // namespace veldrun::platform

// Standard output and error as byte streams: the output of veldrun-probe, whose records are
// UTF-8 data rather than code page 437 text for a screen (veldrun writes through its Console).
#pragma once

#include <optional>
#include <string_view>

#include "platform/OutputFailure.h"

namespace veldrun::platform {

// A standard stream that was closed when the program started is held by a descriptor that
// takes no write: no file the run opens can take its number, so no record goes into a
// picture, and writing to it fails as writing to a closed stream does. Call it first.
void holdClosedStandardStreams();

// Writes the bytes as they are (binary mode on Windows: no line end is changed); the failure
// when standard output did not take them all.
std::optional<OutputFailure> writeOutputBytes(std::string_view bytes);
// Closes standard output at the end of the run: a file system that writes late (NFS, say)
// reports its error here.
std::optional<OutputFailure> closeOutput();
// Writes UTF-8 text to the error stream: as it is, or as wide characters to a Windows console.
// A failure there has nowhere to be told.
void writeErrorText(std::string_view utf8);
// Whether the error stream is a terminal or console.
bool errorStreamIsTerminal();

}  // namespace veldrun::platform

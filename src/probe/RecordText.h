// The strings of a record as UTF-8: lump names as code page 437, paths from the platform's
// bytes, a lump's text. Their control characters are shown by the rules of the writers and
// messages (common/ControlCharacters.h).
#pragma once

#include <string>
#include <string_view>

#include "common/MessageText.h"
#include "wad/WadFormat.h"

namespace veldrun::probe {

// The name's bytes up to the first NUL, at most eight, each as its code page 437 character;
// control bytes stay as they are, for the writer to escape.
std::string lumpNameUtf8(const char (&name)[lumpNameSize]);
std::string lumpNameUtf8(std::string_view bytes);

// The platform's bytes read as UTF-8, each byte that begins no valid sequence as U+FFFD.
std::string pathUtf8(std::string_view nativeBytes);

// Text from a lump (a UDMF namespace, a message that quotes one) read as UTF-8, each byte
// that begins no valid sequence as U+FFFD.
std::string textUtf8(std::string_view bytes);

// Whether every byte is ASCII, which is valid UTF-8 and the same text in code page 437.
bool isAscii(std::string_view bytes);

}  // namespace veldrun::probe

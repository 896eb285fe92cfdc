// Text between the UTF-16 of the Win32 API and the UTF-8 that the program keeps as its
// native strings on Windows.
#pragma once

#include <string>
#include <string_view>

namespace veldrun::platform::windows {

// UTF-16 as UTF-8. An unpaired surrogate, which Windows allows in a file name, is kept
// as its own three-byte form, so that toWide gives back exactly the same name.
std::string fromWide(std::wstring_view utf16);

// The inverse of fromWide. A byte that begins no sequence becomes U+FFFD.
std::wstring toWide(std::string_view utf8);

}  // namespace veldrun::platform::windows

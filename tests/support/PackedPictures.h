// The pictures the report page carries, unpacked as a browser unpacks them.
#pragma once

#include <string>
#include <string_view>

namespace veldrun::test {

// The bytes of a data-svg attribute's text: base64, then gzip, undone. Throws
// std::runtime_error for text that is not whole base64 of a whole gzip stream.
std::string unpackedPicture(std::string_view base64);

}  // namespace veldrun::test

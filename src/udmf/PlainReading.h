// The parts of a TEXTMAP read straight from the read buffer, without tokens, when they are plainly
// well formed (a block's header, its assignments); the lexer and the parser read whatever else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "udmf/KeyChoice.h"
#include "udmf/UdmfReader.h"

namespace veldrun::udmf {

struct PlainRead {
  const char* end;         // where the lexer reads on
  std::uint64_t lineEnds;  // passed on the way
};

// From `from`, inside a block, reads each assignment `key = value;` ahead that is plainly well
// formed and lies within [from, limit): an identifier key, a value that is a plain decimal, a
// keyword or a string (without escapes, for a chosen key), spaces and comments between. A chosen
// key's assignment goes to the handler as the parser would give it (the key lower-cased, in
// lowerKey when it needs a copy); the others pass unread. Stops before the first assignment it
// cannot vouch for: a '}', the buffer's end, a number of another form, anything the lexer would
// reject. So all it reads is what the lexer and the parser would have read without a syntax
// error, and from where it stops they read on as always. The byte at limit must be a NUL, as in
// the TEXTMAP's read buffer.
PlainRead readPlainAssignments(const char* from, const char* limit, const KeyChoice& keys, Handler& handler,
                               std::string& lowerKey);

struct PlainHeader {
  bool found = false;
  std::string_view type;             // as written, in the buffer
  std::uint64_t lineEndsBefore = 0;  // from `from` to the type
  PlainRead read{};                  // to after the '{'
};

// From `from`, after a block or at the top level: a block's header `type {` with spaces and
// comments before and inside, all within [from, limit), its type an identifier. Not found for
// anything else, which the lexer reads. The byte at limit must be a NUL.
PlainHeader readPlainBlockHeader(const char* from, const char* limit);

}  // namespace veldrun::udmf

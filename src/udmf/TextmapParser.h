// The TEXTMAP grammar over a token stream, and how the reader goes on after a syntax error.
//
//   textmap    := { assignment | block }
//   block      := identifier '{' { assignment } '}'
//   assignment := identifier '=' value ';'
//   value      := integer | float | quoted string | identifier (a keyword: true, false, ...)
//
// After a syntax error the reader reports it (one line, "TEXTMAP line N: ...") and skips tokens
// from the one that did not fit: a ';' ends the skip and reading goes on after it; a '{' opens a
// group that is skipped to its matching '}', after which reading goes on; a '}' that closes no
// skipped group ends the current block (an unexpected '}' outside a block is dropped). So a block
// inside a block is skipped whole, and the assignment in error is dropped, not guessed at.
// A block still open at the end of the lump is reported and ended. No number of errors ends the
// reading: every one is reported, and the handler decides how many to keep. The assignments of
// the keys a handler does not choose for a block are checked as closely as the others, so that
// their errors are the same, but make no value and no call. A key that is a number (Doom Builder
// writes `1 = true;`) is read as any key the handler does not know. A lump the file cannot give
// to its end is reported once, after what was read before it.
#pragma once

#include "udmf/TextmapSource.h"
#include "udmf/UdmfReader.h"

namespace veldrun::udmf {

void parseTextmap(TextmapSource& source, Handler& handler);

}  // namespace veldrun::udmf

// Reads a UDMF map's TEXTMAP lump as a stream of assignments and blocks for a handler.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Platform.h"
#include "udmf/KeyChoice.h"

namespace veldrun::udmf {

// One value on the right of an assignment.
struct Value {
  enum class Kind { Integer, Float, String, Keyword } kind = Kind::Integer;
  std::int64_t integer = 0;  // Integer
  double number = 0;         // Float; for Integer the same value as a double
  std::string_view text;     // String with escapes resolved, or Keyword as written; valid during the call only
  bool isTrue() const;       // Keyword "true", any letter case
};

// Receives what the reader finds, in the order of the lump. Keys and block types arrive
// lower-cased. Every beginBlock is followed by its endBlock, even when the lump ends early.
class Handler {
 public:
  virtual ~Handler() = default;
  Handler(const Handler&) = delete;  // a base, never copied: a copy would slice
  Handler& operator=(const Handler&) = delete;
  virtual void globalAssignment(std::string_view key, const Value& value) = 0;  // key lower-cased ("namespace")
  virtual void beginBlock(std::string_view type) = 0;                           // lower-cased ("thing", "linedef", ...)
  // Asked after each beginBlock: the keys of that block the handler reads. blockAssignment hears
  // only those; the others are checked, not read, so that their syntax errors are the same.
  virtual KeyChoice keysOf(std::string_view type) const {
    static_cast<void>(type);
    return KeyChoice::all();
  }
  virtual void blockAssignment(std::string_view key, const Value& value) = 0;  // lower-cased key
  virtual void endBlock() = 0;
  // One line of English with the line number; empty once listsSyntaxErrors() said no.
  virtual void syntaxError(const std::string& message) = 0;
  // Whether the next syntax error is worded: a handler that lists no more spares the words.
  virtual bool listsSyntaxErrors() const { return true; }

 protected:
  Handler() = default;
};

// Reads the TEXTMAP of size bytes at offset of the file through a bounded buffer (memory does not
// grow with the lump), calling the handler in order. Never throws for bad input: a syntax error is
// reported and the reader goes on after it (see TextmapParser.h for the rules); a lump that runs
// past the end of the file is reported once, and what was read before it stands.
void readTextmap(platform::ReadableFile& file, std::uint64_t offset, std::uint64_t size, Handler& handler);

}  // namespace veldrun::udmf

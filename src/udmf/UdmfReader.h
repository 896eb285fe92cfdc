// The UDMF TEXTMAP reader's interface: a streaming parse that calls a handler per assignment and block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace veldrun::udmf {

struct Value {
  enum class Kind { Integer, Float, String, Keyword } kind = Kind::Integer;
  std::int64_t integer = 0;  // Integer
  double number = 0;         // Float; for Integer the same value as a double
  std::string_view text;     // String with escapes resolved, or Keyword as written; valid during the call only
  bool isTrue() const;       // Keyword "true", any letter case
};

class Handler {
 public:
  virtual ~Handler() = default;
  virtual void globalAssignment(std::string_view key, const Value& value) = 0;  // key lower-cased ("namespace")
  virtual void beginBlock(std::string_view type) = 0;                          // lower-cased
  virtual void blockAssignment(std::string_view key, const Value& value) = 0;  // lower-cased key
  virtual void endBlock() = 0;
  virtual void syntaxError(const std::string& message) = 0;  // one line of English with the line number
};

// Reads the TEXTMAP of size bytes at offset of the file through a bounded buffer, calling the
// handler in order. Never throws for bad input.
void readTextmap(platform::ReadableFile& file, std::uint64_t offset, std::uint64_t size, Handler& handler);

}  // namespace veldrun::udmf

// Small pieces every part of a record's assembly writes: named values, the path as messages
// show it, and the error member.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "probe/ErrorKind.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

// The error of a record, with its one-line message that names the file.
struct RecordError {
  ErrorKind kind;
  std::string message;
};

// The path as messages show it: UTF-8, without control characters, in quotes.
std::string shownPath(const std::string& path);

void writeString(RecordWriter& writer, std::string_view key, std::string_view value);
inline void writeUnsigned(RecordWriter& writer, std::string_view key, std::uint64_t value) {
  writer.key(key);
  writer.unsignedInteger(value);
}

// The error member; returns the error for the caller to hand back.
RecordError writeError(RecordWriter& writer, ErrorKind kind, std::string message);

}  // namespace veldrun::probe

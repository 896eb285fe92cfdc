// Scopes for the nesting of a record: an object that begins a record, an object or an array
// where it is made and ends it where it goes out of scope, so that no end is forgotten on an
// early return and the nesting reads as the code's own blocks.
#pragma once

#include <exception>
#include <string_view>

#include "probe/RecordWriter.h"

namespace veldrun::probe {

namespace scopes {

// What the scopes share: the writer, and whether the block is left by an exception, when
// the record is abandoned and nothing more is written to it.
class Scope {
 public:
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  Scope(Scope&&) = delete;
  Scope& operator=(Scope&&) = delete;

 protected:
  explicit Scope(RecordWriter& writer) : writer_(writer), exceptions_(std::uncaught_exceptions()) {}
  ~Scope() = default;
  bool leftNormally() const { return std::uncaught_exceptions() == exceptions_; }
  RecordWriter& writer_;

 private:
  int exceptions_;
};

}  // namespace scopes

// A file's record: the record and its file object.
class RecordScope final : scopes::Scope {
 public:
  explicit RecordScope(RecordWriter& writer) : Scope(writer) {
    writer_.beginRecord();
    writer_.beginObject();
  }
  ~RecordScope() {
    if (!leftNormally()) return;
    writer_.endObject();
    writer_.endRecord();
  }
};

// An object: an array's element, or with a key, an object's member.
class ObjectScope final : scopes::Scope {
 public:
  explicit ObjectScope(RecordWriter& writer) : Scope(writer) { writer_.beginObject(); }
  ObjectScope(RecordWriter& writer, std::string_view key) : Scope(writer) {
    writer_.key(key);
    writer_.beginObject();
  }
  ~ObjectScope() {
    if (leftNormally()) writer_.endObject();
  }
};

// An array: an array's element, or with a key, an object's member.
class ArrayScope final : scopes::Scope {
 public:
  explicit ArrayScope(RecordWriter& writer) : Scope(writer) { writer_.beginArray(); }
  ArrayScope(RecordWriter& writer, std::string_view key) : Scope(writer) {
    writer_.key(key);
    writer_.beginArray();
  }
  ~ArrayScope() {
    if (leftNormally()) writer_.endArray();
  }
};

}  // namespace veldrun::probe

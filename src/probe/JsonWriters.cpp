// RapidJSON's streaming writers behind the record interface.
#include "probe/JsonWriters.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace veldrun::probe {

namespace {

constexpr std::size_t flushSize = std::size_t{8} * 1024;
constexpr double wholeNumberLimit = 9007199254740992.0;  // 2^53: every whole double below it is exact

// RapidJSON's output stream over a sink, in blocks. Inside the JSON array a record is one
// level deep: each line end the writer puts gets that level's indent right after it.
//
// Every byte of the output passes here, so the writer's reserved puts (the rapidjson
// specialisations below) are plain stores into room made ahead: a number, a key or a string
// costs one capacity check, not one a byte.
class SinkStream {
 public:
  using Ch = char;
  SinkStream(OutputSink& sink, bool indentLines) : sink_(sink), indentLines_(indentLines), buffer_(flushSize * 2) {}
  SinkStream(const SinkStream&) = delete;
  SinkStream& operator=(const SinkStream&) = delete;

  void Put(char c) {
    reserve(3);
    buffer_[length_++] = c;
    if (indentLines_ && c == '\n') {
      buffer_[length_++] = ' ';
      buffer_[length_++] = ' ';
    }
    if (length_ >= flushSize) Flush();
  }
  void Flush() {
    if (length_ != 0) sink_.write({buffer_.data(), length_});
    length_ = 0;
  }
  void putText(std::string_view text) {
    for (const char c : text) Put(c);
  }

  // Room for count more bytes put without a check; never a line end of the writer's own.
  void reserve(std::size_t count) {
    if (buffer_.size() - length_ >= count) return;
    Flush();
    if (buffer_.size() < count) buffer_.resize(count);
  }
  void putReserved(char c) { buffer_[length_++] = c; }
  void putReservedDigits(std::uint64_t value) {
    char* to = buffer_.data() + length_;
    length_ += static_cast<std::size_t>(rapidjson::internal::u64toa(value, to) - to);
  }
  void putBytes(std::string_view bytes) {
    reserve(bytes.size());
    putReservedBytes(bytes);
  }
  void putReservedBytes(std::string_view bytes) {
    char* to = buffer_.data() + length_;
    if (bytes.size() <= 16) {  // keys and numbers: shorter than a call to memcpy is worth
      for (const char c : bytes) *to++ = c;
    } else {
      std::memcpy(to, bytes.data(), bytes.size());
    }
    length_ += bytes.size();
  }

 private:
  OutputSink& sink_;
  bool indentLines_;
  std::vector<char> buffer_;
  std::size_t length_ = 0;
};

}  // namespace
}  // namespace veldrun::probe

namespace rapidjson {
template <>
inline void PutReserve(veldrun::probe::SinkStream& stream, size_t count) {
  stream.reserve(count);
}
template <>
inline void PutUnsafe(veldrun::probe::SinkStream& stream, char c) {
  stream.putReserved(c);
}
}  // namespace rapidjson

namespace veldrun::probe {
namespace {

// RapidJSON escapes the bytes below 0x20; DEL gets its escape too, so that no control byte
// of a lump name reaches a terminal that shows the output.
std::string quotedWithEscapes(std::string_view utf8) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\u00";
          out += hex[byte >> 4];
          out += hex[byte & 0x0F];
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// A string that needs no escape: no control byte, no quote, no backslash. Most of a record's
// text is such (every key, most names), and RapidJSON's escaping goes a byte at a time.
bool isPlainText(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') return false;
  }
  return true;
}

// RapidJSON's writer with whole-block puts for plain strings and integers. The value's
// punctuation (comma, colon, indent) is the writer's own, through its prefix.
template <class Base>
class BlockWriter : public Base {
 public:
  explicit BlockWriter(SinkStream& stream) : Base(stream) {}

  void plainString(std::string_view text) {
    prefix(rapidjson::kStringType);
    this->os_->reserve(text.size() + 2);
    this->os_->putReserved('"');
    this->os_->putReservedBytes(text);
    this->os_->putReserved('"');
    this->EndValue(true);
  }
  void unsignedInteger(std::uint64_t value) {
    char digits[20];
    number({digits, static_cast<std::size_t>(rapidjson::internal::u64toa(value, digits) - digits)});
  }
  // A member of an object with a whole number: the key, its colon and the digits with one
  // check of room. Only the compact writer, whose punctuation is a comma before every member
  // but the first; the member counts as the key and the value it is to the writer.
  bool unsignedMember(std::string_view name, std::uint64_t value) {
    if constexpr (requires { this->PrettyPrefix(rapidjson::kNumberType); }) {
      return false;
    } else {
      if (this->level_stack_.Empty()) return false;
      auto* level = this->level_stack_.template Top<typename Base::Level>();
      if (level->inArray || level->valueCount % 2 != 0) return false;
      char digits[20];
      const char* end = rapidjson::internal::u64toa(value, digits);
      SinkStream& stream = *this->os_;
      stream.reserve(name.size() + 4 + 20);
      if (level->valueCount > 0) stream.putReserved(',');
      stream.putReserved('"');
      stream.putReservedBytes(name);
      stream.putReserved('"');
      stream.putReserved(':');
      stream.putReservedBytes({digits, static_cast<std::size_t>(end - digits)});
      level->valueCount += 2;
      return true;
    }
  }
  // An object of whole-number members as one value: its punctuation before it is the
  // writer's own prefix, its braces and members go out with one check of room. Compact only.
  bool unsignedObject(std::span<const std::string_view> names, std::span<const std::uint64_t> values) {
    if constexpr (requires { this->PrettyPrefix(rapidjson::kObjectType); }) {
      return false;
    } else {
      std::size_t room = 2;
      for (const std::string_view name : names) room += name.size() + 4 + 20;
      this->Prefix(rapidjson::kObjectType);
      SinkStream& stream = *this->os_;
      stream.reserve(room);
      stream.putReserved('{');
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) stream.putReserved(',');
        stream.putReserved('"');
        stream.putReservedBytes(names[i]);
        stream.putReserved('"');
        stream.putReserved(':');
        stream.putReservedDigits(values[i]);
      }
      stream.putReserved('}');
      this->EndValue(true);
      return true;
    }
  }
  void signedInteger(std::int64_t value) {
    char digits[21];
    number({digits, static_cast<std::size_t>(rapidjson::internal::i64toa(value, digits) - digits)});
  }

 private:
  void number(std::string_view digits) {
    prefix(rapidjson::kNumberType);
    this->os_->putBytes(digits);
    this->EndValue(true);
  }
  void prefix(rapidjson::Type type) {
    if constexpr (requires { this->PrettyPrefix(type); })
      this->PrettyPrefix(type);
    else
      this->Prefix(type);
  }
};

template <class Writer>
class JsonRecordWriter final : public RecordWriter {
 public:
  // separator: what goes before the record; ending: what goes after it.
  JsonRecordWriter(OutputSink& sink, bool indentLines, std::string separator, std::string ending)
      : stream_(sink, indentLines), writer_(stream_), separator_(std::move(separator)), ending_(std::move(ending)) {
    if constexpr (requires { writer_.SetIndent(' ', 2); }) writer_.SetIndent(' ', 2);
  }

  void beginRecord() override {
    stream_.putText(separator_);
    writer_.Reset(stream_);
  }
  void endRecord() override {
    stream_.putText(ending_);
    stream_.Flush();
  }
  void beginObject() override { writer_.StartObject(); }
  void endObject() override { writer_.EndObject(); }
  void beginArray() override { writer_.StartArray(); }
  void endArray() override { writer_.EndArray(); }
  // The keys are the record's own member names: plain ASCII, never escaped.
  void key(std::string_view name) override { writer_.plainString(name); }
  void string(std::string_view utf8) override {
    if (isPlainText(utf8)) {
      writer_.plainString(utf8);
    } else if (utf8.find('\x7F') == std::string_view::npos) {
      writer_.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
    } else {
      const std::string quoted = quotedWithEscapes(utf8);
      writer_.RawValue(quoted.data(), quoted.size(), rapidjson::kStringType);
    }
  }
  void unsignedInteger(std::uint64_t value) override { writer_.unsignedInteger(value); }
  void unsignedMember(std::string_view name, std::uint64_t value) override {
    if (!writer_.unsignedMember(name, value)) RecordWriter::unsignedMember(name, value);
  }
  void unsignedObject(std::span<const std::string_view> names, std::span<const std::uint64_t> values) override {
    if (!writer_.unsignedObject(names, values)) RecordWriter::unsignedObject(names, values);
  }
  void signedInteger(std::int64_t value) override { writer_.signedInteger(value); }
  void number(double value) override {
    // A whole number as an integer (128, not 128.0); RapidJSON writes nothing for a value
    // that is not finite, so such a value is a null rather than a broken document.
    if (!std::isfinite(value))
      writer_.Null();
    else if (value == std::trunc(value) && std::fabs(value) < wholeNumberLimit)
      writer_.signedInteger(static_cast<std::int64_t>(value));
    else
      writer_.Double(value);
  }
  void boolean(bool value) override { writer_.Bool(value); }
  void null() override { writer_.Null(); }

 private:
  SinkStream stream_;
  Writer writer_;
  std::string separator_, ending_;
};

using CompactWriter = BlockWriter<rapidjson::Writer<SinkStream>>;
using IndentingWriter = BlockWriter<rapidjson::PrettyWriter<SinkStream>>;

}  // namespace

std::unique_ptr<RecordWriter> makeJsonLinesWriter(OutputSink& sink) {
  return std::make_unique<JsonRecordWriter<CompactWriter>>(sink, false, "", "\n");
}

std::unique_ptr<RecordWriter> makeJsonArrayWriter(OutputSink& sink, bool firstRecord) {
  // The array's own punctuation is written around the records: "[" before the first, a comma
  // between two, "]" at the end of the run.
  return std::make_unique<JsonRecordWriter<IndentingWriter>>(sink, true, firstRecord ? "[\n" : ",\n", "");
}

std::string_view jsonArrayClosing(bool anyRecord) { return anyRecord ? "\n]\n" : "[]\n"; }

}  // namespace veldrun::probe

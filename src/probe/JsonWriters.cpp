// RapidJSON's streaming writers behind the record interface.
#include "probe/JsonWriters.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include <array>
#include <cmath>
#include <string>

namespace veldrun::probe {

namespace {

constexpr std::size_t flushSize = std::size_t{8} * 1024;
constexpr double wholeNumberLimit = 9007199254740992.0;  // 2^53: every whole double below it is exact

// RapidJSON's output stream over a sink, in blocks. Inside the JSON array a record is one
// level deep: after each line end the stream adds that level's indent.
class SinkStream {
 public:
  using Ch = char;
  SinkStream(OutputSink& sink, bool indentLines) : sink_(sink), indentLines_(indentLines) {}
  SinkStream(const SinkStream&) = delete;
  SinkStream& operator=(const SinkStream&) = delete;

  // Every byte of the output passes here: a plain array, no check of a string's capacity.
  void Put(char c) {
    if (indentPending_) {
      buffer_[length_++] = ' ';
      buffer_[length_++] = ' ';
      indentPending_ = false;
    }
    buffer_[length_++] = c;
    indentPending_ = indentLines_ && c == '\n';
    if (length_ >= flushSize) Flush();
  }
  void Flush() {
    if (length_ != 0) sink_.write({buffer_.data(), length_});
    length_ = 0;
  }
  void putText(std::string_view text) {
    for (const char c : text) Put(c);
  }

 private:
  OutputSink& sink_;
  bool indentLines_;
  bool indentPending_ = false;
  std::array<char, flushSize + 2> buffer_{};  // a block, and an indent before one more byte
  std::size_t length_ = 0;
};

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
  void key(std::string_view name) override { writer_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size())); }
  void string(std::string_view utf8) override {
    if (utf8.find('\x7F') == std::string_view::npos) {
      writer_.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
    } else {
      const std::string quoted = quotedWithEscapes(utf8);
      writer_.RawValue(quoted.data(), quoted.size(), rapidjson::kStringType);
    }
  }
  void unsignedInteger(std::uint64_t value) override { writer_.Uint64(value); }
  void signedInteger(std::int64_t value) override { writer_.Int64(value); }
  void number(double value) override {
    // A whole number as an integer (128, not 128.0); RapidJSON writes nothing for a value
    // that is not finite, so such a value is a null rather than a broken document.
    if (!std::isfinite(value))
      writer_.Null();
    else if (value == std::trunc(value) && std::fabs(value) < wholeNumberLimit)
      writer_.Int64(static_cast<std::int64_t>(value));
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

using CompactWriter = rapidjson::Writer<SinkStream>;
using IndentingWriter = rapidjson::PrettyWriter<SinkStream>;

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

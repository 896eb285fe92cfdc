// RapidJSON's streaming writers behind the record interface.
#include "probe/JsonWriters.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "common/ControlCharacters.h"

namespace veldrun::probe {

namespace {

// A record goes out in blocks of this size; a record that has filled many goes on in larger
// blocks, which the output writes as they are rather than through a copy.
constexpr std::size_t flushSize = std::size_t{8} * 1024;
constexpr std::size_t largeFlushSize = std::size_t{64} * 1024;
constexpr unsigned fullBlocksBeforeLarge = 32;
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
    if (length_ >= flushAt_) flushFull();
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
    flushFull();
    if (buffer_.size() < count) buffer_.resize(count);
  }
  void putReserved(char c) { buffer_[length_++] = c; }
  // Copies of up to shortCopy bytes go as one block of that size, for which room was made
  // and which from has readable.
  static constexpr std::size_t shortCopy = 16;
  void putReservedShort(const char* from, std::size_t size) {
    if (size <= shortCopy)
      std::memcpy(buffer_.data() + length_, from, shortCopy);
    else
      std::memcpy(buffer_.data() + length_, from, size);
    length_ += size;
  }
  std::size_t length() const { return length_; }
  std::string_view written(std::size_t from) const { return {buffer_.data() + from, length_ - from}; }
  void putReservedDigits(std::uint64_t value) {
    if (value < 10) {  // most counts of a record
      buffer_[length_++] = static_cast<char>('0' + value);
      return;
    }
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
  // A flush because the block is full, not because the record ended.
  void flushFull() {
    Flush();
    if (++fullBlocks_ == fullBlocksBeforeLarge) {
      flushAt_ = largeFlushSize;
      buffer_.resize(std::max(buffer_.size(), largeFlushSize * 2));
    }
  }

  OutputSink& sink_;
  bool indentLines_;
  std::vector<char> buffer_;
  std::size_t length_ = 0;
  std::size_t flushAt_ = flushSize;
  unsigned fullBlocks_ = 0;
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
        if (isAsciiControl(byte)) {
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
    if (isAsciiControl(byte) || c == '"' || c == '\\') return false;
  }
  return true;
}

// RapidJSON's writer with whole-block puts for plain strings and integers. The value's
// punctuation (comma, colon, indent) is the writer's own, through its prefix.
template <class Base>
class BlockWriter : public Base {
  static constexpr std::size_t maxDigits = 20;  // of a 64-bit whole number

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
    prefix(rapidjson::kNumberType);
    this->os_->reserve(maxDigits);
    this->os_->putReservedDigits(value);
    this->EndValue(true);
  }
  // An object of whole-number members as one value: its punctuation before it is the
  // writer's own prefix, its braces and members go out with one check of room. Compact only.
  bool unsignedObject(std::span<const std::string_view> names, std::span<const std::uint64_t> values) {
    if constexpr (requires { this->PrettyPrefix(rapidjson::kObjectType); }) {
      return false;
    } else {
      this->Prefix(rapidjson::kObjectType);
      SinkStream& stream = *this->os_;
      const ObjectLayout& layout = layoutOf(names);
      // A skill's counts often equal the skill's before it: the same bytes again.
      if (lastObject_.repeatedBy(layout, values)) {
        stream.putBytes(lastObject_.bytes());
      } else {
        stream.reserve(layout.room);
        const std::size_t start = stream.length();
        for (std::size_t i = 0; i < names.size(); ++i) {
          stream.putReservedShort(layout.members.data() + layout.starts[i], layout.starts[i + 1] - layout.starts[i]);
          stream.putReservedDigits(values[i]);
        }
        if (names.empty()) stream.putReserved('{');
        stream.putReserved('}');
        lastObject_.keep(layout, values, stream.written(start));
      }
      this->EndValue(true);
      return true;
    }
  }
  void signedInteger(std::int64_t value) {
    char digits[maxDigits + 1];  // and its sign
    prefix(rapidjson::kNumberType);
    this->os_->putBytes({digits, static_cast<std::size_t>(rapidjson::internal::i64toa(value, digits) - digits)});
    this->EndValue(true);
  }

 private:
  // The punctuation and keys of an object of whole numbers, laid out once for its names:
  // '{"first":', then ',"next":' for each member after it.
  struct ObjectLayout {
    // The table of names it was laid out for, known by where it is (see unsignedObject).
    const std::string_view* names = nullptr;
    std::size_t count = 0;
    bool isFor(std::span<const std::string_view> others) const {
      return others.data() == names && others.size() == count;
    }
    std::string members;              // followed by shortCopy bytes of room, for whole-block copies
    std::vector<std::size_t> starts;  // member i's bytes are [starts[i], starts[i + 1])
    std::size_t room = 0;             // the most the object's bytes take, with the copies' overrun
  };
  const ObjectLayout& layoutOf(std::span<const std::string_view> names) {
    for (const ObjectLayout& layout : layouts_)
      if (layout.isFor(names)) return layout;
    ObjectLayout& layout = layouts_.emplace_back();
    layout.names = names.data();
    layout.count = names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
      layout.starts.push_back(layout.members.size());
      layout.members += i == 0 ? "{\"" : ",\"";
      layout.members += names[i];
      layout.members += "\":";
    }
    layout.starts.push_back(layout.members.size());
    layout.room = layout.members.size() + names.size() * maxDigits + 2 + SinkStream::shortCopy;
    layout.members.append(SinkStream::shortCopy, '\0');
    return layout;
  }
  // The few name sets of a record's objects, each laid out at its first use; a deque, so
  // that a layout stays where it is as others join.
  std::deque<ObjectLayout> layouts_;
  // The object written last, when it had few enough members to keep.
  class LastObject {
   public:
    bool repeatedBy(const ObjectLayout& layout, std::span<const std::uint64_t> values) const {
      if (bytes_.empty() || &layout != layout_ || values.size() != count_) return false;
      for (std::size_t i = 0; i < count_; ++i)
        if (values[i] != values_[i]) return false;
      return true;
    }
    void keep(const ObjectLayout& layout, std::span<const std::uint64_t> values, std::string_view bytes) {
      bytes_.clear();
      if (values.size() > values_.size()) return;
      layout_ = &layout;
      count_ = values.size();
      std::copy(values.begin(), values.end(), values_.begin());
      bytes_.assign(bytes);
    }
    const std::string& bytes() const { return bytes_; }

   private:
    const ObjectLayout* layout_ = nullptr;
    std::array<std::uint64_t, 16> values_{};
    std::size_t count_ = 0;
    std::string bytes_;  // empty: none kept
  } lastObject_;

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

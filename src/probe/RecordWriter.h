// The one interface between the probe's record assembly and its output formats: a record
// is told as "begin object or array, key, value, end", and each format writes it its way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace veldrun::probe {

struct LevelView;

// Where a writer's bytes go: standard output, or a buffer that keeps a file's record
// until its turn comes.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

class RecordWriter {
 public:
  virtual ~RecordWriter() = default;
  // One file object: the record begins and ends around the events of its members.
  virtual void beginRecord() = 0;
  virtual void endRecord() = 0;
  virtual void beginObject() = 0;
  virtual void endObject() = 0;
  virtual void beginArray() = 0;
  virtual void endArray() = 0;
  virtual void key(std::string_view name) = 0;
  virtual void string(std::string_view utf8) = 0;
  virtual void unsignedInteger(std::uint64_t value) = 0;
  virtual void signedInteger(std::int64_t value) = 0;
  // A finite number that may have a fraction, such as a UDMF vertex's position.
  virtual void number(double value) = 0;
  virtual void boolean(bool value) = 0;
  virtual void null() = 0;
  // An object of whole numbers only, such as a skill's counts: names[i] holds values[i].
  // names is a table of the program's own that lives as long as the program and never
  // changes: a format may lay out the object's keys once for it, known by where it is.
  virtual void unsignedObject(std::span<const std::string_view> names, std::span<const std::uint64_t> values);
  // One element of the levels array. A format that lays out a level its own way (a row of
  // columns) takes it whole, from the map's facts; the others have it told as its object.
  virtual void level(const LevelView& level);
};

}  // namespace veldrun::probe

// A TEXTMAP handler that writes down every call as one line of text, for tests and the fuzz target.
#pragma once

#include <charconv>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "udmf/UdmfReader.h"

namespace veldrun::test {

// Lines: "global KEY = VALUE", "begin TYPE", "key KEY = VALUE", "end", "error MESSAGE".
// VALUE is i:INTEGER, f:FLOAT (shortest form without exponent), s:TEXT or k:TEXT, with " (true)" when isTrue().
class UdmfRecorder final : public udmf::Handler {
 public:
  std::vector<std::string> calls;

  void globalAssignment(std::string_view key, const udmf::Value& value) override {
    calls.push_back("global " + std::string(key) + " = " + shown(value));
  }
  void beginBlock(std::string_view type) override { calls.push_back("begin " + std::string(type)); }
  void blockAssignment(std::string_view key, const udmf::Value& value) override {
    calls.push_back("key " + std::string(key) + " = " + shown(value));
  }
  void endBlock() override { calls.emplace_back("end"); }
  void syntaxError(const std::string& message) override { calls.push_back("error " + message); }

  static std::string shown(const udmf::Value& value) {
    std::string text;
    switch (value.kind) {
      case udmf::Value::Kind::Integer:
        text = "i:" + std::to_string(value.integer);
        // An integer's number is the same value as a double.
        if (value.number != static_cast<double>(value.integer)) text += " (number differs)";
        break;
      case udmf::Value::Kind::Float: {
        char buffer[400];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.number, std::chars_format::fixed).ptr;
        text = "f:" + std::string(buffer, end);
        break;
      }
      case udmf::Value::Kind::String: text = "s:" + std::string(value.text); break;
      case udmf::Value::Kind::Keyword: text = "k:" + std::string(value.text); break;
    }
    if (value.isTrue()) text += " (true)";
    return text;
  }
};

// A handler that reads some keys of some blocks, for the tests' and the fuzz target's TEXTMAPs:
// every key of a vertex, none of a sector or of lights, a few of the others, so that every kind
// of choice meets every kind of value.
class ChoosingUdmfRecorder final : public udmf::Handler {
 public:
  UdmfRecorder record;

  // Whether a key (lower-cased) of a block of this type reaches this handler.
  static bool chosen(std::string_view type, std::string_view key) { return choiceOf(type).wants(key); }

  void globalAssignment(std::string_view key, const udmf::Value& value) override {
    record.globalAssignment(key, value);
  }
  void beginBlock(std::string_view type) override { record.beginBlock(type); }
  udmf::KeyChoice keysOf(std::string_view type) const override { return choiceOf(type); }
  void blockAssignment(std::string_view key, const udmf::Value& value) override { record.blockAssignment(key, value); }
  void endBlock() override { record.endBlock(); }
  void syntaxError(const std::string& message) override { record.syntaxError(message); }

 private:
  static udmf::KeyChoice choiceOf(std::string_view type) {
    static constexpr std::string_view thingKeys[] = {"x", "a", "f", "texture", "on", "2", "skill1"};
    static constexpr std::string_view otherKeys[] = {"texturemiddle", "y", "q"};
    if (type == "vertex") return udmf::KeyChoice::all();
    if (type == "sector" || type == "lights") return udmf::KeyChoice::only({});
    return udmf::KeyChoice::only(type == "thing" ? std::span<const std::string_view>(thingKeys) : otherKeys);
  }
};

// What ChoosingUdmfRecorder hears: the calls of UdmfRecorder, less the keys it does not choose.
inline std::vector<std::string> chosenCalls(const std::vector<std::string>& everyKey) {
  std::vector<std::string> kept;
  std::string type;
  for (const std::string& call : everyKey) {
    if (call.starts_with("begin ")) type = call.substr(6);
    if (call.starts_with("key ")) {
      const std::string key = call.substr(4, call.find(" = ") - 4);
      if (!ChoosingUdmfRecorder::chosen(type, key)) continue;
    }
    kept.push_back(call);
  }
  return kept;
}

}  // namespace veldrun::test

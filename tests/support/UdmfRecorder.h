// A TEXTMAP handler that writes down every call as one line of text, for tests and the fuzz target.
#pragma once

#include <charconv>
#include <string>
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

}  // namespace veldrun::test

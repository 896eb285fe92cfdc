// libFuzzer target: the TEXTMAP reader on fuzzed bytes, read twice, through a buffer of 1 to 16
// bytes and through the real one: both reads must make the same calls, and the calls must keep
// the reader's promises (blocks paired, keys lower-cased, one-line messages, at most one a byte).
// Then twice more for a handler that chooses some keys: the same calls less the unchosen keys.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MemoryFile.h"
#include "support/UdmfRecorder.h"
#include "udmf/TextmapLexer.h"
#include "udmf/TextmapParser.h"
#include "udmf/TextmapSource.h"
#include "udmf/UdmfReader.h"

namespace {

using veldrun::udmf::Value;

// Byte 0: bits 0-3 the small buffer's size less one; bit 4 makes the lump 3 bytes longer than
// the file, so that its end cannot be read. The rest is the TEXTMAP.
constexpr unsigned char longerLump = 0x10;

void require(bool condition) {
  if (!condition) std::abort();
}

// An identifier, lower-cased unless upper case is allowed (a keyword value keeps its case).
bool isIdentifier(std::string_view text, bool upperAllowed) {
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  for (const char c : text)
    if (!((c >= 'a' && c <= 'z') || (upperAllowed && c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  return true;
}

// A key is an identifier, or an integer as editors write some keys of their own (`1 = true;`).
bool isIntegerText(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == 'x' || c == '+' || c == '-')) return false;
  return true;
}

bool isKey(std::string_view key) { return isIdentifier(key, false) || isIntegerText(key); }

class CheckingRecorder final : public veldrun::udmf::Handler {
 public:
  veldrun::test::UdmfRecorder record;
  bool inBlock = false;
  std::size_t errors = 0;
  std::size_t lumpSize = 0;

  void globalAssignment(std::string_view key, const Value& value) override {
    require(!inBlock && isKey(key));
    check(value);
    record.globalAssignment(key, value);
  }
  void beginBlock(std::string_view type) override {
    require(!inBlock && isKey(type));
    inBlock = true;
    record.beginBlock(type);
  }
  void blockAssignment(std::string_view key, const Value& value) override {
    require(inBlock && isKey(key));
    check(value);
    record.blockAssignment(key, value);
  }
  void endBlock() override {
    require(inBlock);
    inBlock = false;
    record.endBlock();
  }
  void syntaxError(const std::string& message) override {
    require(message.starts_with("TEXTMAP line "));
    for (const char c : message) require(c >= 0x20 && c < 0x7F);
    // No more than one error a byte, and the one about a file that ends early.
    require(++errors <= lumpSize + 1);
    record.syntaxError(message);
  }

 private:
  static void check(const Value& value) {
    if (value.kind == Value::Kind::Integer) require(value.number == static_cast<double>(value.integer));
    if (value.kind == Value::Kind::Keyword) require(isIdentifier(value.text, true));
    require(value.text.size() <= veldrun::udmf::longestToken);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t smallBuffer = (data[0] & 15u) + 1;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::uint64_t lumpSize = bytes.size() + ((data[0] & longerLump) ? 3 : 0);
  veldrun::platform::MemoryFile file(bytes);

  CheckingRecorder whole;
  whole.lumpSize = static_cast<std::size_t>(lumpSize);
  veldrun::udmf::readTextmap(file, 0, lumpSize, whole);
  require(!whole.inBlock);

  veldrun::test::UdmfRecorder pieces;
  veldrun::udmf::TextmapSource source(file, 0, lumpSize, smallBuffer);
  veldrun::udmf::parseTextmap(source, pieces);
  require(pieces.calls == whole.record.calls);

  // A handler that reads only some keys hears the same, less the others, through either buffer.
  const std::vector<std::string> chosen = veldrun::test::chosenCalls(whole.record.calls);
  veldrun::test::ChoosingUdmfRecorder choosing;
  veldrun::udmf::readTextmap(file, 0, lumpSize, choosing);
  require(choosing.record.calls == chosen);
  veldrun::test::ChoosingUdmfRecorder choosingPieces;
  veldrun::udmf::TextmapSource smallSource(file, 0, lumpSize, smallBuffer);
  veldrun::udmf::parseTextmap(smallSource, choosingPieces);
  require(choosingPieces.record.calls == chosen);
  return 0;
}

// The search of compiled ACS for calls of the specials that end a map.
#include "maps/BehaviorScan.h"

#include <cstring>

namespace veldrun::maps {

namespace {

// The p-codes that call a line special: 4 to 8 take the special as an operand and one to
// five arguments from the stack, 9 to 13 take the special and their arguments as operands
// (so 4 to 13 are searched as one range); ZDoom's 168 to 172 are the direct forms with
// one-byte arguments.
constexpr std::uint32_t firstStackCall = 4, lastDirectCall = 13;
constexpr std::uint32_t firstByteDirectCall = 168, lastByteDirectCall = 172;

bool endsMap(std::uint32_t special) { return special == 74 || special == 75 || special == 243 || special == 244; }

std::uint32_t word(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// The chunks of the enhanced formats from their start: "LOAD" names the libraries.
void readChunks(std::string_view lump, std::size_t at, BehaviorCalls& calls) {
  while (at + 8 <= lump.size()) {
    const std::string_view id = lump.substr(at, 4);
    const std::uint32_t size = word(lump, at + 4);
    if (size > lump.size() - at - 8) return;
    if (id == "LOAD") {
      const std::string_view names = lump.substr(at + 8, size);
      for (std::size_t start = 0; start < names.size();) {
        const std::size_t end = std::min(names.find('\0', start), names.size());
        if (end > start) calls.libraries.emplace_back(names.substr(start, end - start));
        start = end + 1;
      }
    }
    at += 8 + std::size_t{size};
  }
}

// Four-byte p-codes and operands: the Hexen format and "ACSE".
void scanWords(std::string_view code, BehaviorCalls& calls) {
  for (std::size_t at = 0; at + 8 <= code.size(); at += 4) {
    const std::uint32_t pcode = word(code, at);
    if (pcode < firstStackCall || pcode > lastDirectCall) continue;
    if (endsMap(word(code, at + 4))) calls.exitSpecials.insert(word(code, at + 4));
  }
}

// One-byte p-codes (two for 240 and up) and one-byte specials: "ACSe".
void scanBytes(std::string_view code, BehaviorCalls& calls) {
  for (std::size_t at = 0; at + 1 < code.size(); ++at) {
    const auto pcode = static_cast<unsigned char>(code[at]);
    const bool call = (pcode >= firstStackCall && pcode <= lastDirectCall) ||
                      (pcode >= firstByteDirectCall && pcode <= lastByteDirectCall);
    const auto special = static_cast<unsigned char>(code[at + 1]);
    if (call && endsMap(special)) calls.exitSpecials.insert(special);
  }
}

}  // namespace

BehaviorCalls scanBehavior(std::string_view lump) {
  BehaviorCalls calls;
  if (lump.size() < 8 || lump.substr(0, 3) != "ACS") return calls;
  const std::uint32_t directory = word(lump, 4);
  if (directory < 8 || directory > lump.size()) return calls;
  char format = lump[3];
  std::size_t codeEnd = directory;
  // A Hexen-format header may hide an enhanced lump: its real header sits just before the
  // directory, and its chunks, as the ports find them.
  if (format == '\0' && directory >= 12) {
    const std::string_view inner = lump.substr(directory - 4, 4);
    if (inner == "ACSE" || inner == "ACSe") {
      format = inner[3];
      const std::uint32_t chunks = word(lump, directory - 8);
      if (chunks >= 8 && chunks < directory - 8) {
        codeEnd = chunks;
        readChunks(lump.substr(0, directory - 8), chunks, calls);
      }
    }
  } else if (format == 'E' || format == 'e') {
    readChunks(lump, directory, calls);
  } else if (format != '\0') {
    return calls;
  }
  const std::string_view code = lump.substr(8, codeEnd - 8);
  if (format == 'e')
    scanBytes(code, calls);
  else
    scanWords(code, calls);
  return calls;
}

}  // namespace veldrun::maps

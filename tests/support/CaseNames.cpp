// Test case names from text.
#include "support/CaseNames.h"

namespace veldrun::test {

namespace {

// Turns arbitrary bytes into test names and printable literals. The overloads for word lists call
// the single-text ones and join the results, and both kinds share this digit table for bytes
// without a plain form.
constexpr char hex[] = "0123456789ABCDEF";

}  // namespace

std::string caseName(std::string_view text) {
  if (text.empty()) return "none";
  std::string name;
  for (const char c : text) {
    // A plain char may be negative, which would spoil the range tests and the table index below.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))
      name += c;
    else if (c == '-')
      name += "Minus";
    else if (c == '+')
      name += "Plus";
    else if (c == '*')
      name += "Star";
    else if (c == '?')
      name += "Qmark";
    else if (c == '.' || c == '/' || c == '_' || c == ' ')
      name += '_';
    else
      name += {'x', hex[byte >> 4], hex[byte & 0xF]};
  }
  return name;
}

std::string caseName(const std::vector<std::string>& words) {
  if (words.empty()) return "none";
  std::string name;
  // {"-f", "x.wad"} gives "Minusf_x_wad". An empty word gives "none", so the separator test holds
  // from the second word on.
  for (const std::string& word : words) name += (name.empty() ? "" : "_") + caseName(word);
  return name;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Both characters are printable, so they must be caught before the next test lets them through
    // unescaped.
    if (c == '"' || c == '\\')
      out += {'\\', c};
    else if (byte >= 0x20 && byte < 0x7F)
      out += c;
    else
      out += {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
  }
  return out + "\"";
}

std::string quoted(const std::vector<std::string>& words) {
  std::string out = "{";
  for (const std::string& word : words) out += (out.size() > 1 ? ", " : "") + quoted(word);
  return out + "}";
}

}  // namespace veldrun::test

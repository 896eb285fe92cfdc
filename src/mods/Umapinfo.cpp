// The UMAPINFO reader: map blocks of keys and values.
#include "mods/Umapinfo.h"

#include <string>

#include "mods/LumpText.h"
#include "mods/ScriptScanner.h"

namespace veldrun::mods {

namespace {

using Kind = ScriptToken::Kind;

// Reads the lump in one forward pass: read finds the map headers, readMap takes a block's keys,
// and readValues takes what follows an equals sign. They share one scanner, and where a token may
// not fit they peek first, so that it stays for the caller to handle. Findings and warnings gather
// in the reader and are moved out at the end, so a reader serves for one read.
bool isValue(const ScriptToken& token) { return token.kind == Kind::Word || token.kind == Kind::String; }

std::string shown(const ScriptToken& token) {
  return token.kind == Kind::End ? std::string("the end") : quotedForMessage(token.text);
}

class UmapinfoReader {
 public:
  explicit UmapinfoReader(std::string_view text) : scanner_(text, warnings_) {}

  TitleFindings read() {
    for (ScriptToken token = scanner_.next(); token.kind != Kind::End; token = scanner_.next()) {
      if (token.isWord("map")) {
        readMap(token.line);
      } else if (token.is('{')) {
        warn(token.line, "block without a MAP header skipped");
        scanner_.skipBlock(token.line);
      } else {
        warn(token.line, "unexpected " + shown(token) + " outside a MAP block skipped");
      }
    }
    findings_.warnings = warnings_.take();
    return std::move(findings_);
  }

 private:
  void warn(std::size_t line, const std::string& message) { warnings_.add(line, message); }

  void readMap(std::size_t headerLine) {
    // In a header without a name, such as map { ... }, the brace is left unread, so read then
    // skips the block as a whole instead of meeting its keys one by one.
    if (!isValue(scanner_.peek())) {
      warn(headerLine, "MAP without a map name");
      return;
    }
    const std::string name = asciiUpperCased(scanner_.next().text);
    // The block is still read to its closing brace, which keeps the scanner in step; only the
    // storing at the end is left out.
    if (name.empty()) warn(headerLine, "MAP with an empty name; its block is skipped");
    if (!scanner_.peek().is('{')) {
      warn(headerLine, "MAP " + quotedForMessage(name) + " without its { block");
      return;
    }
    scanner_.next();
    MapTitle title;
    while (true) {
      ScriptToken key = scanner_.next();
      if (key.is('}')) break;
      if (key.kind == Kind::End) {
        warn(headerLine, "MAP " + quotedForMessage(name) + " block not closed before the end");
        break;
      }
      if (key.is('{')) {
        warn(key.line, "nested block skipped");
        scanner_.skipBlock(key.line);
        continue;
      }
      if (key.kind != Kind::Word) {
        warn(key.line, "unexpected " + shown(key) + " where a key belongs skipped");
        continue;
      }
      // Only the key is dropped: in a b = 1 the word a is skipped and b becomes the next key.
      if (!scanner_.peek().is('=')) {
        warn(key.line, "key " + quotedForMessage(key.text) + " without '=' skipped");
        continue;
      }
      scanner_.next();
      readValues(key, title);
    }
    // Also reached when the text ended inside the block, and when no levelname was found; the map
    // then has an entry without a title.
    if (!name.empty()) findings_.maps.insert_or_assign(name, std::move(title));
  }

  // The values after '=': one, or several separated by commas.
  void readValues(const ScriptToken& key, MapTitle& title) {
    std::vector<ScriptToken> values;
    while (true) {
      // In key = } the brace stays unread, so readMap can still close the block with it.
      if (!isValue(scanner_.peek())) {
        warn(key.line, "key " + quotedForMessage(key.text) + " without a value before " + shown(scanner_.peek()));
        return;
      }
      values.push_back(scanner_.next());
      if (!scanner_.peek().is(',')) break;
      scanner_.next();
    }
    // Decided only after the list has been read, so that the values of other keys are consumed and
    // not taken for keys.
    if (!equalsIgnoringAsciiCase(key.text, "levelname")) return;
    if (values.size() != 1 || values.front().kind != Kind::String) {
      warn(key.line, "levelname is not one string; skipped");
      return;
    }
    title.title = std::move(values.front().text);
  }

  TitleFindings findings_;
  Warnings warnings_;
  ScriptScanner scanner_;
};

}  // namespace

TitleFindings readUmapinfo(std::string_view text) { return UmapinfoReader(text).read(); }

}  // namespace veldrun::mods

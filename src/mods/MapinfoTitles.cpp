// The MAPINFO and ZMAPINFO header reader.
#include "mods/MapinfoTitles.h"

#include <cstdio>
#include <string>

#include "mods/LumpText.h"
#include "mods/ScriptScanner.h"

namespace veldrun::mods {

namespace {

using Kind = ScriptToken::Kind;

// The map's lump name: Hexen writes MAP01 as the number 1.
std::string mapLumpName(const std::string& written) {
  if (allDigits(written) && written.size() <= 3) {
    char name[8];
    std::snprintf(name, sizeof name, "MAP%02d", std::stoi(written));
    return name;
  }
  return asciiUpperCased(written);
}

void readHeader(ScriptScanner& scanner, std::size_t line, TitleFindings& findings, Warnings& warnings) {
  const ScriptToken& nameToken = scanner.peek();
  if (nameToken.kind != Kind::Word && nameToken.kind != Kind::String) {
    warnings.add(line, "map header without a map name");
    return;
  }
  const ScriptToken name = scanner.next();
  MapTitle title;
  const ScriptToken& after = scanner.peek();
  if (after.isWord("lookup")) {
    scanner.next();
    const ScriptToken& key = scanner.peek();
    if (key.kind == Kind::String || (key.kind == Kind::Word && key.line == name.line)) {
      title.key = scanner.next().text;
      title.lookup = true;
    } else {
      warnings.add(line, "map " + quotedForMessage(name.text) + " lookup without its key");
    }
  } else if (after.kind == Kind::String || (after.kind == Kind::Word && after.line == name.line)) {
    // An unquoted title on the header line is a title too, as the ports read it.
    title.title = scanner.next().text;
  }
  if (name.text.empty()) {
    warnings.add(line, "map header with an empty name skipped");
    return;
  }
  findings.maps.insert_or_assign(mapLumpName(name.text), std::move(title));
}

void readTitles(std::string_view text, const IncludeReader* include, int depth, TitleFindings& findings,
                Warnings& warnings);

// `include NAME`: the named lump's maps, read in this place.
void readInclude(ScriptScanner& scanner, std::size_t line, const IncludeReader& include, int depth,
                 TitleFindings& findings, Warnings& warnings) {
  const ScriptToken& named = scanner.peek();
  if (named.kind != Kind::Word && named.kind != Kind::String) {
    warnings.add(line, "include without a lump name");
    return;
  }
  const std::string name = scanner.next().text;
  if (depth >= includeDepthLimit) {
    warnings.add(line, "include " + quotedForMessage(name) + " is more than " + std::to_string(includeDepthLimit) +
                           " deep; not followed");
    return;
  }
  const std::optional<std::string> text = include(name);
  if (!text) {
    warnings.add(line, "include " + quotedForMessage(name) + " names no lump; skipped");
    return;
  }
  // The warnings of the included lump's own lines name it; those of a deeper one name theirs.
  Warnings inside;
  readTitles(*text, &include, depth + 1, findings, inside);
  for (const std::string& warning : inside.take())
    warnings.add(warning.starts_with("line ") ? "include " + quotedForMessage(name) + " " + warning : warning);
}

void readTitles(std::string_view text, const IncludeReader* include, int depth, TitleFindings& findings,
                Warnings& warnings) {
  ScriptScanner scanner(text, warnings, true);
  for (ScriptToken token = scanner.next(); token.kind != Kind::End; token = scanner.next()) {
    if (include && token.isWord("include")) {
      readInclude(scanner, token.line, *include, depth, findings, warnings);
    } else if (token.isWord("map")) {
      readHeader(scanner, token.line, findings, warnings);
    } else if (token.is('{')) {
      // The block of a map or of anything else: nothing in it is a map header.
      scanner.skipBlock(token.line);
    } else if (token.is('}')) {
      warnings.add(token.line, "'}' without its '{' skipped");
    }
    // Any other word, string or '=' is a key, a value or the header of another block.
  }
}

}  // namespace

TitleFindings readMapinfoTitles(std::string_view text) {
  TitleFindings findings;
  Warnings warnings;
  readTitles(text, nullptr, 0, findings, warnings);
  findings.warnings = warnings.take();
  return findings;
}

TitleFindings readMapinfoTitles(std::string_view text, const IncludeReader& include) {
  TitleFindings findings;
  Warnings warnings;
  readTitles(text, &include, 0, findings, warnings);
  findings.warnings = warnings.take();
  return findings;
}

}  // namespace veldrun::mods

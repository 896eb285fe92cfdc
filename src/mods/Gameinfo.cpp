// The GAMEINFO reader.
#include "mods/Gameinfo.h"

#include "mods/LumpText.h"
#include "mods/ScriptScanner.h"

namespace veldrun::mods {

// Walks the tokens as key, '=' and comma-separated values, keeping the first value of an IWAD key
// and passing over the rest. A token that cannot open an assignment is skipped alone with a
// warning, and reading resumes at the next one.
GameinfoFindings readGameinfo(std::string_view text) {
  using Kind = ScriptToken::Kind;
  GameinfoFindings findings;
  Warnings warnings;
  ScriptScanner scanner(text, warnings);
  for (ScriptToken key = scanner.next(); key.kind != Kind::End; key = scanner.next()) {
    if (key.kind != Kind::Word || !scanner.peek().is('=')) {
      warnings.add(key.line, "unexpected " + quotedForMessage(key.text) + " skipped");
      continue;
    }
    scanner.next();
    bool first = true;
    while (scanner.peek().kind == Kind::Word || scanner.peek().kind == Kind::String) {
      ScriptToken value = scanner.next();
      if (first && key.isWord("IWAD")) findings.iwad = std::move(value.text);
      first = false;
      // Without a comma the list is over, so the next word is read as a new key.
      if (!scanner.peek().is(',')) break;
      scanner.next();
    }
    if (first) warnings.add(key.line, "key " + quotedForMessage(key.text) + " without a value");
  }
  findings.warnings = warnings.take();
  return findings;
}

}  // namespace veldrun::mods

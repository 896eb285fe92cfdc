// UMAPINFO's bossaction key, read apart from the titles.
#include "mods/UmapinfoBossActions.h"

#include <charconv>
#include <optional>

#include "mods/LumpText.h"
#include "mods/ScriptScanner.h"

namespace veldrun::mods {

namespace {

using Kind = ScriptToken::Kind;

// Goes through the tokens once, in or out of a map block, and collects the boss actions of each
// block. Values pile up until an equals sign or the closing brace shows that they are complete;
// endValues then judges them under the key they belong to. A block's list is stored at its closing
// brace, so a block cut off by the end of the text gives nothing. A number must fill its whole
// word: -1 is taken, 12a is not.
std::optional<std::int64_t> number(const ScriptToken& token) {
  std::int64_t value = 0;
  const char* end = token.text.data() + token.text.size();
  const auto [stop, error] = std::from_chars(token.text.data(), end, value);
  if (token.kind != Kind::Word || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

BossActionsByMap readUmapinfoBossActions(std::string_view text) {
  BossActionsByMap found;
  Warnings ignored;  // the title reader reports what does not parse
  ScriptScanner scanner(text, ignored);
  std::string map;
  bool inBlock = false, hasBossAction = false;
  std::vector<UmapinfoBossAction> actions;
  std::vector<ScriptToken> values;
  std::string key;
  // Runs one key late, since only the next equals sign tells where a list ended. In bossaction =
  // Fatso, 9, 5 next = 1 four values are gathered by the second equals sign; next is taken off as
  // the new key, and the three left make one action.
  const auto endValues = [&] {
    if (equalsIgnoringAsciiCase(key, "bossaction")) {
      // Set even by clear or by an entry that does not parse, so the map is then stored with a
      // list that may be empty, which differs from being absent.
      hasBossAction = true;
      if (values.size() == 1 && values[0].isWord("clear")) {
        actions.clear();
      } else if (values.size() == 3) {
        const auto special = number(values[1]), tag = number(values[2]);
        if (special && tag) actions.push_back({values[0].text, *special, *tag});
      }
    }
    values.clear();
    key.clear();
  };
  for (ScriptToken token = scanner.next(); token.kind != Kind::End; token = scanner.next()) {
    if (!inBlock) {
      if (token.isWord("map") && (scanner.peek().kind == Kind::Word || scanner.peek().kind == Kind::String)) {
        map = asciiUpperCased(scanner.next().text);
        if (scanner.peek().is('{')) {
          scanner.next();
          inBlock = true;
          hasBossAction = false;
          actions.clear();
        }
      }
      continue;
    }
    if (token.is('}')) {
      endValues();
      if (hasBossAction && !map.empty()) found.insert_or_assign(map, actions);
      inBlock = false;
    } else if (token.is('=')) {
      // The word before '=' was the key: it is the last value gathered.
      if (!values.empty()) {
        // A copy, because pop_back destroys the element that back refers to.
        const ScriptToken newKey = values.back();
        values.pop_back();
        endValues();
        key = newKey.text;
      }
    } else if (!token.is(',')) {
      values.push_back(std::move(token));
    }
  }
  return found;
}

std::int32_t bossActionEditorNumber(std::string_view thingType) {
  struct Named {
    std::string_view name;
    std::int32_t editorNumber;
  };
  static constexpr Named callers[] = {
      {"Fatso", 67}, {"BaronOfHell", 3003}, {"Arachnotron", 68}, {"SpiderMastermind", 7}, {"Cyberdemon", 16}};
  for (const Named& caller : callers)
    if (equalsIgnoringAsciiCase(thingType, caller.name)) return caller.editorNumber;
  return -1;
}

}  // namespace veldrun::mods

// The DECORATE, ZSCRIPT and DoomEdNums readers: declarations and a few properties, no states.
#include <charconv>

#include "mods/ActorDefinitions.h"
#include "mods/ActorTokens.h"
#include "mods/LumpText.h"
#include "mods/ScriptScanner.h"

namespace veldrun::mods {

// Gathers actor declarations and editor numbers from three kinds of lump text into one
// ActorFindings. For DECORATE and ZSCRIPT, readText walks the top-level tokens, hands declarations
// to their readers and comes back to itself through followInclude, with a shared Reading that
// bounds the includes. A declaration reader takes its header and then its block, and adds an actor
// only once the closing '}' was found. Each text collects its own warnings, which go into the
// findings under the lump's name when that text is done.
std::string_view actorLanguageName(ActorLanguage language) {
  return language == ActorLanguage::Decorate ? "DECORATE" : "ZSCRIPT";
}

namespace {

using Kind = ActorToken::Kind;

// Every lump read for one top-level lump, includes and all: a lump that includes itself
// again and again stops here.
constexpr int includeReadLimit = 256;

// State shared by one top-level lump and the lumps it includes. The references are the caller's,
// so a Reading must not outlive the call that made it. depth goes back down after an include;
// includesRead only grows.
struct Reading {
  const IncludeReader& include;
  ActorFindings& findings;
  int depth = 0;
  int includesRead = 0;
};

// The sign comes apart from the digits, as ActorTokens gives '-' as its own token. from_chars must
// stop exactly at the end, so "1.5" and "12abc" give nothing, nor does a number too large for 64
// bits.
std::optional<std::int64_t> wholeNumber(std::string_view text, bool negative) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

bool startsWithDigit(std::string_view word) { return !word.empty() && word[0] >= '0' && word[0] <= '9'; }

// The flag's name without a prefix such as MF2.: GZDoom accepts both.
std::string_view flagName(std::string_view word) {
  // The last dot counts: "MF2.BOSS" gives "BOSS".
  const std::size_t dot = word.rfind('.');
  return dot == std::string_view::npos ? word : word.substr(dot + 1);
}

// Names other than these five change nothing and give no warning. The last setting wins: +BOSS and
// then -BOSS leaves it off.
void setFlag(ActorDefinition& actor, std::string_view name, bool on) {
  if (equalsIgnoringAsciiCase(name, "ISMONSTER"))
    actor.isMonster = on;
  else if (equalsIgnoringAsciiCase(name, "COUNTKILL"))
    actor.countKill = on;
  else if (equalsIgnoringAsciiCase(name, "COUNTITEM"))
    actor.countItem = on;
  else if (equalsIgnoringAsciiCase(name, "BOSS"))
    actor.boss = on;
  else if (equalsIgnoringAsciiCase(name, "FRIENDLY"))
    actor.friendly = on;
}

// How a property block ended. After NextDeclaration the stop word is still unread, so readText can
// take it as a new declaration.
enum class BodyEnd { Closed, Unclosed, NextDeclaration };

// The properties of a block whose '{' was just read, through its '}'. Nested blocks (states,
// functions) are skipped; with stopWord, a line that begins with it ends the block early.
BodyEnd readProperties(ActorTokens& tokens, ActorDefinition& actor, std::size_t openingLine, Warnings& warnings,
                       std::string_view stopWord) {
  for (;;) {
    const ActorToken& ahead = tokens.peek();
    if (ahead.kind == Kind::End) {
      warnings.add(openingLine, "block of " + quotedForMessage(actor.name) + " not closed before the end");
      return BodyEnd::Unclosed;
    }
    if (!stopWord.empty() && ahead.firstOnLine && ahead.isWord(stopWord)) {
      warnings.add(openingLine, "block of " + quotedForMessage(actor.name) + " not closed before line " +
                                    std::to_string(ahead.line));
      return BodyEnd::NextDeclaration;
    }
    // A copy, because the peeks below overwrite what `ahead` refers to.
    const ActorToken token = tokens.next();
    if (token.is('}')) return BodyEnd::Closed;
    if (token.is('{')) {
      if (!tokens.skipBlock(token.line, stopWord)) {
        // At the end of the text skipBlock has already warned, so only a stop at the next
        // declaration needs a warning here.
        if (tokens.peek().kind != Kind::End)
          warnings.add(openingLine, "block of " + quotedForMessage(actor.name) + " not closed before line " +
                                        std::to_string(tokens.peek().line));
        return tokens.peek().kind == Kind::End ? BodyEnd::Unclosed : BodyEnd::NextDeclaration;
      }
    } else if ((token.is('+') || token.is('-')) && tokens.peek().kind == Kind::Word &&
               !startsWithDigit(tokens.peek().text)) {
      // A sign before a digit, as in `-5`, does not get here: it is a number, not a flag.
      setFlag(actor, flagName(tokens.next().text), token.is('+'));
    } else if (token.isWord("Health")) {
      const bool negative = tokens.peek().is('-');
      if (negative) tokens.next();
      // A word that is no whole number stays unread, and the loop takes it as the next token.
      if (tokens.peek().kind == Kind::Word)
        if (const auto value = wholeNumber(tokens.peek().text, negative)) {
          actor.health = *value;
          tokens.next();
        }
    } else if (token.isWord("Monster")) {
      actor.monster = true;
    } else if (token.isWord("DropItem") && tokens.peek().kind == Kind::String) {
      // The first name that is not empty is kept; later ones are consumed and dropped.
      if (actor.firstDropItem.empty()) actor.firstDropItem = std::string(tokens.peek().text);
      tokens.next();
    }
  }
}

// Declared ahead because followInclude calls readText, which itself reaches followInclude through
// readInclude.
void readText(Reading& reading, std::string_view lump, std::string_view text, ActorLanguage language);

void followInclude(Reading& reading, Warnings& warnings, std::size_t line, std::string_view name,
                   ActorLanguage language) {
  // Depth alone would not bound the work: a lump that includes itself twice doubles the reads at
  // each level. The total, which never goes down, stops that.
  if (reading.depth >= includeDepthLimit || reading.includesRead >= includeReadLimit) {
    warnings.add(line, "#include " + quotedForMessage(name) + " is nested too deep; not read");
    return;
  }
  // Without a reader, an include counts as not found. `included` must hold the text until readText
  // returns, because the tokens are views into it.
  const std::optional<std::string> included = reading.include ? reading.include(name) : std::nullopt;
  if (!included) {
    warnings.add(line, "#include " + quotedForMessage(name) + " names nothing in the file");
    return;
  }
  ++reading.includesRead;
  ++reading.depth;
  // The included lump's warnings go under its name, made one short line.
  std::string shown = quotedForMessage(name);
  readText(reading, shown.substr(1, shown.size() - 2), *included, language);
  --reading.depth;
}

// `#include "NAME"` at the top level.
void readInclude(Reading& reading, ActorTokens& tokens, Warnings& warnings, std::size_t line, ActorLanguage language) {
  if (tokens.peek().kind != Kind::String) {
    warnings.add(line, "#include without a quoted name");
    return;
  }
  const std::string name(tokens.next().text);
  followInclude(reading, warnings, line, name, language);
}

// DECORATE: after `actor`, the header and its block.
void readDecorateActor(ActorTokens& tokens, Warnings& warnings, std::size_t line, ActorFindings& findings) {
  ActorDefinition actor;
  actor.language = ActorLanguage::Decorate;
  if (tokens.peek().kind != Kind::Word && tokens.peek().kind != Kind::String) {
    warnings.add(line, "actor without a name skipped");
    return;
  }
  actor.name = std::string(tokens.next().text);
  if (tokens.peek().is(':')) {
    tokens.next();
    if (tokens.peek().kind == Kind::Word || tokens.peek().kind == Kind::String)
      actor.parent = std::string(tokens.next().text);
  }
  if (tokens.peek().isWord("replaces")) {
    tokens.next();
    if (tokens.peek().kind == Kind::Word || tokens.peek().kind == Kind::String)
      actor.replaces = std::string(tokens.next().text);
  }
  if (tokens.peek().kind == Kind::Word && startsWithDigit(tokens.peek().text)) {
    const auto number = wholeNumber(tokens.next().text, false);
    // 3001 is kept; 0 or 40000 is consumed but leaves the actor without an editor number.
    if (number && *number > 0 && *number <= 32767) actor.editorNumber = static_cast<std::int32_t>(*number);
  }
  if (tokens.peek().isWord("native")) tokens.next();
  if (!tokens.peek().is('{')) {
    // The odd token stays unread. After `actor Foo bar {`, readText goes on at `bar` and then
    // skips the whole block at its '{'.
    const ActorToken& odd = tokens.peek();
    warnings.add(line, "actor " + quotedForMessage(actor.name) + ": " +
                           (odd.kind == Kind::End ? std::string("no block before the end")
                                                  : "unexpected " + quotedForMessage(odd.text) + " in its header") +
                           "; skipped");
    return;
  }
  const std::size_t opening = tokens.next().line;
  // With `actor` as the stop word, a missing '}' costs only this actor: the next line that begins
  // with `actor` ends the block, and readText starts afresh there.
  const BodyEnd end = readProperties(tokens, actor, opening, warnings, "actor");
  // A block that never closes may hold anything: only a closed one defines the actor.
  if (end == BodyEnd::Closed) findings.actors.push_back(std::move(actor));
}

// ZSCRIPT: after `class`, the header and its body, whose `default` block holds the properties.
void readZscriptClass(ActorTokens& tokens, Warnings& warnings, std::size_t line, ActorFindings& findings) {
  ActorDefinition actor;
  actor.language = ActorLanguage::Zscript;
  if (tokens.peek().kind != Kind::Word) {
    warnings.add(line, "class without a name skipped");
    return;
  }
  actor.name = std::string(tokens.next().text);
  if (tokens.peek().is(':')) {
    tokens.next();
    if (tokens.peek().kind == Kind::Word) actor.parent = std::string(tokens.next().text);
  }
  if (tokens.peek().isWord("replaces")) {
    tokens.next();
    if (tokens.peek().kind == Kind::Word) actor.replaces = std::string(tokens.next().text);
  }
  // Qualifiers (abstract, native, play, version("4.0")) up to the body.
  for (int i = 0; i < 16 && !tokens.peek().is('{'); ++i) {
    const ActorToken& odd = tokens.peek();
    if (odd.kind == Kind::End || odd.is(';') || odd.is('}')) break;
    tokens.next();
  }
  if (!tokens.peek().is('{')) {
    warnings.add(line, "class " + quotedForMessage(actor.name) + ": no body after its header; skipped");
    return;
  }
  const std::size_t opening = tokens.next().line;
  for (;;) {
    const ActorToken token = tokens.next();
    if (token.kind == Kind::End) {
      warnings.add(opening, "class " + quotedForMessage(actor.name) + " not closed before the end");
      return;
    }
    if (token.is('}')) break;
    if (token.isWord("default") && tokens.peek().is('{')) {
      const std::size_t defaults = tokens.next().line;
      // No stop word here, since `Actor` is an ordinary type name in ZScript and may begin a line.
      // Anything but Closed then means that the text ended, which readProperties or skipBlock has
      // already warned of.
      if (readProperties(tokens, actor, defaults, warnings, {}) != BodyEnd::Closed) return;
    } else if (token.is('{') && !tokens.skipBlock(token.line)) {
      return;
    }
  }
  // Reached only through the class's own '}'. A class is recorded whatever its parent, even
  // without one.
  findings.actors.push_back(std::move(actor));
}

void readText(Reading& reading, std::string_view lump, std::string_view text, ActorLanguage language) {
  Warnings warnings;
  ActorTokens tokens(text, warnings);
  bool mixin = false;  // `mixin class` and `extend class` define no actor
  for (ActorToken token = tokens.next(); token.kind != Kind::End; token = tokens.next()) {
    if (token.isWord("#include")) {
      readInclude(reading, tokens, warnings, token.line, language);
    } else if (language == ActorLanguage::Decorate && token.isWord("actor")) {
      readDecorateActor(tokens, warnings, token.line, reading.findings);
    } else if (language == ActorLanguage::Zscript && token.isWord("class") && !mixin && !tokens.peek().is('<')) {
      readZscriptClass(tokens, warnings, token.line, reading.findings);
    } else if (token.is('{')) {
      // The result can be ignored: without a stop word, false means that the text ended, and the
      // next token ends this loop.
      tokens.skipBlock(token.line);
    }
    // Holds for the very next token only. In `mixin class Foo {` it is set when `class` is read,
    // so the class is passed over and its block skipped above.
    mixin = token.isWord("mixin") || token.isWord("extend");
  }
  // An included lump has added its warnings by now, so they come before those of the lump that
  // includes it.
  for (std::string& warning : warnings.take())
    reading.findings.warnings.push_back(std::string(lump) + " " + std::move(warning));
}

// The entries of a DoomEdNums block whose '{' was just read: `N = NAME[, args]`, one a line.
void readEditorNumbers(ScriptScanner& scanner, std::size_t openingLine, Warnings& warnings, ActorFindings& findings) {
  using ScriptKind = ScriptToken::Kind;
  for (;;) {
    const ScriptToken token = scanner.next();
    if (token.kind == ScriptKind::End) {
      warnings.add(openingLine, "DoomEdNums block not closed before the end");
      return;
    }
    if (token.is('}')) return;
    if (token.is('{')) {
      scanner.skipBlock(token.line);
      continue;
    }
    const auto number = token.kind == ScriptKind::Word ? wholeNumber(token.text, false) : std::nullopt;
    if (!number || !scanner.peek().is('=')) {
      warnings.add(token.line, "DoomEdNums entry " + quotedForMessage(token.text) + " skipped");
      continue;
    }
    scanner.next();
    const ScriptToken& name = scanner.peek();
    if (name.kind != ScriptKind::Word && name.kind != ScriptKind::String) {
      // The token after '=' stays unread, so a '}' there still closes the block.
      warnings.add(token.line, "DoomEdNums entry " + std::to_string(*number) + " without a class name skipped");
      continue;
    }
    const ScriptToken actor = scanner.next();
    // The arguments that may follow the name on its line.
    while (scanner.peek().is(',') || (scanner.peek().kind == ScriptKind::Word && scanner.peek().line == actor.line))
      scanner.next();
    // Checked after the arguments are consumed; otherwise those of a dropped entry such as `40000
    // = Foo, 1` would be read as entries themselves.
    if (*number <= 0 || *number > 32767) {
      warnings.add(token.line, "DoomEdNums number " + std::to_string(*number) + " is no editor number");
      continue;
    }
    // `none` is kept as an entry with an empty class name. A number given twice is added twice, in
    // reading order.
    findings.editorNumbers.push_back(
        {static_cast<std::int32_t>(*number), equalsIgnoringAsciiCase(actor.text, "none") ? std::string() : actor.text});
  }
}

}  // namespace

void readDecorate(std::string_view lump, std::string_view text, const IncludeReader& include, ActorFindings& findings) {
  Reading reading{include, findings};
  readText(reading, lump, text, ActorLanguage::Decorate);
}

void readZscript(std::string_view lump, std::string_view text, const IncludeReader& include, ActorFindings& findings) {
  Reading reading{include, findings};
  readText(reading, lump, text, ActorLanguage::Zscript);
}

void readDoomEdNums(std::string_view lump, std::string_view text, ActorFindings& findings) {
  // The title reader reads the same text and tells its odd comments and strings already.
  Warnings scannerWarnings;
  Warnings warnings;
  ScriptScanner scanner(text, scannerWarnings, true);
  bool afterDoomEdNums = false;
  for (ScriptToken token = scanner.next(); token.kind != ScriptToken::Kind::End; token = scanner.next()) {
    if (token.is('{')) {
      if (afterDoomEdNums)
        readEditorNumbers(scanner, token.line, warnings, findings);
      else
        scanner.skipBlock(token.line);
    }
    // True only when the word comes right before the '{'. Other blocks are skipped whole, so the
    // word inside one of them opens nothing.
    afterDoomEdNums = token.isWord("DoomEdNums");
  }
  for (std::string& warning : warnings.take())
    findings.warnings.push_back(std::string(lump) + " " + std::move(warning));
}

}  // namespace veldrun::mods

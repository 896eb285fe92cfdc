// Turns the TEXTMAP's tokens into handler calls, and recovers from syntax errors by the rules
// in TextmapParser.h.
#include "udmf/TextmapParser.h"

#include <string>

#include "common/AsciiCase.h"
#include "udmf/PlainReading.h"
#include "udmf/TextmapLexer.h"

namespace veldrun::udmf {

namespace {

// At most this many bytes of a name or number are quoted in a message.
constexpr std::size_t quotedBytes = 40;

std::string quoted(std::string_view text) {
  std::string shown(1, '\'');
  shown.append(text.substr(0, quotedBytes));
  if (text.size() > quotedBytes) shown.append("...");
  shown.push_back('\'');
  return shown;
}

class Parser {
 public:
  Parser(TextmapSource& source, Handler& handler)
      : source_(source), lexer_(source), handler_(handler), token_(lexer_.current()) {}
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  void run() {
    advance();
    while (!atEnd()) {
      if (!isKey()) {
        unexpected([&] { return std::string("expected a key or a block type"); });
        skip(false);
        continue;
      }
      takeKey();
      const std::uint64_t line = token_.line;
      advance();
      if (token_.kind == TokenKind::Equals) {
        assignment(false);
      } else if (token_.kind == TokenKind::OpenBrace) {
        blocks(line);
      } else {
        unexpected([&] { return "expected '=' or '{' after " + quoted(key_); });
        skip(false);
      }
    }
    if (token_.kind == TokenKind::ReadFailed) {
      handler_.syntaxError("TEXTMAP line " + std::to_string(lexer_.line()) + ": the file ends after " +
                           std::to_string(source_.bytesRead()) + " of the lump's " +
                           std::to_string(source_.lumpSize()) + " bytes; the rest is not read");
    }
  }

 private:
  void advance() { lexer_.advance(); }
  // To the next token of a block, after the plainly well-formed assignments ahead, which need
  // no tokens.
  void advanceInBlock() {
    const PlainRead read = readPlainAssignments(source_.next, source_.limit, keys_, handler_, key_);
    lexer_.resumeAt(read.end, read.lineEnds);
    lexer_.advance();
  }
  bool atEnd() const { return token_.kind == TokenKind::End || token_.kind == TokenKind::ReadFailed; }
  // A key is a name, or a number followed by '=' as editors write some of their own keys.
  bool isKey() const { return token_.kind == TokenKind::Identifier || token_.kind == TokenKind::Integer; }

  // The identifier just read, lower-cased, as the key or block type of what follows.
  void takeKey() { takeKey(lexer_.text()); }
  void takeKey(std::string_view written) {
    key_.assign(written);
    lowerAsciiInPlace(key_);
  }

  // At the '{' of a block whose type is key_: the block, and each block after it whose header is
  // plain, read without tokens; then the token after the last.
  void blocks(std::uint64_t line) {
    while (block(line)) {
      const PlainHeader header = readPlainBlockHeader(source_.next, source_.limit);
      if (!header.found) {
        advance();  // past the '}'
        return;
      }
      line = lexer_.line() + header.lineEndsBefore;
      takeKey(header.type);
      lexer_.resumeAt(header.read.end, header.read.lineEnds);
    }
  }

  // At the '{' of a block whose type is key_: its assignments up to its '}'. True when it ended
  // at its '}', which is then the current token; false at the end of the lump.
  bool block(std::uint64_t line) {
    blockType_ = key_;
    handler_.beginBlock(blockType_);
    keys_ = handler_.keysOf(blockType_);
    advanceInBlock();
    bool closed = false;
    for (;;) {
      if (token_.kind == TokenKind::End) {
        fail(line, [&] { return "the " + quoted(blockType_) + " block opened here has no closing '}'"; });
        break;
      }
      if (token_.kind == TokenKind::ReadFailed) break;
      if (token_.kind == TokenKind::CloseBrace) {
        closed = true;
        break;
      }
      if (!isKey()) {
        unexpected([&] { return "expected a key or '}' in the " + quoted(blockType_) + " block"; });
        skip(true);
        continue;
      }
      takeKey();
      advance();
      if (token_.kind == TokenKind::Equals) {
        assignment(true);
        continue;
      }
      if (token_.kind == TokenKind::OpenBrace)
        fail(token_.line,
             [&] { return "a block cannot hold another block (" + quoted(key_) + " in " + quoted(blockType_) + ")"; });
      else
        unexpected([&] { return "expected '=' after " + quoted(key_); });
      skip(true);
    }
    handler_.endBlock();
    return closed;
  }

  // At the '=' after key_: the value and the ';', then the handler hears of them.
  void assignment(bool inBlock) {
    advance();
    Value value;
    switch (token_.kind) {
      case TokenKind::Integer:
        value.kind = Value::Kind::Integer;
        value.integer = token_.integer;
        value.number = token_.number;
        break;
      case TokenKind::Float:
        value.kind = Value::Kind::Float;
        value.number = token_.number;
        break;
      case TokenKind::String:
        value.kind = Value::Kind::String;
        valueText_.assign(lexer_.text());
        value.text = valueText_;
        break;
      case TokenKind::Identifier:
        value.kind = Value::Kind::Keyword;
        valueText_.assign(lexer_.text());
        value.text = valueText_;
        break;
      default:
        unexpected([&] { return "expected a value after " + quoted(key_) + " ="; });
        skip(inBlock);
        return;
    }
    // The lexer's text lasts only to the next token: value.text is the parser's copy.
    advance();
    if (token_.kind != TokenKind::Semicolon) {
      unexpected([&] { return "expected ';' after the value of " + quoted(key_); });
      skip(inBlock);
      return;
    }
    if (!inBlock) {
      handler_.globalAssignment(key_, value);
      advance();
      return;
    }
    if (keys_.wants(key_)) handler_.blockAssignment(key_, value);
    advanceInBlock();
  }

  // Skips from the token in error, as the rules in TextmapParser.h say.
  void skip(bool inBlock) {
    std::uint64_t depth = 0;
    for (; !atEnd(); advance()) {
      switch (token_.kind) {
        case TokenKind::Semicolon:
          if (depth == 0) {
            advance();
            return;
          }
          break;
        case TokenKind::OpenBrace: ++depth; break;
        case TokenKind::CloseBrace:
          if (depth > 0) {
            if (--depth == 0) {
              advance();
              return;
            }
            break;
          }
          if (!inBlock) advance();  // a '}' outside any block is dropped; inside, it ends the block
          return;
        default: break;
      }
    }
  }

  // The current token is not what the grammar wants here. The expectation is put into words
  // only when the handler lists the error: a hostile lump may hold millions.
  template <typename Words>
  void unexpected(const Words& expectation) {
    if (token_.kind == TokenKind::ReadFailed) return;  // reported once, at the end
    if (token_.kind == TokenKind::Error) {
      fail(token_.line, [&] { return std::string(lexer_.text()); });
      return;
    }
    fail(token_.line, [&] { return expectation() + ", found " + described(); });
  }

  std::string described() const {
    switch (token_.kind) {
      case TokenKind::Identifier: return quoted(lexer_.text());
      case TokenKind::Integer:
      case TokenKind::Float: return "the number " + std::string(lexer_.text().substr(0, quotedBytes));
      case TokenKind::String: return "a string";
      case TokenKind::OpenBrace: return "'{'";
      case TokenKind::CloseBrace: return "'}'";
      case TokenKind::Equals: return "'='";
      case TokenKind::Semicolon: return "';'";
      default: return "the end of the TEXTMAP";
    }
  }

  template <typename Words>
  void fail(std::uint64_t line, const Words& message) {
    if (!handler_.listsSyntaxErrors()) {
      handler_.syntaxError({});
      return;
    }
    handler_.syntaxError("TEXTMAP line " + std::to_string(line) + ": " + message());
  }

  TextmapSource& source_;
  TextmapLexer lexer_;
  Handler& handler_;
  const Token& token_;  // the lexer's current token
  std::string key_;
  std::string blockType_;
  KeyChoice keys_ = KeyChoice::all();  // of the current block
  std::string valueText_;
};

}  // namespace

void parseTextmap(TextmapSource& source, Handler& handler) { Parser(source, handler).run(); }

}  // namespace veldrun::udmf

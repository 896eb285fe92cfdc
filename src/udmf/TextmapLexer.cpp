// Splits the TEXTMAP's bytes into tokens, across buffer refills, keeping at most one token's text.
#include "udmf/TextmapLexer.h"

#include <array>
#include <cstring>

#include "udmf/TextmapNumbers.h"

namespace veldrun::udmf {

namespace {

enum ByteClass : unsigned char { Other = 0, Identifier = 1, Digit = 2, NumberPart = 4, Space = 8 };

constexpr std::array<unsigned char, 256> byteClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = Identifier | NumberPart;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = Identifier | NumberPart;
  for (int c = '0'; c <= '9'; ++c) classes[c] = Identifier | Digit | NumberPart;
  classes['_'] = Identifier | NumberPart;
  classes['.'] = NumberPart;
  for (const char c : {' ', '\t', '\r', '\n', '\v', '\f'}) classes[static_cast<unsigned char>(c)] = Space;
  return classes;
}

constexpr std::array<unsigned char, 256> classes = byteClasses();

bool is(int byte, ByteClass byteClass) { return (classes[static_cast<unsigned char>(byte)] & byteClass) != 0; }

// The word for a byte that cannot start a token: the character when it is printable ASCII.
std::string unexpectedByte(int byte) {
  static constexpr char hex[] = "0123456789ABCDEF";
  if (byte > 0x20 && byte < 0x7F) return std::string("unexpected character '") + static_cast<char>(byte) + "'";
  return std::string("unexpected byte 0x") + hex[(byte >> 4) & 15] + hex[byte & 15];
}

}  // namespace

TextmapLexer::TextmapLexer(TextmapSource& source) : source_(source) {}

int TextmapLexer::peek() {
  if (source_.next == source_.limit && !source_.refill()) return -1;
  return static_cast<unsigned char>(*source_.next);
}

void TextmapLexer::keep(const char* from, const char* to) {
  const auto count = static_cast<std::size_t>(to - from);
  if (tooLong_ || count == 0) return;
  if (count > longestToken - text_.size()) {
    tooLong_ = true;
    return;
  }
  text_.append(from, count);
}

Token TextmapLexer::error(Token token, std::string_view message) {
  token.kind = TokenKind::Error;
  text_.assign(message);
  return token;
}

Token TextmapLexer::endOfInput(Token token) {
  token.kind = source_.failed() ? TokenKind::ReadFailed : TokenKind::End;
  return token;
}

void TextmapLexer::skipLineComment() {
  for (;;) {
    const auto* newline = static_cast<const char*>(
        std::memchr(source_.next, '\n', static_cast<std::size_t>(source_.limit - source_.next)));
    if (newline != nullptr) {
      source_.next = newline;  // the line end is counted as space
      return;
    }
    source_.next = source_.limit;
    if (!source_.refill()) return;
  }
}

bool TextmapLexer::skipBlockComment() {
  bool afterStar = false;
  for (;;) {
    const char* p = source_.next;
    const char* const limit = source_.limit;
    while (p < limit) {
      const char c = *p++;
      if (c == '/' && afterStar) {
        source_.next = p;
        return true;
      }
      afterStar = c == '*';
      if (c == '\n') ++line_;
    }
    source_.next = limit;
    if (!source_.refill()) return false;
  }
}

Token TextmapLexer::next() {
  Token token;
  for (;;) {
    const char* p = source_.next;
    const char* const limit = source_.limit;
    while (p < limit && is(*p, Space)) {
      if (*p == '\n') ++line_;
      ++p;
    }
    source_.next = p;
    if (p == limit) {
      if (source_.refill()) continue;
      token.line = line_;
      return endOfInput(token);
    }
    if (*p != '/') break;
    // A '/' opens a comment only with a second '/' or a '*', which may be in the next buffer.
    token.line = line_;
    ++source_.next;
    const int second = peek();
    if (second == '/') {
      ++source_.next;
      skipLineComment();
    } else if (second == '*') {
      ++source_.next;
      if (!skipBlockComment()) {
        if (source_.failed()) return endOfInput(token);
        return error(token, "a comment opened with '/*' has no closing '*/'");
      }
    } else {
      return error(token, "unexpected character '/'");
    }
  }

  token.line = line_;
  const int c = static_cast<unsigned char>(*source_.next);
  switch (c) {
    case '{': ++source_.next; token.kind = TokenKind::OpenBrace; return token;
    case '}': ++source_.next; token.kind = TokenKind::CloseBrace; return token;
    case '=': ++source_.next; token.kind = TokenKind::Equals; return token;
    case ';': ++source_.next; token.kind = TokenKind::Semicolon; return token;
    case '"': return string(token);
    case '+': case '-': case '.': return number(token);
    default: break;
  }
  if (is(c, Digit)) return number(token);
  if (is(c, Identifier)) return identifier(token);
  ++source_.next;
  return error(token, unexpectedByte(c));
}

Token TextmapLexer::identifier(Token token) {
  text_.clear();
  tooLong_ = false;
  for (;;) {
    const char* p = source_.next;
    while (p < source_.limit && is(*p, Identifier)) ++p;
    keep(source_.next, p);
    source_.next = p;
    if (p < source_.limit || !source_.refill()) break;
  }
  if (source_.failed() && source_.next == source_.limit) return endOfInput(token);
  if (tooLong_) return error(token, "an identifier longer than 65536 bytes");
  token.kind = TokenKind::Identifier;
  return token;
}

Token TextmapLexer::number(Token token) {
  text_.clear();
  tooLong_ = false;
  // A sign may open the token and follow the e of a decimal exponent (in hex, e is a digit).
  const auto isHex = [this] {
    std::string_view body = text_;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) body.remove_prefix(1);
    return body.size() >= 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X');
  };
  for (bool first = true;; first = false) {
    const int c = peek();
    if (c < 0) break;
    const bool sign = c == '+' || c == '-';
    if (sign && !first) {
      const bool afterExponent = !text_.empty() && (text_.back() == 'e' || text_.back() == 'E') && !isHex();
      if (!afterExponent) break;
    } else if (!sign && !is(c, NumberPart)) {
      break;
    }
    const char byte = static_cast<char>(c);
    keep(&byte, &byte + 1);
    ++source_.next;
  }
  if (source_.failed() && source_.next == source_.limit) return endOfInput(token);
  if (tooLong_) return error(token, "a number longer than 65536 bytes");
  const NumberText parsed = parseNumber(text_);
  if (parsed.kind == NumberText::Kind::Bad) {
    const std::string shown = text_.size() > 40 ? text_.substr(0, 40) + "..." : text_;
    return error(token, "bad number '" + shown + "': " + std::string(parsed.problem));
  }
  token.kind = parsed.kind == NumberText::Kind::Integer ? TokenKind::Integer : TokenKind::Float;
  token.integer = parsed.integer;
  token.number = parsed.number;
  return token;
}

Token TextmapLexer::string(Token token) {
  ++source_.next;  // the opening quote
  text_.clear();
  tooLong_ = false;
  for (;;) {
    const char* p = source_.next;
    const char* const limit = source_.limit;
    while (p < limit && *p != '"' && *p != '\\') {
      if (*p == '\n') ++line_;
      ++p;
    }
    keep(source_.next, p);
    source_.next = p;
    if (p == limit) {
      if (source_.refill()) continue;
      break;
    }
    ++source_.next;
    if (*p == '"') {
      if (tooLong_) return error(token, "a string longer than 65536 bytes");
      token.kind = TokenKind::String;
      return token;
    }
    // A backslash: the byte after it stands for itself (\" and \\ among them).
    const int escaped = peek();
    if (escaped < 0) break;
    if (escaped == '\n') ++line_;
    keep(source_.next, source_.next + 1);
    ++source_.next;
  }
  if (source_.failed()) return endOfInput(token);
  return error(token, "a string opened with '\"' has no closing quote");
}

}  // namespace veldrun::udmf

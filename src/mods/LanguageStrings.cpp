// The LANGUAGE reader: section headers, string assignments, comments.
#include "mods/LanguageStrings.h"

#include "mods/LumpText.h"
#include "mods/Warnings.h"

namespace veldrun::mods {

namespace {

// Walks the text as GZDoom's string table parser reads it, with line numbers for warnings.
class LanguageReader {
 public:
  // Keeps a view of the text and a reference to the tables, so both must outlive the reader. The
  // tables are added to, not cleared.
  LanguageReader(std::string_view text, LanguageTables& tables) : text_(text), tables_(tables) {}

  // Each branch moves past at least one character, which is what makes the loop end on malformed
  // text.
  std::vector<std::string> read() {
    while (skipBlanksAndComments()) {
      const char c = text_[position_];
      if (c == '[') {
        readHeader();
      } else if (isNameCharacter(c)) {
        readAssignment();
      } else {
        warnings_.add(line_, "unexpected " + quotedForMessage(text_.substr(position_, 1)) + " skipped");
        ++position_;
      }
    }
    return warnings_.take();
  }

 private:
  // '$' counts as part of a name so that readAssignment receives "$ifgame" whole.
  static bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '.' || c == '-';
  }

  // Whether there is more to read after the blanks and comments.
  bool skipBlanksAndComments() {
    // When this returns true, position_ is inside the text, on a character that is neither blank
    // nor the start of a comment; callers index text_ there without another check.
    while (position_ < text_.size()) {
      const std::string_view rest = text_.substr(position_);
      if (rest.front() == '\n') {
        ++line_;
        ++position_;
      } else if (isBlank(rest.front())) {
        ++position_;
      } else if (rest.starts_with("//")) {
        while (position_ < text_.size() && text_[position_] != '\n') ++position_;
      } else if (rest.starts_with("/*")) {
        const std::size_t end = text_.find("*/", position_ + 2);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
        for (std::size_t i = position_; i < stop; ++i)
          if (text_[i] == '\n') ++line_;
        position_ = stop;
      } else {
        return true;
      }
    }
    return false;
  }

  std::string_view name() {
    const std::size_t start = position_;
    while (position_ < text_.size() && isNameCharacter(text_[position_])) ++position_;
    return text_.substr(start, position_ - start);
  }

  void readHeader() {
    ++position_;  // '['
    // The sections chosen here stay in force for the assignments that follow, until the next
    // header.
    sections_.clear();
    bool fallback = false;
    while (skipBlanksAndComments() && text_[position_] != ']') {
      if (text_[position_] == '*') {
        ++position_;
        sections_.push_back(&tables_.any);
        continue;
      }
      const std::string language = asciiLowerCased(name());
      if (language.empty()) {  // anything else ends the header here
        ++position_;
        continue;
      }
      // Other languages select no table: `[enu fr]` stores in enu alone, and after `[fr]` the
      // strings are parsed but stored nowhere.
      if (language == "default")
        fallback = true;
      else if (language == "enu")
        sections_.push_back(&tables_.enu);
      else if (language == "en")
        sections_.push_back(&tables_.en);
    }
    if (position_ < text_.size()) ++position_;  // ']'
    // Done after the whole header is read, so `[default enu]` and `[enu default]` come to the
    // same: the fallback table alone.
    if (fallback) sections_ = {&tables_.fallback};
  }

  void readAssignment() {
    // Taken before the value is read, since that may span several lines; the warnings then point
    // at the key.
    const std::size_t line = line_;
    const std::string key = asciiUpperCased(name());
    if (key.starts_with("$IFGAME")) {  // `$ifgame(doom) KEY = ...`: the string follows; every game's is read
      // name() stopped at the '('. Once past the ')', the assignment behind it is read as an
      // ordinary one on the next round of read(). Without a ')' the rest of the text is passed
      // over.
      const std::size_t close = text_.find(')', position_);
      position_ = close == std::string_view::npos ? text_.size() : close + 1;
      return;
    }
    if (!skipBlanksAndComments() || text_[position_] != '=') {
      warnings_.add(line, "string " + quotedForMessage(key) + " without '='; skipped");
      skipStatement();
      return;
    }
    ++position_;
    std::string value;
    bool anyString = false;
    // Pieces may be separated by blanks, line breaks or comments: "ab" followed by "cd" gives
    // "abcd".
    while (skipBlanksAndComments() && text_[position_] == '"') {
      value += quoted();
      anyString = true;
    }
    // A missing ';' only warns; the string is still stored if it had a quoted value.
    if (position_ < text_.size() && text_[position_] == ';')
      ++position_;
    else
      warnings_.add(line, "string " + quotedForMessage(key) + " without its ';'");
    // Tests for a quoted piece rather than for text, so `KEY = "";` stores an empty string, while
    // a key with no quotes leaves any earlier string in place.
    if (!anyString) {
      warnings_.add(line, "string " + quotedForMessage(key) + " without a quoted value; skipped");
      return;
    }
    for (StringTable* section : sections_) section->insert_or_assign(key, value);
  }

  // Past the rest of a statement that cannot be read: through its ';', or to its line's end.
  void skipStatement() {
    while (position_ < text_.size() && text_[position_] != ';' && text_[position_] != '\n') ++position_;
    if (position_ < text_.size() && text_[position_] == ';') ++position_;
  }

  // A quoted string from its opening quote, with \" \\ and \n resolved.
  std::string quoted() {
    ++position_;
    std::string out;
    while (position_ < text_.size() && text_[position_] != '"') {
      const char c = text_[position_++];
      if (c == '\n') ++line_;
      // The escaped character is consumed together with its backslash, so \" does not end the
      // string. Apart from n, the character stands for itself: \t gives a plain t.
      if (c == '\\' && position_ < text_.size()) {
        const char escaped = text_[position_++];
        out += escaped == 'n' ? '\n' : escaped;
      } else {
        out += c;
      }
    }
    // Steps over the closing quote; a string left open ends with the text.
    if (position_ < text_.size()) ++position_;
    return out;
  }

  std::string_view text_;
  LanguageTables& tables_;
  std::vector<StringTable*> sections_;  // before any header, no section: the strings go nowhere
  std::size_t position_ = 0;
  std::size_t line_ = 1;
  Warnings warnings_;
};

}  // namespace

// Each call uses a new reader, so line numbers start at 1 and no section carries over from the
// lump before. Lumps must be passed in load order for the later one to win.
std::vector<std::string> readLanguage(std::string_view text, LanguageTables& tables) {
  return LanguageReader(text, tables).read();
}

std::optional<std::string> lookUpLanguage(const LanguageTables& tables, std::string_view key) {
  // readAssignment stores the keys upper-cased, so the lookup has to fold its key the same way.
  const std::string name = asciiUpperCased(key);
  for (const StringTable* table : {&tables.any, &tables.enu, &tables.en, &tables.fallback}) {
    const auto found = table->find(name);
    // Presence decides, not content: an empty string in an earlier section hides the text of a
    // later one.
    if (found != table->end()) return found->second;
  }
  return std::nullopt;
}

}  // namespace veldrun::mods

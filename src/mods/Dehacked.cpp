// The DEHACKED reader: lines, BEX sections, string continuation.
#include "mods/Dehacked.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "mods/GameMapNames.h"
#include "mods/LumpText.h"
#include "mods/Warnings.h"

namespace veldrun::mods {

namespace {

constexpr std::array<std::string_view, 7> bexSections = {"STRINGS", "PARS",   "CODEPTR", "HELPER",
                                                         "SPRITES", "SOUNDS", "MUSIC"};

// Reads the text a line at a time, counting lines, and steps over raw characters.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool atEnd() const { return position_ >= text_.size(); }
  std::size_t lineNumber() const { return line_; }

  // The next line without its line end (and without a CR before it).
  std::string_view nextLine() {
    const std::size_t end = text_.find('\n', position_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    std::string_view line = text_.substr(position_, stop - position_);
    position_ = end == std::string_view::npos ? text_.size() : end + 1;
    ++line_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  // Takes count characters of a Text block; CRs are not counted (nor kept), as the
  // patch's lengths count one character per line end.
  std::string takeCharacters(std::uint64_t count) {
    std::string taken;
    while (count > 0 && position_ < text_.size()) {
      const char c = text_[position_++];
      if (c == '\n') ++line_;  // the line the block ends in is then the next one read
      if (c == '\r') continue;
      taken += c;
      --count;
    }
    return taken;
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  std::size_t line_ = 0;  // the number of the line last read
};

std::optional<std::int64_t> parseInteger(std::string_view text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The map a BEX key titles: HUSTR_1 is MAP01, HUSTR_E1M1 is E1M1.
std::optional<std::string> titledMap(std::string_view key) {
  if (!startsWithIgnoringCase(key, "HUSTR_")) return std::nullopt;
  const std::string suffix = asciiUpperCased(key.substr(6));
  if (allDigits(suffix)) {
    if (suffix.front() == '0' || suffix.size() > 3) return std::nullopt;
    char name[8];
    std::snprintf(name, sizeof name, "MAP%02d", std::stoi(suffix));
    return std::string(name);
  }
  const std::size_t m = suffix.find('M');
  if (suffix.size() >= 4 && suffix.front() == 'E' && m != std::string::npos &&
      allDigits(std::string_view(suffix).substr(1, m - 1)) && allDigits(std::string_view(suffix).substr(m + 1)))
    return suffix;
  return std::nullopt;
}

class DehackedReader {
 public:
  explicit DehackedReader(std::string_view text) : lines_(text) {}

  DehackedFindings read() {
    bool inStrings = false;
    while (!lines_.atEnd()) {
      const std::string_view raw = lines_.nextLine();
      // Only a line with nothing on it ends a Thing block, as the ports read the blocks.
      if (raw.empty()) endThing();
      const std::string_view line = trimmed(raw);
      if (line.empty() || line.front() == '#') continue;
      if (line.front() == '[') {
        endThing();
        inStrings = enterSection(line);
        continue;
      }
      const std::size_t equals = line.find('=');
      if (inStrings && equals != std::string_view::npos) {
        readString(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
        continue;
      }
      inStrings = false;
      readOutsideStrings(line, equals);
    }
    endThing();
    findings_.warnings = warnings_.take();
    return std::move(findings_);
  }

 private:
  void endThing() {
    if (thing_) findings_.things.push_back(*thing_);
    thing_.reset();
  }

  // A line of a Thing block, or the line that opens one; false for other lines. Until the
  // empty line that ends it, every line belongs to the block: one without '=' (another
  // block's header too) is skipped, and the keys after it are still this thing's, as
  // dsda-doom reads a patch.
  bool readThingLine(std::string_view line, std::size_t equals) {
    if (!thing_) {
      if (equals != std::string_view::npos) return false;
      if (const auto number = thingBlockNumber(line)) thing_ = DehackedThing{*number, {}, {}, {}};
      return thing_.has_value();
    }
    if (equals == std::string_view::npos) return true;
    std::vector<std::string> messages;
    applyThingKey(*thing_, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)), messages);
    for (const std::string& message : messages) warn(message);
    return true;
  }

  void warn(const std::string& message) { warnings_.add(lines_.lineNumber(), message); }

  // A "[NAME]" line; whether it opens the strings.
  bool enterSection(std::string_view line) {
    const std::size_t close = line.find(']');
    const std::string name =
        asciiUpperCased(trimmed(line.substr(1, close == std::string_view::npos ? close : close - 1)));
    for (const std::string_view known : bexSections)
      if (name == known) return name == "STRINGS";
    warn("unknown section " + quotedForMessage(line) + " skipped");
    return false;
  }

  void readString(std::string_view key, std::string_view first) {
    const std::size_t startLine = lines_.lineNumber();
    std::string value(first);
    while (!value.empty() && value.back() == '\\') {
      value.pop_back();
      if (lines_.atEnd()) break;
      const std::string_view more = lines_.nextLine();
      std::string_view part = more;
      while (!part.empty() && isBlank(part.front())) part.remove_prefix(1);
      while (!part.empty() && isBlank(part.back())) part.remove_suffix(1);
      value += part;
    }
    keepString(key, value);
    if (const auto map = titledMap(key)) {
      findings_.titles.insert_or_assign(*map, MapTitle{std::move(value), false, {}});
    } else if (startsWithIgnoringCase(key, "HUSTR_") && allDigits(key.substr(6))) {
      warnings_.add(startLine, "string " + quotedForMessage(key) + " names no map (a leading zero?); skipped");
    }
  }

  void readOutsideStrings(std::string_view line, std::size_t equals) {
    if (readThingLine(line, equals)) return;
    if (equals != std::string_view::npos) {
      const std::string_view key = trimmed(line.substr(0, equals));
      if (equalsIgnoringAsciiCase(key, "Doom version")) {
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (const auto version = parseInteger(value)) {
          findings_.doomVersion = *version;
        } else {
          warn("Doom version " + quotedForMessage(value) + " is not a number; skipped");
        }
      }
      return;
    }
    // "Text 12 14": the old and new text follow, 26 characters from the next line on.
    if (startsWithIgnoringCase(line, "Text") && line.size() > 4 && isBlank(line[4])) {
      const std::string_view lengths = trimmed(line.substr(4));
      const std::size_t gap = lengths.find_first_of(" \t");
      const auto oldLength = parseInteger(lengths.substr(0, gap));
      const auto newLength = gap == std::string_view::npos ? std::nullopt : parseInteger(trimmed(lengths.substr(gap)));
      if (!oldLength || !newLength || *oldLength < 0 || *newLength < 0) {
        warn("Text block " + quotedForMessage(line) + " without two lengths; skipped");
        return;
      }
      readTextBlock(static_cast<std::uint64_t>(*oldLength), static_cast<std::uint64_t>(*newLength));
    } else if (startsWithIgnoringCase(line, "INCLUDE") && line.size() > 7 && isBlank(line[7])) {
      warn("INCLUDE of another patch not followed");
    }
  }

  // Every string, for a MAPINFO `lookup` of its key.
  void keepString(std::string_view key, const std::string& value) {
    findings_.strings.insert_or_assign(asciiUpperCased(key), value);
  }

  // A vanilla Text block: a replaced intermission map name is the map's title.
  void readTextBlock(std::uint64_t oldLength, std::uint64_t newLength) {
    const std::string oldText = lines_.takeCharacters(oldLength);
    std::string newText = lines_.takeCharacters(newLength);
    const auto map = gameMapOfName(oldText);
    if (!map) return;
    keepString(map->stringKey, newText);
    findings_.titles.insert_or_assign(map->map, MapTitle{std::move(newText), false, {}});
  }

  LineReader lines_;
  DehackedFindings findings_;
  std::optional<DehackedThing> thing_;  // the Thing block being read
  Warnings warnings_;
};

}  // namespace

DehackedFindings readDehacked(std::string_view text) { return DehackedReader(text).read(); }

}  // namespace veldrun::mods

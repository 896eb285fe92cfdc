// Reading the /idgames text file template.
#include "mods/Readme.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "common/AsciiCase.h"
#include "common/Cp437.h"
#include "common/Utf8.h"

namespace veldrun::mods {

// Turns the free text of a mod's readme into named fields, and two of those fields' values into
// data. readReadme splits the text into lines, classify decides whether each one starts a field,
// ends one or continues one, and an open pointer carries the current field from line to line. A
// text with too few known labels is rejected as not being the template. readmeGame and
// readmeMapNames work separately on a string the caller passes: the first reduces it to one game,
// the second expands map names and ranges into a list.
const std::array<std::string_view, readmeFieldCount> readmeFieldKeys = {
    "title",      "filename", "release_date",  "author",           "email",       "description", "credits",
    "game",       "maps",     "single_player", "cooperative",      "deathmatch",  "difficulty",  "base",
    "build_time", "editors",  "known_bugs",    "may_not_run_with", "tested_with",
};

namespace {

// Negative so that it can't be a field index; readReadme tests for it before it indexes fields.
constexpr int otherTemplateField = -1;

// The template's labels, case folded with their spaces collapsed, and the field each
// fills; the template's other labels end the field before them and count as its lines.
struct Label {
  // Compared for equality with normalizedLabel's result, so an entry must be lower case with
  // single spaces or it never matches.
  std::string_view text;
  int field;
};
constexpr Label labels[] = {
    {"title", static_cast<int>(ReadmeField::Title)},
    {"filename", static_cast<int>(ReadmeField::Filename)},
    {"file name", static_cast<int>(ReadmeField::Filename)},
    {"release date", static_cast<int>(ReadmeField::ReleaseDate)},
    {"date of release", static_cast<int>(ReadmeField::ReleaseDate)},
    {"author", static_cast<int>(ReadmeField::Author)},
    {"authors", static_cast<int>(ReadmeField::Author)},
    {"author(s)", static_cast<int>(ReadmeField::Author)},
    {"email address", static_cast<int>(ReadmeField::Email)},
    {"e-mail address", static_cast<int>(ReadmeField::Email)},
    {"email", static_cast<int>(ReadmeField::Email)},
    {"e-mail", static_cast<int>(ReadmeField::Email)},
    {"description", static_cast<int>(ReadmeField::Description)},
    {"additional credits to", static_cast<int>(ReadmeField::Credits)},
    {"additional credits", static_cast<int>(ReadmeField::Credits)},
    {"credits", static_cast<int>(ReadmeField::Credits)},
    {"game", static_cast<int>(ReadmeField::Game)},
    {"map #", static_cast<int>(ReadmeField::Maps)},
    {"map#", static_cast<int>(ReadmeField::Maps)},
    {"map number", static_cast<int>(ReadmeField::Maps)},
    {"single player", static_cast<int>(ReadmeField::SinglePlayer)},
    {"cooperative 2-4 player", static_cast<int>(ReadmeField::Cooperative)},
    {"cooperative", static_cast<int>(ReadmeField::Cooperative)},
    {"deathmatch 2-4 player", static_cast<int>(ReadmeField::Deathmatch)},
    {"deathmatch", static_cast<int>(ReadmeField::Deathmatch)},
    {"difficulty settings", static_cast<int>(ReadmeField::Difficulty)},
    {"difficulty", static_cast<int>(ReadmeField::Difficulty)},
    {"base", static_cast<int>(ReadmeField::Base)},
    {"build time", static_cast<int>(ReadmeField::BuildTime)},
    {"editor(s) used", static_cast<int>(ReadmeField::Editors)},
    {"editors used", static_cast<int>(ReadmeField::Editors)},
    {"editor used", static_cast<int>(ReadmeField::Editors)},
    {"known bugs", static_cast<int>(ReadmeField::KnownBugs)},
    {"may not run with", static_cast<int>(ReadmeField::MayNotRunWith)},
    {"will not run with", static_cast<int>(ReadmeField::MayNotRunWith)},
    {"tested with", static_cast<int>(ReadmeField::TestedWith)},
    {"advanced engine needed", otherTemplateField},
    {"primary purpose", otherTemplateField},
    {"other files by author", otherTemplateField},
    {"misc. author info", otherTemplateField},
    {"new levels", otherTemplateField},
    {"sounds", otherTemplateField},
    {"music", otherTemplateField},
    {"graphics", otherTemplateField},
    {"dehacked/bex patch", otherTemplateField},
    {"demos", otherTemplateField},
    {"other", otherTemplateField},
    {"other files required", otherTemplateField},
    {"other game styles", otherTemplateField},
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Also strips '\r', which lines of a CRLF file keep because they are split at '\n' alone.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (isBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Lower-cased, each run of blanks as one space.
std::string normalizedLabel(std::string_view label) {
  std::string out;
  for (const char c : trimmed(label)) {
    if (isBlank(c)) {
      // out can't be empty here, as the trimmed label never begins with a blank.
      if (out.back() != ' ') out += ' ';
    } else {
      out += asciiLower(c);
    }
  }
  return out;
}

// What a line is: a field line (with its field, or the template's other fields), a line that
// ends a field, or text that continues one.
struct LineKind {
  enum Kind { Text, Field, End };
  Kind kind = Text;
  int field = otherTemplateField;
  // True only for labels in the table; these are what readReadme counts to recognise the template.
  bool ofTemplate = false;
  std::string_view value;
};

constexpr LineKind endingLine() {
  LineKind line;
  line.kind = LineKind::End;
  return line;
}

// For example, "Release  date   : 1/2/99" has the label "release date" and gives the ReleaseDate
// field with the value "1/2/99". A line with an unlisted label, like "Theme   : castle", is a
// field line too, but not one of the template, so it only ends the field before it. In "see also:
// castle" no blank stands before the colon, so it stays text.
LineKind classify(std::string_view line) {
  const std::string_view text = trimmed(line);
  if (text.starts_with('*')) return endingLine();
  // A rule of three or more equal characters; "--" is too short and stays text.
  if (text.size() >= 3 && text.find_first_not_of(text.front()) == std::string_view::npos &&
      (text.front() == '=' || text.front() == '-' || text.front() == '_'))
    return endingLine();
  const std::size_t colon = line.find(':');
  // A colon far into the line belongs to prose, not to a label. Only the first colon is looked at,
  // so a value may hold more of them.
  if (colon == std::string_view::npos || colon > 48) return {};
  const std::string label = normalizedLabel(line.substr(0, colon));
  const std::string_view value = trimmed(line.substr(colon + 1));
  for (const Label& known : labels)
    if (label == known.text) return {LineKind::Field, known.field, true, value};
  // A label of the template's kind that it does not list: at the start of the line,
  // padded with blanks before its colon.
  if (!label.empty() && !isBlank(line.front()) && std::isalpha(static_cast<unsigned char>(line.front())) != 0 &&
      colon > 0 && isBlank(line[colon - 1]))
    return {LineKind::Field, otherTemplateField, false, value};
  return {};
}

}  // namespace

std::optional<Readme> readReadme(std::string_view bytes) {
  // The byte order mark would otherwise stick to the first line and spoil its label.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  // The lines and values below are views into this string, so it must outlive the loop.
  const std::string text = isValidUtf8(bytes) ? std::string(bytes) : cp437ToUtf8(bytes);
  Readme readme;
  int templateLines = 0;
  std::optional<std::string>* open = nullptr;  // the field being continued
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    const LineKind kind = classify(line);
    if (kind.kind == LineKind::End) {
      open = nullptr;
    } else if (kind.kind == LineKind::Field) {
      if (kind.ofTemplate) ++templateLines;
      // Closed before the checks below, so the lines that follow an unkept or repeated field are
      // dropped with it instead of joining the previous field.
      open = nullptr;
      if (kind.field == otherTemplateField) continue;
      auto& field = readme.fields[static_cast<std::size_t>(kind.field)];
      // An empty value also counts as the first: a later line with the same label doesn't fill it.
      if (field) continue;  // the first of a field counts
      field = std::string(kind.value);
      open = &field;
    } else if (open) {
      const std::string_view more = trimmed(line);
      // A blank line doesn't end the field; the next text line still joins it.
      if (more.empty()) continue;
      // No space is added when the label's own line had no value and the text starts below it.
      if (!(*open)->empty()) **open += ' ';
      **open += more;
    }
  }
  // Repeated labels and those without a field of their own count towards the three as well.
  if (templateLines < 3) return std::nullopt;
  return readme;
}

// Gives a game only when the text points to exactly one: "Doom 2" gives doom2, while "Doom and
// Doom 2" names two and gives nothing, as does a text that names none.
std::optional<std::string> readmeGame(std::string_view game) {
  const std::string text = asciiLowerCased(game);
  std::set<std::string> named;
  const auto word = [&](std::string_view name) { return text.find(name) != std::string::npos; };
  if (word("heretic")) named.insert("heretic");
  if (word("hexen")) named.insert("hexen");
  if (word("tnt") || word("plutonia")) named.insert("doom2");
  // Looks at each "doom" by itself, since what stands beside it decides which game it means.
  for (std::size_t at = text.find("doom"); at != std::string::npos; at = text.find("doom", at + 4)) {
    std::size_t after = at + 4;
    while (after < text.size() && (text[after] == ' ' || text[after] == '-')) ++after;
    const std::string_view next = std::string_view(text).substr(after);
    // "Doom II", "doom-2" and "doom2" all count as two. A letter after "ii" makes it part of
    // another word.
    const bool two =
        (next.starts_with("2") && !next.starts_with("2x")) ||
        (next.starts_with("ii") && (next.size() == 2 || std::isalpha(static_cast<unsigned char>(next[2])) == 0));
    // The test on at keeps the subtraction from wrapping below zero.
    const bool final = at >= 6 && std::string_view(text).substr(at - 6, 6) == "final ";
    // A number starting with 64 or 3 marks a different game, so this mention adds nothing.
    if (next.starts_with("64") || next.starts_with("3")) continue;
    named.insert(two || final ? "doom2" : "doom");
  }
  if (named.size() != 1) return std::nullopt;
  return *named.begin();
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A map name at text[at]: MAPnn or ExMy, not inside a word; its end and its kind.
struct MapToken {
  std::size_t end = 0;
  int episode = 0;  // 0 for MAPnn
  int number = 0;
};

// Reads at most three digits, which keeps value far from overflow, and moves at past them. With no
// digit it gives nothing and leaves at alone.
std::optional<int> digitsAt(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  int value = 0;
  while (at < text.size() && isDigit(text[at]) && at - start < 3) value = value * 10 + (text[at++] - '0');
  if (at == start) return std::nullopt;
  return value;
}

std::optional<MapToken> mapTokenAt(std::string_view text, std::size_t at) {
  // A letter or digit just before means the match lies inside a longer word.
  if (at > 0 && std::isalnum(static_cast<unsigned char>(text[at - 1])) != 0) return std::nullopt;
  MapToken token;
  std::size_t position = at;
  // Matches capitals only, so the caller must pass upper-cased text.
  if (text.substr(at, 3) == "MAP") {
    position += 3;
    const auto number = digitsAt(text, position);
    if (!number) return std::nullopt;
    token.number = *number;
  } else if (text[at] == 'E' && at + 3 < text.size() && isDigit(text[at + 1]) && text[at + 2] == 'M') {
    token.episode = text[at + 1] - '0';
    position += 3;
    const auto number = digitsAt(text, position);
    if (!number) return std::nullopt;
    token.number = *number;
  } else {
    return std::nullopt;
  }
  // A letter right after the number rules the name out, as in MAP01B.
  if (position < text.size() && std::isalpha(static_cast<unsigned char>(text[position])) != 0) return std::nullopt;
  token.end = position;
  return token;
}

std::string mapName(int episode, int number) {
  // Pads to two digits, so MAP1 and MAP01 give the same name and merge in the list.
  if (episode == 0) return std::string("MAP") + (number < 10 ? "0" : "") + std::to_string(number);
  return "E" + std::to_string(episode) + "M" + std::to_string(number);
}

}  // namespace

// Names come in order of first mention, each once. "MAP01-03, E1M1" gives MAP01, MAP02, MAP03 and
// E1M1.
std::vector<std::string> readmeMapNames(std::string_view maps) {
  const std::string text = asciiUpperCased(maps);
  std::vector<std::string> names;
  const auto add = [&](const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  };
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto first = mapTokenAt(text, at);
    if (!first) continue;
    at = first->end;
    // A range: "-", "to", "thru" or "through", then a map name of the same kind or a number.
    std::size_t after = at;
    while (after < text.size() && text[after] == ' ') ++after;
    // Stays zero when no range word follows, and then last remains the first number.
    std::size_t skip = 0;
    for (const std::string_view dash : {"-", "TO ", "THRU ", "THROUGH ", "\xE2\x80\x93"})
      if (std::string_view(text).substr(after).starts_with(dash)) skip = dash.size();
    int last = first->number;
    if (skip > 0) {
      std::size_t second = after + skip;
      while (second < text.size() && text[second] == ' ') ++second;
      // In "E1M8-E2M1" the episodes differ, so no range is made; at stays behind E1M8 and the loop
      // finds E2M1 by itself.
      if (const auto token = mapTokenAt(text, second); token && token->episode == first->episode) {
        last = token->number;
        at = token->end;
      } else if (std::size_t digits = second; second < text.size() && isDigit(text[second])) {
        if (const auto number = digitsAt(text, digits)) {
          last = *number;
          at = digits;
        }
      }
    }
    // A backward range, or one spanning more than 99 steps, falls back to its first map, which
    // limits a range to 100 names.
    if (last < first->number || last - first->number > 99) last = first->number;
    for (int number = first->number; number <= last; ++number) add(mapName(first->episode, number));
    // Offsets the loop's ++at so that the scan resumes right at the token's end; at is past a
    // whole map name here, so it can't wrap.
    --at;
  }
  return names;
}

}  // namespace veldrun::mods

// The report page of a survey: one self-contained HTML page, a table of every map, written row by row.
#include "views/ReportPage.h"

#include <array>

#include "views/PackedPicture.h"
#include "views/ReportPageAssets.h"
#include "views/XmlText.h"

namespace veldrun::picture {

namespace {

// Writes an HTML table of maps to a stream as the rows come, keeping no state but the reference to
// that stream. begin opens the page and leaves the table body open, row and fileSummary each add
// one table row to it, and end closes it and appends the script, so they must be called in that
// order. Text from the caller goes through writeXmlText, while a picture runs through a
// compressing buffer into an attribute of its row.
struct Column {
  const char* label;
  const char* sort;  // "text", "num", or empty: no sorting
  const char* hint;
};

// The order must match the cells that row() writes, from the picture to the warnings: a column
// added here needs its cell at the same place there. These strings go into the page unescaped, so
// they must hold no markup or double quotes.
constexpr std::array<Column, 16> columns = {{
    {"Picture", "", "click a picture to see it large"},
    {"File", "text", ""},
    {"Map", "text", ""},
    {"Title", "text", ""},
    {"Format", "text", ""},
    {"Compat", "text", "the rules the map needs"},
    {"Monsters S3", "num", "monsters at skill 3 in single player"},
    {"Monsters S4", "num", "monsters at skill 4 in single player"},
    {"HP S3", "num", "the monsters' spawn health at skill 3 in single player"},
    {"HP S4", "num", "the monsters' spawn health at skill 4 in single player"},
    {"Kills S3", "num", "what the intermission counts as kills at skill 3 in single player"},
    {"Kills S4", "num", "what the intermission counts as kills at skill 4 in single player"},
    {"Items S4", "num", "what the intermission counts as items at skill 4 in single player"},
    {"Secrets", "num", "secret sectors"},
    {"Exit", "text", ""},
    {"Warnings", "text", ""},
}};

// An absent text still gives an empty cell, so that the cells after it stay under their headers.
void textCell(std::ostream& out, std::optional<std::string_view> text) {
  out << "<td>";
  if (text) writeXmlText(out, *text);
  out << "</td>";
}

// The file's name, with its whole path as the cell's title when they differ.
void fileCell(std::ostream& out, std::string_view path, std::string_view name) {
  if (name.empty() || name == path) return textCell(out, path);
  out << "<td title=\"";
  writeXmlText(out, path);
  out << "\">";
  writeXmlText(out, name);
  out << "</td>";
}

// An absent number leaves the cell empty, while a known zero is written as 0, so the two can be
// told apart.
void numberCell(std::ostream& out, std::optional<std::uint64_t> number) {
  out << "<td class=\"n\">";
  if (number) out << *number;
  out << "</td>";
}

}  // namespace

void ReportPageWriter::begin(std::string_view caption, bool missingColumn) {
  out_ << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
          // Nothing from outside the page: its pictures are unpacked from it, its style and script inline.
          "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src blob:; "
          "style-src 'unsafe-inline'; script-src 'unsafe-inline'\">\n"
          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  writeXmlText(out_, caption);
  out_ << "</title>\n<style>" << reportPageStyle << "</style>\n</head>\n<body>\n<h1>";
  writeXmlText(out_, caption);
  out_ << "</h1>\n<p class=\"bar\"><input id=\"filter\" type=\"search\" placeholder=\"Filter\" "
          "aria-label=\"Show only the rows that hold this text\"><span id=\"shown\"></span></p>\n"
          "<ul id=\"files\"></ul>\n"
          "<table id=\"maps\">\n<thead><tr>";
  for (const auto& column : columns) {
    // The optional column is placed by looking for the label "Warnings": if that label changes
    // here or in the table, the Missing header is no longer written.
    if (missingColumn && std::string_view(column.label) == "Warnings")
      out_ << "<th data-sort=\"text\" title=\"the textures and flats the map uses that are not defined\">Missing</th>";
    out_ << "<th";
    // The test reads the first character, so a column without sorting or a hint needs an empty
    // string, not a null pointer.
    if (*column.sort) out_ << " data-sort=\"" << column.sort << '"';
    if (*column.hint) out_ << " title=\"" << column.hint << '"';
    out_ << '>' << column.label << "</th>";
  }
  out_ << "</tr></thead>\n<tbody>\n";
}

void ReportPageWriter::row(const ReportRow& row, const PictureSource& picture) {
  // An error wins over wholeFile when a row has both.
  out_ << (row.error ? "<tr class=\"error\">" : row.wholeFile ? "<tr class=\"file\">" : "<tr>") << "<td>";
  if (picture) {
    out_ << "<img class=\"pic\" alt=\"";
    writeXmlText(out_, row.map.value_or("unnamed"));
    out_ << "\" data-svg=\"";
    // The buffer writes to the page's own stream, inside the attribute just opened. Its base64
    // text has no quotes or markup characters, so it needs no escaping.
    PackedPictureBuffer packed(out_);
    std::ostream pictureStream(&packed);
    picture(pictureStream);
    // This must come before the closing quote: the buffer still holds the last input and the end
    // of the base64 text, which its destructor would otherwise write after the tag.
    packed.finish();
    out_ << "\">";
  }
  out_ << "</td>";
  fileCell(out_, row.file, row.fileName);
  textCell(out_, row.map);
  textCell(out_, row.title);
  textCell(out_, row.format);
  textCell(out_, row.compat);
  numberCell(out_, row.monstersSkill3);
  numberCell(out_, row.monstersSkill4);
  numberCell(out_, row.monsterHpSkill3);
  numberCell(out_, row.monsterHpSkill4);
  numberCell(out_, row.killsSkill3);
  numberCell(out_, row.killsSkill4);
  numberCell(out_, row.itemsSkill4);
  numberCell(out_, row.secrets);
  // Three outcomes: yes, no, or an empty cell when it is not known.
  textCell(out_, row.exit ? std::optional<std::string_view>(*row.exit ? "yes" : "no") : std::nullopt);
  // On a page begun with missingColumn each row must set this, even to an empty text, or its
  // warnings land under the Missing header.
  if (row.missing) textCell(out_, row.missing);
  out_ << "<td class=\"w\">";
  bool first = true;
  // Joins the error and the warnings in one cell: error "e" with warnings "a" and "b" gives "e; a;
  // b".
  const auto item = [&](std::string_view text) {
    if (!first) out_ << "; ";
    writeXmlText(out_, text);
    first = false;
  };
  if (row.error) item(*row.error);
  for (const auto& warning : row.warnings) item(warning);
  out_ << "</td></tr>\n";
}

void ReportPageWriter::fileSummary(const FileSummary& summary) {
  // A hidden row among the others, which the script moves to the list: a table body holds rows only.
  out_ << "<tr class=\"summary\" hidden";
  if (!summary.fileName.empty() && summary.fileName != summary.file) {
    out_ << " title=\"";
    writeXmlText(out_, summary.file);
    out_ << '"';
  }
  out_ << "><td><b>";
  writeXmlText(out_, summary.fileName.empty() ? summary.file : summary.fileName);
  out_ << "</b>: ";
  if (summary.error) {
    out_ << "error, ";
    writeXmlText(out_, *summary.error);
  } else {
    // One map with 250 kills and one secret reads "1 map, 250 kills, 1 secret (kills at skill 4)".
    // With the kills absent, both their count and the closing note are left out: "1 map, 1
    // secret".
    out_ << summary.maps << (summary.maps == 1 ? " map" : " maps");
    if (summary.killsSkill4) out_ << ", " << *summary.killsSkill4 << (*summary.killsSkill4 == 1 ? " kill" : " kills");
    out_ << ", " << summary.secrets << (summary.secrets == 1 ? " secret" : " secrets");
    if (summary.killsSkill4) out_ << " (kills at skill 4)";
  }
  out_ << "</td></tr>\n";
}

// The script comes last, so the table and the viewer are already in the document when it runs.
void ReportPageWriter::end() {
  out_ << "</tbody>\n</table>\n<div id=\"viewer\" hidden><img alt=\"\"></div>\n<script>" << reportPageScript
       << "</script>\n</body>\n</html>\n";
}

}  // namespace veldrun::picture

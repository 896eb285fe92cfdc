// The report page of a survey: one self-contained HTML page, a table of every map, written row by row.
#include "picture/ReportPage.h"

#include <array>

#include "picture/PackedPicture.h"
#include "picture/ReportPageAssets.h"
#include "picture/XmlText.h"

namespace veldrun::picture {

namespace {

// Streams a survey as one HTML table, straight to the output with nothing held back for later. A
// caller runs begin once, then row for each map, then end; each call leaves markup open that the
// next one continues or closes. The column table drives the headings, while row writes its cells
// in a fixed order that has to agree with it. Survey text passes through writeXmlText, so it
// cannot break the markup.
struct Column {
  const char* label;
  const char* sort;  // "text", "num", or empty: no sorting
  const char* hint;
};

// Labels and hints go out unescaped, so they must hold no markup characters or double quotes. A
// new column needs a cell at the same place in row.
constexpr std::array<Column, 13> columns = {{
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
    {"Secrets", "num", "secret sectors"},
    {"Exit", "text", ""},
    {"Warnings", "text", ""},
}};

void textCell(std::ostream& out, std::optional<std::string_view> text) {
  out << "<td>";
  if (text) writeXmlText(out, *text);
  out << "</td>";
}

// No number leaves the cell empty, which the page's script sorts below 0; a known 0 is written as
// 0.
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
          "<table id=\"maps\">\n<thead><tr>";
  for (const auto& column : columns) {
    // The extra heading goes just before Warnings, making 14 columns instead of 13.
    if (missingColumn && std::string_view(column.label) == "Warnings")
      out_ << "<th data-sort=\"text\" title=\"the textures and flats the map uses that are not defined\">Missing</th>";
    out_ << "<th";
    if (*column.sort) out_ << " data-sort=\"" << column.sort << '"';
    if (*column.hint) out_ << " title=\"" << column.hint << '"';
    out_ << '>' << column.label << "</th>";
  }
  out_ << "</tr></thead>\n<tbody>\n";
}

void ReportPageWriter::row(const ReportRow& row, const PictureSource& picture,
                           std::optional<std::string_view> missing) {
  out_ << (row.error ? "<tr class=\"error\">" : "<tr>") << "<td>";
  if (picture) {
    out_ << "<img class=\"pic\" alt=\"";
    writeXmlText(out_, row.map.value_or("unnamed"));
    out_ << "\" data-svg=\"";
    // The picture is streamed through the packing buffer into the open attribute; finish comes
    // before the closing quote so that its last output still lands inside.
    PackedPictureBuffer packed(out_);
    std::ostream pictureStream(&packed);
    picture(pictureStream);
    packed.finish();
    out_ << "\">";
  }
  out_ << "</td>";
  textCell(out_, row.file);
  textCell(out_, row.map);
  textCell(out_, row.title);
  textCell(out_, row.format);
  textCell(out_, row.compat);
  numberCell(out_, row.monstersSkill3);
  numberCell(out_, row.monstersSkill4);
  numberCell(out_, row.monsterHpSkill3);
  numberCell(out_, row.monsterHpSkill4);
  numberCell(out_, row.secrets);
  // Three outcomes: yes, no, or an empty cell when row.exit holds nothing.
  textCell(out_, row.exit ? std::optional<std::string_view>(*row.exit ? "yes" : "no") : std::nullopt);
  // Must be given for every row exactly when begin had missingColumn, or the cells shift against
  // the headings; an empty text still writes its cell.
  if (missing) textCell(out_, missing);
  out_ << "<td class=\"w\">";
  bool first = true;
  // Error first, then warnings: "a", "b" and "c" become "a; b; c".
  const auto item = [&](std::string_view text) {
    if (!first) out_ << "; ";
    writeXmlText(out_, text);
    first = false;
  };
  if (row.error) item(*row.error);
  for (const auto& warning : row.warnings) item(warning);
  out_ << "</td></tr>\n";
}

// The script comes after the table and the viewer because it looks them up as soon as it runs.
void ReportPageWriter::end() {
  out_ << "</tbody>\n</table>\n<div id=\"viewer\" hidden><img alt=\"\"></div>\n<script>" << reportPageScript
       << "</script>\n</body>\n</html>\n";
}

}  // namespace veldrun::picture

// The report page of a survey: one self-contained HTML page, a table of every map, written row by row.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace veldrun::picture {

// One map of a probed file, or a file that failed (error set), as the page shows it.
struct ReportRow {
  std::string_view file;                // the path as given or found
  std::optional<std::string_view> map;  // the map's name; absent without a header or for a failed file
  std::optional<std::string_view> title;
  std::string_view format;                                        // doom, hexen or udmf
  std::string_view compat;                                        // the map's compat level
  std::optional<std::uint64_t> monstersSkill3, monstersSkill4;    // single player
  std::optional<std::uint64_t> monsterHpSkill3, monsterHpSkill4;  // single player
  std::optional<std::uint64_t> secrets;
  std::optional<bool> exit;  // absent when not known
  std::span<const std::string> warnings;
  std::optional<std::string_view> error;  // the failure as one line: the row is marked as an error
  std::optional<std::uint64_t> killsSkill3 = {}, killsSkill4 = {}, itemsSkill4 = {};  // single player
  // The file's name without its folder, shown with the whole path as the cell's title; the
  // path itself when empty.
  std::string_view fileName = {};
  // The row of a file without maps: format holds the file's type, compat its own level.
  bool wholeFile = false;
  // On a page with the Missing column (--iwad): the row's cell, empty when nothing is missing.
  std::optional<std::string_view> missing = {};
};

// One probed file in the list above the table: what its maps add up to.
struct FileSummary {
  std::string_view file;  // the path as given or found
  std::string_view fileName;
  std::uint64_t maps = 0;
  std::optional<std::uint64_t> killsSkill4;  // single player; absent when no map's kills are known
  std::uint64_t secrets = 0;
  std::optional<std::string_view> error;  // the error's kind, for a file that failed
};

// Writes the map's picture (an SVG document) into the stream it is given.
using PictureSource = std::function<void(std::ostream&)>;

// The page is streamed: begin, a row per map, end. Nothing of a row is kept after it is
// written; a picture goes into the page compressed, as it is drawn, and the page's script
// unpacks it when its row comes into view.
class ReportPageWriter {
 public:
  explicit ReportPageWriter(std::ostream& out) : out_(out) {}
  ReportPageWriter(const ReportPageWriter&) = delete;
  ReportPageWriter& operator=(const ReportPageWriter&) = delete;

  // The head with the style and the table's header row; caption: the page's title.
  // missingColumn: with --iwad, the Missing column before Warnings.
  void begin(std::string_view caption, bool missingColumn = false);
  // One row; an empty picture source writes no picture.
  void row(const ReportRow& row, const PictureSource& picture = {});
  // The file's line in the list above the table. Written among the rows as a hidden row, as the
  // files come, and put in its place by the page's script: the page is never held back for it.
  void fileSummary(const FileSummary& summary);
  // The end of the table, the large-picture viewer and the script.
  void end();

 private:
  std::ostream& out_;
};

}  // namespace veldrun::picture

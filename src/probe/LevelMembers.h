// The members of a level object and the columns of a level's row, each declared once with
// how its value comes from the map's facts and what the record adds to them. The level
// object, the CSV row and the report page's row all read these tables.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "probe/LevelObject.h"
#include "probe/RecordWriter.h"

namespace veldrun::probe {

// A value of a level as a column shows it: none (null, an empty field), a truth, a count, or
// UTF-8 text (a view of text the level or the program holds, or text of its own).
using LevelValue = std::variant<std::monostate, bool, std::uint64_t, std::string_view, std::string>;

// A column of a level's row: its name, and how its value comes from the level.
struct LevelColumn {
  std::string name;
  std::function<LevelValue(const LevelView&)> value;
};

// The level's columns of a row, in their order. The file's own error column stands between
// the first ones and those added after it: a row only ever gains columns at its end.
std::span<const LevelColumn> levelColumnsBeforeError();
std::span<const LevelColumn> levelColumnsAfterError();

// The value of the level's column of that name; none for a name that is no column.
LevelValue levelColumnValue(std::string_view column, const LevelView& level);

// A member of the level object, in the object's order: its name, whether the level has it
// (none: every level does), and how its value is written.
struct LevelMember {
  std::string_view name;
  bool (*present)(const LevelView&);
  void (*write)(RecordWriter&, const LevelView&);
};
std::span<const LevelMember> levelMembers();

// The level object's warnings, in its order: the map's own, the reading cut short, the record's.
std::vector<std::string> levelWarnings(const LevelView& level);

}  // namespace veldrun::probe

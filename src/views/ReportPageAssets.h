// The style sheet and the script that the report page carries inline.
#pragma once

#include <string_view>

namespace veldrun::picture {

extern const std::string_view reportPageStyle;
// Sorting on a click of a column header (numbers as numbers), the filter box and the large
// picture; it expects the table #maps, the input #filter, the count #shown and the #viewer.
extern const std::string_view reportPageScript;

}  // namespace veldrun::picture

// The visible text screen as lines of UTF-8 and rows of attributes, for the
// scripted host's output and for what the terminal leaves behind at exit.
#pragma once

#include <string>
#include <vector>

#include "platform/hosts/common/character_map.h"
#include "platform/raster/display_view.h"

namespace folian {

// The 25 rows from the start address (or 25 empty lines in graphics mode),
// trailing blanks trimmed.
std::vector<std::string> screen_text(const DisplayView& display, const CharacterMap& map);
// The 25 rows' attributes, two hex digits a cell.
std::vector<std::string> screen_attrs(const DisplayView& display);
// Rows 0 to lastRow of text page 0 (trailing blanks trimmed).
std::vector<std::string> page_zero_text(const DisplayView& display, const CharacterMap& map, int lastRow);

}  // namespace folian

// The help section (section 0) is laid out by the reader's own layout engine
// at width 80 with no margins onto the 25 rows of the help page, and the
// reader hands over to reading when that page is full: the section must end
// together with the 25th row, or the reader would lose or show the wrong text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "folian_limits.h"

namespace folian::make {

struct HelpPageFit {
  bool laid = false;  // false: the reader refuses the compiled files
  // Lines the help section takes at width 80; 0 when it runs on past
  // HelpLinesCounted lines.
  int lines = 0;
};

inline constexpr int HelpLinesCounted = 40 * ScreenRows;

HelpPageFit measure_help_page(const std::vector<std::uint8_t>& dco, const std::vector<std::uint8_t>& tco,
                              std::string& error);

// Refuses (false, with a message that says how many lines the help section
// takes) a help section that does not fill exactly the 25 rows of the help page.
bool check_help_page(const std::vector<std::uint8_t>& dco, const std::vector<std::uint8_t>& tco,
                     std::string& error);

}  // namespace folian::make

// The margins dialog: the widths of the left and right margins of the reading
// page, each 0 to 19 columns, changed on a copy that replaces the settings
// only when the reader presses Enter.
#pragma once

#include <cstdint>

#include "ui/input.h"
#include "ui/screen.h"

namespace folian {

struct MarginsOutcome {
  bool accepted = false;  // false: cancelled by Escape, nothing changes
  std::uint8_t leftMargin = 0;
  std::uint8_t rightMargin = 0;
};

// Runs the dialog on the current margins; on accepted the caller stores the
// pair and lays the page out again.
MarginsOutcome margins_dialog(Screen& screen, Input& input, std::uint8_t leftMargin,
                              std::uint8_t rightMargin);

}  // namespace folian

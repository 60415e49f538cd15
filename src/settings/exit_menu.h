// The exit menu: the only way out of the reader. It offers to quit without
// saving, to save and exit, or to save and exit leaving the reader's colours
// on the operating system's screen.
#pragma once

#include <cstdint>

#include "ui/input.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace folian {

enum class ExitChoice : std::uint8_t { Quit = 0, Exit = 1, ExitRetainingColours = 2 };

// The one-byte code the exit path is given for a choice: 0 quit, 1 exit,
// 'c' exit keeping the colours.
std::uint8_t exit_code_of(ExitChoice choice);

// Runs the menu from `initialItem` (0 for Escape and Q, 1 for E). Accepted
// with the item (an ExitChoice) or cancelled; the box is gone either way, so
// a save message that follows is drawn over the reading page.
MenuOutcome exit_menu(Screen& screen, Input& input, int initialItem);

}  // namespace folian

// What the terminal can do, as terminfo (Debian's ncurses libtinfo) and the
// COLORTERM convention describe it: how many colours, whether erased cells
// take the pen's background, and whether the user asked for no colour.
#pragma once

#include "platform/hosts/terminal/terminal_renderer.h"

namespace folian {

struct TerminalCapabilities {
  ColourDepth depth = ColourDepth::Palette8;
  bool backgroundColourErase = false;
  bool known = false;  // terminfo has an entry for the terminal
};

// The capabilities of the terminal named `term` (on `fd`), with `colorterm`
// the value of COLORTERM (null when unset).
TerminalCapabilities terminal_capabilities(const char* term, const char* colorterm, int fd);

// NO_COLOR set to anything but the empty string (no-color.org).
bool colour_refused(const char* noColor);

}  // namespace folian

#include "platform/hosts/terminal/terminal_capabilities.h"

#include <curses.h>
#include <term.h>

namespace folian {

TerminalCapabilities terminal_capabilities(const char* term, const char* colorterm, int fd) {
  TerminalCapabilities found;
  int status = 0;
  if (term == nullptr || setupterm(term, fd, &status) != OK || status != 1) {
    // No description: the 8 colours every colour terminal has, unless
    // COLORTERM says more.
    found.depth = colour_depth_from(colorterm, 8);
    return found;
  }
  found.known = true;
  // tigetnum and tigetflag take the capability name as a non-const string.
  static char colours[] = "colors";
  static char bce[] = "bce";
  found.depth = colour_depth_from(colorterm, tigetnum(colours));
  found.backgroundColourErase = tigetflag(bce) > 0;
  TERMINAL* loaded = cur_term;
  del_curterm(loaded);
  return found;
}

bool colour_refused(const char* noColor) {
  return noColor != nullptr && noColor[0] != 0;
}

}  // namespace folian

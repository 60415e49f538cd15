/*
 * Turns the operating system's command tail into one switch: leading spaces and one '/' or '-' are
 * skipped, then only the next character decides.
 */
#include "frame/command_line.h"

namespace folian {

CommandSwitch parse_command_tail(const char* tail, std::size_t length) {
  if (length == 0) return CommandSwitch::None;
  std::size_t i = 0;
  while (i < length && tail[i] == ' ') ++i;
  if (i < length && (tail[i] == '/' || tail[i] == '-')) ++i;
  // Blanks or a lone prefix count as none.
  if (i >= length || tail[i] == '\r') return CommandSwitch::None;
  switch (tail[i]) {
    case 'm':
    case 'M':
    case 'g':
    case 'G':
      return CommandSwitch::Grey;  // the characters after it are not looked at
    default:
      return CommandSwitch::Bad;
  }
}

}  // namespace folian

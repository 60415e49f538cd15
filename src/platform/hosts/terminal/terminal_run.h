// A whole run of a program on the terminal: the display check, raw mode and the
// alternate screen, the program, and what stays on the normal screen after it.
#pragma once

#include "book/builtin_book.h"
#include "platform/pc.h"

namespace folian {

using TerminalProgram = int (*)(Pc&);

// The display check's answer for the terminal: none when there is no terminal
// to draw on (`inputFd` < 0, standard output not a terminal, TERM unset or
// "dumb"), monochrome where colours are refused (TERM names "mono", NO_COLOR
// set), colour otherwise.
DisplayKind terminal_display_kind(int inputFd, int outputFd, const char* term, bool noColour);

// Runs `program` in the current directory with argv[1..] as its command tail;
// returns its exit code.
int run_on_terminal(int argc, char** argv, TerminalProgram program, BuiltinBytes builtinBookInfo);

}  // namespace folian

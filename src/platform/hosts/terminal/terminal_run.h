// A whole run of a program on the terminal: the command line, the display
// check, raw mode and the alternate screen, the program, and what stays on
// the normal screen after it.
#pragma once

#include "book/builtin_book.h"
#include "platform/pc.h"

namespace folian {

using TerminalProgram = int (*)(Pc&);

// The display check's answer for the terminal: none when there is no terminal
// to draw on (`inputFd` < 0, standard output not a terminal, TERM unset or
// "dumb"), monochrome where colours are refused (NO_COLOR, or a terminal
// without colours), colour otherwise.
DisplayKind terminal_display_kind(int inputFd, int outputFd, const char* term, bool noColour);

// Runs `program` with the book's files read from the folder the command line
// names (the current directory when none), everything else in the current
// directory, and the rest of the command line as its command tail; returns its
// exit code. --help and --version print and return 0 without running it.
int run_on_terminal(int argc, char** argv, TerminalProgram program, BuiltinBytes builtinBookInfo);

}  // namespace folian

// The command line as a Linux program reads it: --help, --version and the
// book's folder are the host's; everything else is the PC's command tail
// (the /M and -G switches, and "Bad argument" for the rest).
#pragma once

#include <string>

#include "book/builtin_book.h"

namespace folian {

struct TerminalCommandLine {
  enum class Action : unsigned char { Read, Help, Version };
  Action action = Action::Read;
  std::string bookFolder = ".";  // where the book's files are read
  std::string commandTail;       // what the PC's program sees
};

// An argument is the book's folder when it names a folder, or when it reads
// as a path (a '/' after its first character: "books/x", "./x", "/home/me/x");
// any other argument belongs to the command tail, as on the PC ("/m", "-g",
// "mono").
TerminalCommandLine parse_terminal_command_line(int argc, char** argv);

// What --help prints.
std::string terminal_usage();
// What --version prints: the program's version, then the book's title and
// version from FOLIAN.BKI in the folder (or the reader's built-in copy).
std::string terminal_version(int bookFolderFd, BuiltinBytes builtin);

}  // namespace folian

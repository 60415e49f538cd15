/*
 * Splits the program's arguments between the host and the PC program, and builds the text that
 * --help and --version print. Arguments are scanned left to right. --help ends the scan at once,
 * while --version only sets the action and the scan goes on. The first argument that looks like a
 * folder becomes the book's folder, and every other argument joins the command tail.
 * terminal_version loads the book's info and prints its title and version with the spaces around
 * them removed.
 */
#include "platform/hosts/terminal/terminal_command_line.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "book/book_info.h"
#include "platform/hosts/common/book_character_map.h"

#ifndef FOLIAN_PROGRAM_VERSION
#define FOLIAN_PROGRAM_VERSION "0.1"
#endif

namespace folian {

namespace {

// An existing directory counts even without a slash, so a bare "books" works when that folder
// exists.
bool names_folder(const char* argument) {
  struct stat st {};
  return ::stat(argument, &st) == 0 && S_ISDIR(st.st_mode);
}

// A slash at index 0 is not enough, so PC switches such as "/m" or "/g" stay in the command tail,
// while "./x" and "/home/x" are taken as paths.
bool reads_as_path(const char* argument) {
  return argument[0] != 0 && std::strchr(argument + 1, '/') != nullptr;
}

// Only spaces are stripped, from both ends; for example "  Title  " gives "Title".
std::string trimmed(const char* text, std::size_t length) {
  std::string out(text, length);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  std::size_t start = 0;
  while (start < out.size() && out[start] == ' ') ++start;
  return out.substr(start);
}

}  // namespace

TerminalCommandLine parse_terminal_command_line(int argc, char** argv) {
  TerminalCommandLine line;
  bool folderTaken = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (std::strcmp(argument, "--help") == 0) {
      line.action = TerminalCommandLine::Action::Help;
      return line;
    }
    // Unlike --help, the scan goes on after --version, so a folder given later is still the one
    // whose version is printed.
    if (std::strcmp(argument, "--version") == 0) {
      line.action = TerminalCommandLine::Action::Version;
    } else if (!folderTaken && (names_folder(argument) || reads_as_path(argument))) {
      line.bookFolder = argument;
      folderTaken = true;
    } else {
      // Tail words are joined with single spaces, so "-g mono" reaches the program as "-g mono".
      if (!line.commandTail.empty()) line.commandTail += ' ';
      line.commandTail += argument;
    }
  }
  return line;
}

std::string terminal_usage() {
  return "Usage: folian [BOOK-DIRECTORY] [-g]\n"
         "Reads the book whose files (FOLIAN.DCO, FOLIAN.TCO, ...) lie in BOOK-DIRECTORY,\n"
         "the current directory when it is left out. Settings (FOLIAN.CNF) and copies\n"
         "are kept in the current directory. Press F1 while reading for the keys.\n"
         "\n"
         "  -g, /g      grey mode (also when NO_COLOR is set or the terminal has no colours)\n"
         "  --help      show this help and exit\n"
         "  --version   show the program's and the book's version and exit\n";
}

std::string terminal_version(int bookFolderFd, BuiltinBytes builtin) {
  auto info = std::make_unique<BookInfo>(default_book_info());
  read_book_info(bookFolderFd, builtin, *info);
  std::string text = "folian " FOLIAN_PROGRAM_VERSION "\n";
  text += trimmed(info->titleLine.data(), info->titleLine.size());
  text += ", version ";
  text += trimmed(info->versionText.data(), info->versionText.size());
  text += '\n';
  return text;
}

}  // namespace folian

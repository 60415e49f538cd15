#include "platform/hosts/terminal/terminal_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/hosts/common/character_map.h"
#include "platform/hosts/terminal/book_folders.h"
#include "platform/hosts/terminal/terminal_capabilities.h"
#include "platform/hosts/terminal/terminal_charset.h"
#include "platform/hosts/terminal/terminal_command_line.h"
#include "platform/hosts/terminal/terminal_host.h"
#include "platform/hosts/terminal/terminal_session.h"
#include "platform/rom_font.h"

namespace folian {

namespace {

// Keys come from standard input when it is the terminal, else from the
// controlling terminal itself.
int open_input() {
  if (isatty(STDIN_FILENO)) return STDIN_FILENO;
  return ::open("/dev/tty", O_RDWR | O_CLOEXEC);
}

bool book_found(int bookFd) {
  return bookFd >= 0 && ::faccessat(bookFd, "FOLIAN.DCO", R_OK, 0) == 0 &&
         ::faccessat(bookFd, "FOLIAN.TCO", R_OK, 0) == 0;
}

void print(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// A terminal of fewer than 25 rows (or 80 columns) is asked to grow; where it
// does (xterm with window operations allowed, GNOME Terminal, macOS Terminal)
// it is asked back to its size at the end, unless the user resized it since.
class PageSizeRequest {
 public:
  explicit PageSizeRequest(TerminalSession& session) : session_(session) {
    if (!session_.active() || !session_.size(rows_, columns_)) return;
    if (rows_ >= ScreenRows && columns_ >= ScreenColumns) return;
    asked_ = true;
    send(std::max(rows_, ScreenRows), std::max(columns_, ScreenColumns));
  }
  void undo() {
    int rows = 0;
    int columns = 0;
    if (!asked_ || !session_.active() || !session_.size(rows, columns)) return;
    if (rows == std::max(rows_, ScreenRows) && columns == std::max(columns_, ScreenColumns))
      send(rows_, columns_);
  }

 private:
  void send(int rows, int columns) {
    char request[32];
    std::snprintf(request, sizeof request, "\x1b[8;%d;%dt", rows, columns);
    session_.write_frame(request);
  }
  TerminalSession& session_;
  int rows_ = 0;
  int columns_ = 0;
  bool asked_ = false;
};

}  // namespace

DisplayKind terminal_display_kind(int inputFd, int outputFd, const char* term, bool noColour) {
  if (inputFd < 0 || !isatty(outputFd) || term == nullptr || *term == 0 || std::strcmp(term, "dumb") == 0) {
    return DisplayKind::None;
  }
  return noColour ? DisplayKind::MonoVga : DisplayKind::ColourVga;
}

int run_on_terminal(int argc, char** argv, TerminalProgram program, BuiltinBytes builtinBookInfo) {
  const TerminalCommandLine line = parse_terminal_command_line(argc, argv);
  if (line.action == TerminalCommandLine::Action::Help) {
    print(stdout, terminal_usage());
    return 0;
  }
  const int bookFd = ::open(line.bookFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (line.action == TerminalCommandLine::Action::Version) {
    print(stdout, terminal_version(bookFd, builtinBookInfo));
    if (bookFd >= 0) ::close(bookFd);
    return 0;
  }
  const bool bookThere = book_found(bookFd);

  const int inputFd = open_input();
  const char* term = std::getenv("TERM");
  const TerminalCapabilities capabilities =
      terminal_capabilities(term, std::getenv("COLORTERM"), STDOUT_FILENO);
  const bool noColour = colour_refused(std::getenv("NO_COLOR")) || capabilities.depth == ColourDepth::None;
  const BookFolders folders(bookFd, AT_FDCWD);
  PcConfig config;
  config.display = terminal_display_kind(inputFd, STDOUT_FILENO, term, noColour);
  config.mousePresent = true;
  config.commandTail = line.commandTail.c_str();
  config.folders = &folders;

  const CharacterMap map = CharacterMap::for_book(bookFd, builtinBookInfo);
  // Copies are UTF-8 whatever the terminal's locale shows.
  config.textCharacters = &map.characters();
  const CharacterMap shown = shown_in_charset(map, locale_charset());
  TerminalSession session(inputFd >= 0 ? inputFd : STDIN_FILENO, STDOUT_FILENO);
  if (config.display != DisplayKind::None && !session.enter()) config.display = DisplayKind::None;
  PageSizeRequest pageSize(session);
  const RendererOptions options{capabilities.depth, config.display == DisplayKind::MonoVga,
                                capabilities.backgroundColourErase};
  TerminalHost host(session, map, shown, options);
  auto pc = std::make_unique<Pc>(host, config);
  const RomFontStatus font = install_rom_font(*pc);

  const int code = program(*pc);

  pageSize.undo();
  session.leave();
  const std::string text = host.final_text(*pc);
  print(stdout, text);
  // Output sent elsewhere: why nothing happened goes where the user sees it.
  if (code != 0 && !isatty(STDOUT_FILENO)) print(stderr, text);
  if (code == 0 && !bookThere) {
    print(stderr, "folian: no book (FOLIAN.DCO, FOLIAN.TCO) in " + line.bookFolder +
                      "; usage: folian [BOOK-DIRECTORY]\n");
  }
  if (font != RomFontStatus::Loaded) {
    std::fprintf(stderr, "folian: no console font at %s; the display font was blank\n", DefaultRomFontPath);
  }
  if (inputFd > STDERR_FILENO) ::close(inputFd);
  if (bookFd >= 0) ::close(bookFd);
  return code;
}

}  // namespace folian

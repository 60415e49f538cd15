// folian: the reader on the terminal, for the book in the current directory.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "book/builtin_book.h"
#include "frame/program.h"
#include "platform/hosts/common/character_map.h"
#include "platform/hosts/terminal/terminal_host.h"
#include "platform/hosts/terminal/terminal_session.h"
#include "platform/rom_font.h"

namespace {

// What the display check finds: no display when there is no terminal to draw
// on, a monochrome one where colours are refused, colour otherwise.
folian::DisplayKind display_kind(int inputFd) {
  const char* term = std::getenv("TERM");
  if (!isatty(STDOUT_FILENO) || inputFd < 0 || term == nullptr || *term == 0 ||
      std::strcmp(term, "dumb") == 0) {
    return folian::DisplayKind::None;
  }
  if (std::strstr(term, "mono") != nullptr || std::getenv("NO_COLOR") != nullptr)
    return folian::DisplayKind::MonoVga;
  return folian::DisplayKind::ColourVga;
}

std::string command_tail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

// Keys come from standard input when it is the terminal, else from the
// controlling terminal itself.
int open_input() {
  if (isatty(STDIN_FILENO)) return STDIN_FILENO;
  return ::open("/dev/tty", O_RDWR | O_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
  const int inputFd = open_input();
  const std::string tail = command_tail(argc, argv);
  folian::PcConfig config;
  config.display = display_kind(inputFd);
  config.mousePresent = true;
  config.commandTail = tail.c_str();

  const folian::CharacterMap map = folian::CharacterMap::for_book(AT_FDCWD, folian::builtin_book_info());
  folian::TerminalSession session(inputFd >= 0 ? inputFd : STDIN_FILENO, STDOUT_FILENO);
  if (config.display != folian::DisplayKind::None && !session.enter())
    config.display = folian::DisplayKind::None;
  folian::TerminalHost host(session, map, folian::colour_depth_from(std::getenv("COLORTERM")));
  folian::Pc pc(host, config);
  const folian::RomFontStatus font = folian::install_rom_font(pc);

  const int code = folian::run_program(pc);

  session.leave();
  const std::string text = host.final_text(pc);
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (font != folian::RomFontStatus::Loaded) {
    std::fprintf(stderr, "folian: no console font at %s; the display font was blank\n",
                 folian::DefaultRomFontPath);
  }
  return code;
}

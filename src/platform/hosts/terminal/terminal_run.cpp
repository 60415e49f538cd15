#include "platform/hosts/terminal/terminal_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/hosts/common/character_map.h"
#include "platform/hosts/common/command_tail.h"
#include "platform/hosts/common/system_printers.h"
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

}  // namespace

DisplayKind terminal_display_kind(int inputFd, int outputFd, const char* term, bool noColour) {
  if (inputFd < 0 || !isatty(outputFd) || term == nullptr || *term == 0 || std::strcmp(term, "dumb") == 0) {
    return DisplayKind::None;
  }
  if (std::strstr(term, "mono") != nullptr || noColour) return DisplayKind::MonoVga;
  return DisplayKind::ColourVga;
}

int run_on_terminal(int argc, char** argv, TerminalProgram program, BuiltinBytes builtinBookInfo) {
  const int inputFd = open_input();
  const std::string tail = command_tail(argc, argv);
  PcConfig config;
  config.display =
      terminal_display_kind(inputFd, STDOUT_FILENO, std::getenv("TERM"), std::getenv("NO_COLOR") != nullptr);
  config.mousePresent = true;
  config.commandTail = tail.c_str();

  const CharacterMap map = CharacterMap::for_book(AT_FDCWD, builtinBookInfo);
  const std::unique_ptr<PrinterPorts> printers = system_printers(AT_FDCWD, builtinBookInfo, map);
  config.printers = printers.get();
  TerminalSession session(inputFd >= 0 ? inputFd : STDIN_FILENO, STDOUT_FILENO);
  if (config.display != DisplayKind::None && !session.enter()) config.display = DisplayKind::None;
  TerminalHost host(session, map, colour_depth_from(std::getenv("COLORTERM")));
  auto pc = std::make_unique<Pc>(host, config);
  const RomFontStatus font = install_rom_font(*pc);

  const int code = program(*pc);

  session.leave();
  const std::string text = host.final_text(*pc);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  if (font != RomFontStatus::Loaded) {
    std::fprintf(stderr, "folian: no console font at %s; the display font was blank\n", DefaultRomFontPath);
  }
  if (inputFd > STDERR_FILENO) ::close(inputFd);
  return code;
}

}  // namespace folian

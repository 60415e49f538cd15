#include "platform/hosts/terminal/terminal_run.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/hosts/common/character_map.h"
#include "platform/hosts/common/book_places.h"
#include "platform/hosts/common/system_printers.h"
#include "platform/hosts/terminal/terminal_capabilities.h"
#include "platform/hosts/terminal/terminal_charset.h"
#include "platform/hosts/terminal/terminal_command_line.h"
#include "platform/hosts/terminal/terminal_host.h"
#include "platform/hosts/terminal/terminal_query.h"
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

// How long the terminal may take to answer the start-up question. Every
// terminal answers at once when it answers at all; one that is silent (or far
// away) costs no more than this, and its late answers are swallowed as input.
constexpr int AnswerWaitMilliseconds = 200;

long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// Puts the question and reads the answers, a byte at a time so that nothing
// after the last answer is taken from the terminal; keys typed meanwhile go
// to `typed`.
TerminalAnswers ask_terminal(TerminalSession& session, bool askKitty, std::string& typed) {
  AnswerReader reader;
  session.write_frame(terminal_question(askKitty));
  const long long end = now_ms() + AnswerWaitMilliseconds;
  while (!reader.done()) {
    const long long left = end - now_ms();
    if (left <= 0) break;
    pollfd input{session.input_fd(), POLLIN, 0};
    const int ready = poll(&input, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    std::uint8_t byte = 0;
    if (::read(session.input_fd(), &byte, 1) != 1) break;
    reader.feed(byte, typed);
  }
  reader.finish(typed);
  return reader.answers();
}

// The picture's method and the cell size: FOLIAN_PICTURE where it names one,
// else what the terminal answers. Blocks and none need no answer.
void choose_picture(TerminalSession& session, const char* term, RendererOptions& options,
                    std::string& typed) {
  PictureMethod named = PictureMethod::Blocks;
  const bool override = picture_method_named(std::getenv("FOLIAN_PICTURE"), named);
  if (!session.active()) {
    options.picture = PictureMethod::None;
    return;
  }
  TerminalAnswers answers;
  if (!override || named == PictureMethod::Sixel || named == PictureMethod::Kitty) {
    // The Linux console would print the kitty query as text.
    const bool askKitty = term == nullptr || std::strncmp(term, "linux", 5) != 0;
    answers = ask_terminal(session, askKitty && (!override || named == PictureMethod::Kitty), typed);
  }
  options.picture = override ? named : picture_method_for(answers);
  // The size after the answers: a resize asked for before them has been made.
  winsize ws{};
  if (ioctl(session.output_fd(), TIOCGWINSZ, &ws) != 0) ws = winsize{};
  options.cell = cell_pixels(answers, ws.ws_row, ws.ws_col, ws.ws_xpixel, ws.ws_ypixel);
}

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
  if (line.action == TerminalCommandLine::Action::List) {
    print(stdout, installed_books_listing("/proc/self/exe", builtinBookInfo));
    return 0;
  }
  if (line.action == TerminalCommandLine::Action::Version) {
    const int folderFd = ::open(line.bookFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    print(stdout, terminal_version(folderFd, builtinBookInfo));
    if (folderFd >= 0) ::close(folderFd);
    return 0;
  }
  const BookPlaces places(line.bookFolder, line.folderGiven, "/proc/self/exe", builtinBookInfo);
  const int bookFd = places.book_fd();
  const bool bookThere = BookPlaces::holds_book(bookFd);
  if (!places.note().empty()) print(stderr, "folian: " + places.note());

  const int inputFd = open_input();
  const char* term = std::getenv("TERM");
  const TerminalCapabilities capabilities =
      terminal_capabilities(term, std::getenv("COLORTERM"), STDOUT_FILENO);
  const bool noColour = colour_refused(std::getenv("NO_COLOR")) || capabilities.depth == ColourDepth::None;
  PcConfig config;
  config.display = terminal_display_kind(inputFd, STDOUT_FILENO, term, noColour);
  config.mousePresent = true;
  config.commandTail = line.commandTail.c_str();
  config.folders = &places;

  const CharacterMap map = CharacterMap::for_book(bookFd, builtinBookInfo);
  // Copies are UTF-8 whatever the terminal's locale shows.
  config.textCharacters = &map.characters();
  const CharacterMap shown = shown_in_charset(map, locale_charset());
  const std::unique_ptr<PrinterPorts> printers = system_printers(bookFd, &places, builtinBookInfo, map);
  config.printers = printers.get();
  TerminalSession session(inputFd >= 0 ? inputFd : STDIN_FILENO, STDOUT_FILENO);
  if (config.display != DisplayKind::None && !session.enter()) config.display = DisplayKind::None;
  PageSizeRequest pageSize(session);
  RendererOptions options{capabilities.depth, config.display == DisplayKind::MonoVga,
                          capabilities.backgroundColourErase};
  options.utf8 = is_utf8_charset(locale_charset());
  std::string typed;
  choose_picture(session, term, options, typed);
  TerminalHost host(session, map, shown, options);
  host.take_typed(typed);
  auto pc = std::make_unique<Pc>(host, config);
  const RomFontStatus font = install_rom_font(*pc);
  // Start-up's temporaries (the console font's decompression, terminfo's
  // reading) are freed; their pages go back rather than stay resident for the
  // whole session.
  malloc_trim(0);

  const int code = program(*pc);

  pageSize.undo();
  session.leave();
  const std::string text = host.final_text(*pc);
  print(stdout, text);
  // Output sent elsewhere: why nothing happened goes where the user sees it.
  if (code != 0 && !isatty(STDOUT_FILENO)) print(stderr, text);
  if (code == 0 && !bookThere) {
    print(stderr, "folian: no book (FOLIAN.DCO, FOLIAN.TCO) in " + places.book_folder() +
                      "; usage: folian [BOOK-DIRECTORY]\n");
  }
  if (font != RomFontStatus::Loaded) {
    std::fprintf(stderr, "folian: no console font at %s; the display font was blank\n", DefaultRomFontPath);
  }
  if (inputFd > STDERR_FILENO) ::close(inputFd);
  return code;
}

}  // namespace folian

// Bytes on the wire: what the terminal host sends for a line scrolled, a page
// turned and a line of continuous reading, with the whole reader on the
// sample book, and what less sends for a line and a page of the same book's
// text in a terminal of the same size (measured live where less is
// installed). Over ssh these bytes are the reader's speed.
//
// The reader runs on a host that keeps virtual time, as the scripted host
// does, and draws every frame with the terminal renderer as a 24-bit colour
// terminal with background colour erase (xterm, VTE, tmux) would get it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frame/program.h"
#include "platform/hosts/common/character_map.h"
#include "platform/hosts/common/us_keyboard.h"
#include "platform/hosts/terminal/terminal_renderer.h"
#include "platform/pc.h"
#include "platform/rom_font.h"

#ifndef FOLIAN_SAMPLE_BOOK_DIR
#define FOLIAN_SAMPLE_BOOK_DIR "books/sample"
#endif
#ifndef FOLIAN_SAMPLE_TEXT
#define FOLIAN_SAMPLE_TEXT "books/sample/book.txt"
#endif

namespace {

using folian::KeyPress;

// One move of the reader and the bytes its frames cost.
struct Move {
  KeyPress key;
  std::size_t bytes = 0;
};

// Feeds keys one at a time whenever the program idles with none waiting, and
// draws each frame (idle or retrace) with the renderer, charging its bytes to
// the last key given. After the keys, `framesAfter` retrace frames run before
// the last key (which stops what runs) and the machine closes.
class CountingHost final : public folian::Host {
 public:
  static constexpr std::uint64_t FrameUnits = 1'193'182;
  static constexpr std::uint64_t TickUnits = 70ULL * 65'536;

  CountingHost(const folian::CharacterMap& map, std::vector<Move>& moves, int framesAfter)
      : renderer_(map, folian::RendererOptions{folian::ColourDepth::TrueColour, false, true}),
        moves_(moves),
        framesAfter_(framesAfter) {}

  std::uint32_t ticks() override { return static_cast<std::uint32_t>(time_ / TickUnits); }
  void idle(folian::Pc& pc) override {
    draw(pc);
    time_ = (time_ / TickUnits + 1) * TickUnits;
    if (pc.keys_queued() == 0) give_key(pc);
  }
  void wait_retrace(folian::Pc& pc) override {
    time_ = (time_ / FrameUnits + 1) * FrameUnits;
    draw(pc);
    ++retraces_;
    const std::uint16_t start = pc.start_address();
    // The window moves down a row for each line; moving home is a copy.
    if (start > lastStart_ && start - lastStart_ <= 5 * folian::ScreenColumns) {
      rowsScrolled_ += (start - lastStart_) / folian::ScreenColumns;
    }
    lastStart_ = start;
    // While it scrolls, the program reads keys between frames.
    if (retraces_ % 10 == 0 && pc.keys_queued() == 0) give_key(pc);
  }
  void speaker_changed(folian::Pc&) override {}

  std::size_t rows_scrolled() const { return rowsScrolled_; }

 private:
  void draw(folian::Pc& pc) {
    frame_.clear();
    renderer_.render(folian::DisplayView::of(pc), frame_);
    if (given_ > 0) moves_[given_ - 1].bytes += frame_.size();
  }
  void give_key(folian::Pc& pc) {
    if (given_ + 1 == moves_.size() && retraces_ < framesAfter_) return;  // the last key stops what runs
    if (given_ < moves_.size()) {
      pc.push_key(moves_[given_++].key);
    } else {
      pc.request_close();
    }
  }

  folian::TerminalRenderer renderer_;
  std::vector<Move>& moves_;
  int framesAfter_;
  std::size_t given_ = 0;
  std::uint64_t time_ = 0;
  int retraces_ = 0;
  std::uint16_t lastStart_ = 0;
  std::size_t rowsScrolled_ = 0;
  std::string frame_;
};

struct Run {
  std::vector<Move> moves;
  std::size_t rowsScrolled = 0;
};

Run run_reader(std::vector<Move> moves, int framesAfter) {
  Run run;
  run.moves = std::move(moves);
  const int dir = ::open(FOLIAN_SAMPLE_BOOK_DIR, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    std::fprintf(stderr, "no sample book at %s\n", FOLIAN_SAMPLE_BOOK_DIR);
    std::exit(1);
  }
  const folian::CharacterMap map = folian::CharacterMap::for_book(dir, folian::BuiltinBytes{nullptr, 0});
  CountingHost host(map, run.moves, framesAfter);
  folian::PcConfig config;
  config.directoryFd = dir;
  auto pc = std::make_unique<folian::Pc>(host, config);
  folian::install_rom_font(*pc);
  folian::run_program(*pc);
  run.rowsScrolled = host.rows_scrolled();
  ::close(dir);
  return run;
}

// The average bytes of the moves [first, first + count).
double average(const std::vector<Move>& moves, std::size_t first, std::size_t count) {
  std::size_t total = 0;
  for (std::size_t i = first; i < first + count; ++i) total += moves[i].bytes;
  return static_cast<double>(total) / static_cast<double>(count);
}

// less on the same text in an 80 x 25 terminal: bytes per 'j' and per space.
struct LessBytes {
  double line = 0;
  double page = 0;
};

std::size_t drain(int fd, int quietMs) {
  std::size_t total = 0;
  char buffer[65536];
  pollfd ready{fd, POLLIN, 0};
  while (::poll(&ready, 1, quietMs) > 0) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

LessBytes measure_less(int lines, int pages) {
  LessBytes found;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int fd = -1;
  const pid_t child = ::forkpty(&fd, nullptr, nullptr, &size);
  if (child < 0) return found;
  if (child == 0) {
    ::clearenv();
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("PATH", "/usr/bin:/bin", 1);
    ::execlp("less", "less", FOLIAN_SAMPLE_TEXT, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (drain(fd, 500) == 0) {
    ::close(fd);
    ::waitpid(child, nullptr, 0);
    return found;  // no less
  }
  std::size_t total = 0;
  for (int i = 0; i < lines; ++i) {
    (void)::write(fd, "j", 1);
    total += drain(fd, 40);
  }
  found.line = static_cast<double>(total) / lines;
  total = 0;
  for (int i = 0; i < pages; ++i) {
    (void)::write(fd, " ", 1);
    total += drain(fd, 60);
  }
  found.page = static_cast<double>(total) / pages;
  (void)::write(fd, "q", 1);
  drain(fd, 100);
  ::close(fd);
  ::waitpid(child, nullptr, 0);
  return found;
}

constexpr int Lines = 120;
constexpr int Pages = 20;

void BM_BytesOnTheWire(benchmark::State& state) {
  Run paging;
  Run continuous;
  for (auto _ : state) {
    // The title screen, then lines down, then pages down.
    std::vector<Move> moves{{folian::keys::Escape}};
    for (int i = 0; i < Lines; ++i) moves.push_back({folian::keys::Down});
    for (int i = 0; i < Pages; ++i) moves.push_back({folian::keys::PageDown});
    paging = run_reader(moves, 0);
    // Continuous reading at the fastest speed for 30 s of frames, then Escape.
    std::vector<Move> reading{{folian::keys::Escape}, {folian::keys::Space}};
    for (int i = 0; i < 4; ++i) reading.push_back({KeyPress{0x0D, '+'}});
    reading.push_back({folian::keys::Escape});
    continuous = run_reader(reading, 70 * 30);
  }
  const double line = average(paging.moves, 1, Lines);
  const double page = average(paging.moves, 1 + Lines, Pages);
  std::size_t scrolling = 0;
  for (std::size_t i = 1; i < continuous.moves.size(); ++i) scrolling += continuous.moves[i].bytes;
  state.counters["line_bytes"] = line;
  state.counters["page_bytes"] = page;
  state.counters["continuous_bytes_per_line"] =
      continuous.rowsScrolled > 0
          ? static_cast<double>(scrolling) / static_cast<double>(continuous.rowsScrolled)
          : 0;
  state.counters["continuous_lines"] = static_cast<double>(continuous.rowsScrolled);
  const LessBytes less = measure_less(Lines, Pages);
  if (less.line > 0) {
    state.counters["less_line_bytes"] = less.line;
    state.counters["less_page_bytes"] = less.page;
    state.counters["line_vs_less"] = line / less.line;
    state.counters["page_vs_less"] = page / less.page;
  }
}
BENCHMARK(BM_BytesOnTheWire)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The layout engine's speed: the whole book laid without showing it (tokens
// per second), and the backward moves (page up, line up, End) and re-lays,
// each timed on its own, on corpus books and on books with one huge section.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "compiler.h"
#include "layout/book_fixture.h"
#include "layout/huge_section_book.h"
#include "support/books.h"

namespace folian::test {
namespace {

// A corpus text compiled in memory. Figures of an empty book would mean
// nothing, so a missing or refused text stops the benchmark with its reason.
CompiledTestBook corpus_book(const char* name) {
  const std::filesystem::path path = testing::corpus_dir() / name;
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "layout_bench: cannot read %s (set FOLIAN_CORPUS_DIR to the corpus folder)\n",
                 path.c_str());
    std::exit(1);
  }
  std::stringstream text;
  text << file.rdbuf();
  const make::CompileResult result = make::compile_plain(text.str());
  if (!result.ok) {
    std::fprintf(stderr, "layout_bench: %s does not compile: %s\n", path.c_str(), result.error.c_str());
    std::exit(1);
  }
  return test_book_of(result.book);
}

CompiledTestBook huge_book(HugeMatter matter) {
  const make::CompileResult result = make::compile_source(huge_section_source(matter, 120'000));
  if (!result.ok) {
    std::fprintf(stderr, "layout_bench: the huge-section book does not compile: %s\n", result.error.c_str());
    std::exit(1);
  }
  return test_book_of(result.book);
}

const CompiledTestBook& book_named(const std::string& name) {
  static std::map<std::string, CompiledTestBook> books;
  auto found = books.find(name);
  if (found != books.end()) return found->second;
  CompiledTestBook book = name == "huge_prose"   ? huge_book(HugeMatter::Prose)
                          : name == "huge_verse" ? huge_book(HugeMatter::Verse)
                                                 : corpus_book((name + ".txt").c_str());
  return books.emplace(name, std::move(book)).first->second;
}

// Every section laid hidden up to its last tokens (a find approach at the
// start of the next section skips every line before it): the engine alone,
// without the row-start cache (`rowCache` 0), and with the cache emptied
// before each run, so that every pass takes its checkpoints (1).
void BM_HiddenLayoutWholeBook(benchmark::State& state) {
  Reading reading(book_named("opticks").bytes);
  const bool rowCache = state.range(0) != 0;
  const Vocabulary& vocabulary = *reading.vocabulary;
  std::vector<Command> commands;
  for (int s = 1; s < 26; ++s) {
    commands.push_back([s, &vocabulary](Layout& layout) {
      layout.set_find_approach(layout.find_approach_for(vocabulary.section_start(s + 1)));
      return true;
    });
  }
  const std::uint32_t tokens = vocabulary.section_start(26) - vocabulary.section_start(1);
  for (auto _ : state) {
    reading.layout->set_row_cache_enabled(rowCache);
    reading.run_from_section(1, commands);
    benchmark::DoNotOptimize(reading.port.pages.size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * tokens);
}
BENCHMARK(BM_HiddenLayoutWholeBook)->ArgName("rowCache")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int largest_section(const Vocabulary& vocabulary) {
  int largest = 1;
  for (int s = 1; s < 27; ++s) {
    if (vocabulary.section_start(s + 1) - vocabulary.section_start(s) >
        vocabulary.section_start(largest + 1) - vocabulary.section_start(largest))
      largest = s;
  }
  return largest;
}

// What a timed command asks of the port.
enum class Step : std::uint8_t { Resume, Stay, Stop };

// A command port that runs a script of moves and times each one from the
// command to the next full page (the move's set-up and all the laying it
// caused), without recording pages.
class TimedPort final : public CommandPort {
 public:
  struct Move {
    std::function<Step(Layout&)> run;
    bool timed = true;
  };

  CommandOutcome await_command() override {
    const auto now = Clock::now();
    if (timing_) {
      const double seconds = std::chrono::duration<double>(now - started_).count();
      times.push_back(seconds);
      timing_ = false;
    }
    while (next_ < script.size()) {
      const Move& move = script[next_++];
      started_ = Clock::now();
      const Step step = move.run(*layout);
      if (step == Step::Stop) break;
      if (step == Step::Resume) {
        timing_ = move.timed;
        return CommandOutcome::GoOn;
      }
    }
    return CommandOutcome::Leave;
  }

  void start(std::vector<Move> sweep) {
    script = std::move(sweep);
    times.clear();
    next_ = 0;
    timing_ = false;
  }

  std::vector<Move> script;
  Layout* layout = nullptr;
  std::vector<double> times;  // seconds, one per timed move of the sweep

 private:
  using Clock = std::chrono::steady_clock;
  std::size_t next_ = 0;
  bool timing_ = false;
  Clock::time_point started_{};
};

// A reading of a book whose layout answers to a TimedPort.
struct TimedReading {
  explicit TimedReading(const BookBytes& book) : reading(book) {
    layout = std::make_unique<Layout>(*reading.vocabulary, reading.reader, *reading.screen, reading.settings,
                                      port);
    layout->apply_margins(reading.settings.leftMargin, reading.settings.rightMargin);
    port.layout = layout.get();
  }
  void run(int section, std::vector<TimedPort::Move> moves) {
    port.start(std::move(moves));
    layout->restart_at_section(section);
    layout->set_current_row(0);
    layout->run();
  }
  Reading reading;
  TimedPort port;
  std::unique_ptr<Layout> layout;
};

// Repeats a sweep of moves from one place; the first sweep, untimed, lays the
// section once in these settings (the cold pass). The time shown is that of a
// whole sweep; `mean_us` is the mean of one move. Two shared cores stop a run
// now and then, so the worst case is taken as the slowest place of the sweep
// by its fastest run: `worst_us`.
void time_moves(benchmark::State& state, TimedReading& timed, int section,
                const std::function<std::vector<TimedPort::Move>()>& sweep) {
  timed.run(section, sweep());
  std::vector<double> best;
  double total = 0;
  std::int64_t moves = 0;
  for (auto _ : state) {
    timed.run(section, sweep());
    const std::vector<double>& times = timed.port.times;
    if (best.empty()) best = times;
    double sum = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
      sum += times[i];
      if (i < best.size()) best[i] = std::min(best[i], times[i]);
    }
    state.SetIterationTime(sum);
    total += sum;
    moves += static_cast<std::int64_t>(times.size());
  }
  state.counters["mean_us"] = moves > 0 ? total / static_cast<double>(moves) * 1e6 : 0.0;
  state.counters["worst_us"] = best.empty() ? 0.0 : *std::max_element(best.begin(), best.end()) * 1e6;
  state.counters["places"] = static_cast<double>(best.size());
}

// The section a book's backward moves are timed in: the largest.
int timed_section(const CompiledTestBook& book, Reading& reading) {
  (void)book;
  return largest_section(*reading.vocabulary);
}

// From the first page after the section, page up (or line up) `count` times,
// stopping where the top row would leave the section.
std::vector<TimedPort::Move> upward_sweep(const Vocabulary& vocabulary, int section, bool page, int count) {
  std::vector<TimedPort::Move> moves;
  const std::uint32_t start = vocabulary.section_start(section);
  for (int i = 0; i < count; ++i) {
    moves.push_back({[start, page](Layout& layout) {
                       const TextPosition top = layout.row_starts()[0];
                       if (top.tokenNumber <= start + 1) return Step::Stop;
                       if (page && top.tokenNumber <= start + 400) return Step::Stop;
                       return (page ? layout.page_up() : layout.line_up()) ? Step::Resume : Step::Stay;
                     },
                     true});
  }
  return moves;
}

void BM_PageUp(benchmark::State& state, const char* name) {
  const CompiledTestBook& book = book_named(name);
  TimedReading timed(book.bytes);
  const int section = timed_section(book, timed.reading);
  state.counters["section_tokens"] =
      static_cast<double>(timed.reading.vocabulary->section_start(section + 1) -
                          timed.reading.vocabulary->section_start(section));
  time_moves(state, timed, section + 1,
             [&] { return upward_sweep(*timed.reading.vocabulary, section, true, 60); });
}

void BM_LineUp(benchmark::State& state, const char* name) {
  const CompiledTestBook& book = book_named(name);
  TimedReading timed(book.bytes);
  const int section = timed_section(book, timed.reading);
  time_moves(state, timed, section + 1,
             [&] { return upward_sweep(*timed.reading.vocabulary, section, false, 150); });
}

// End from the first page of the chapter whose last section is the largest
// last section of any chapter.
void BM_ChapterEnd(benchmark::State& state, const char* name) {
  const CompiledTestBook& book = book_named(name);
  TimedReading timed(book.bytes);
  timed.reading.settings.chapterFirstSection = book.chapters;
  const Vocabulary& vocabulary = *timed.reading.vocabulary;
  int chapter = 1;
  auto last_section_tokens = [&](int c) {
    const int last = book.chapters[static_cast<std::size_t>(c)] - 1;
    return vocabulary.section_start(last + 1) - vocabulary.section_start(last);
  };
  for (int c = 1; c <= static_cast<int>(ChapterCount); ++c)
    if (last_section_tokens(c) > last_section_tokens(chapter)) chapter = c;
  state.counters["section_tokens"] = static_cast<double>(last_section_tokens(chapter));
  const int first = book.chapters[static_cast<std::size_t>(chapter - 1)];
  time_moves(state, timed, first, [] {
    std::vector<TimedPort::Move> moves;
    for (int i = 0; i < 20; ++i) {
      moves.push_back(
          {[](Layout& layout) { return layout.chapter_end() ? Step::Resume : Step::Stay; }, true});
      moves.push_back(
          {[](Layout& layout) { return layout.chapter_start() ? Step::Resume : Step::Stay; }, false});
    }
    return moves;
  });
}

// A re-lay of the page (the plain view switched) at pages spread over the
// largest section: page down there untimed, then the re-lay timed.
void BM_Relay(benchmark::State& state, const char* name) {
  const CompiledTestBook& book = book_named(name);
  TimedReading timed(book.bytes);
  const int section = timed_section(book, timed.reading);
  LayoutSettings& settings = timed.reading.settings;
  time_moves(state, timed, section, [&settings] {
    std::vector<TimedPort::Move> moves;
    for (int i = 0; i < 40; ++i) {
      for (int k = 0; k < 7; ++k)
        moves.push_back(
            {[](Layout& layout) { return layout.page_down() ? Step::Resume : Step::Stop; }, false});
      moves.push_back({[&settings](Layout& layout) {
                         settings.plainCharacters = !settings.plainCharacters;
                         return layout.relay_at_top() ? Step::Resume : Step::Stay;
                       },
                       true});
    }
    return moves;
  });
}

#define FOLIAN_MOVE_BENCH(function, book) \
  BENCHMARK_CAPTURE(function, book, #book)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)

FOLIAN_MOVE_BENCH(BM_PageUp, sherlock);
FOLIAN_MOVE_BENCH(BM_PageUp, opticks);
FOLIAN_MOVE_BENCH(BM_PageUp, huge_prose);
FOLIAN_MOVE_BENCH(BM_PageUp, huge_verse);
FOLIAN_MOVE_BENCH(BM_LineUp, sherlock);
FOLIAN_MOVE_BENCH(BM_LineUp, huge_prose);
FOLIAN_MOVE_BENCH(BM_LineUp, huge_verse);
FOLIAN_MOVE_BENCH(BM_ChapterEnd, sherlock);
FOLIAN_MOVE_BENCH(BM_ChapterEnd, huge_prose);
FOLIAN_MOVE_BENCH(BM_ChapterEnd, huge_verse);
FOLIAN_MOVE_BENCH(BM_Relay, sherlock);
FOLIAN_MOVE_BENCH(BM_Relay, huge_prose);
FOLIAN_MOVE_BENCH(BM_Relay, huge_verse);

}  // namespace
}  // namespace folian::test

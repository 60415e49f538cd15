// The book compiler's speed and memory: whole corpus books through --plain
// (the largest that fits the limits must compile in at most 5 s), the sample
// book, texts too large for a book, which must be refused at once, and a
// corpus text as an EPUB against --plain of the same text. Every run reports
// its peak of allocated memory per byte of input (at most 30), counted by the
// allocation functions below.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "compiler.h"
#include "epub_parser.h"
#include "tools/epub_fixtures.h"
#include "tools/tool_fixtures.h"

namespace {

using namespace folian;

std::atomic<std::size_t> allocated{0}, peak{0};

void count_allocation(std::size_t bytes) {
  const std::size_t now = allocated.fetch_add(bytes) + bytes;
  std::size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
}

}  // namespace

// Every allocation carries its size in front, so that freeing can count it.
void* operator new(std::size_t bytes) {
  void* block = std::malloc(bytes + 16);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = bytes;
  count_allocation(bytes);
  return static_cast<char*>(block) + 16;
}
// GCC cannot see that this operator new's blocks come from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - 16;
  allocated.fetch_sub(*static_cast<std::size_t*>(block));
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}
#pragma GCC diagnostic pop

namespace {

// Runs `compile` and reports the peak of memory it allocated per input byte.
template <typename F>
void measure_peak(benchmark::State& state, std::size_t inputBytes, F compile) {
  std::size_t most = 0;
  for (auto _ : state) {
    peak = allocated.load();
    const std::size_t before = allocated.load();
    compile();
    most = std::max(most, peak.load() - before);
  }
  state.counters["peak_MB"] = static_cast<double>(most) / 1e6;
  state.counters["peak_bytes_per_input_byte"] = static_cast<double>(most) / static_cast<double>(inputBytes);
}

// `parts` > 1 compiles only the first of that many equal parts of the text,
// to show how the peak grows with the text.
void compile_corpus_book(benchmark::State& state, const char* file, std::size_t parts = 1) {
  const std::filesystem::path path = testing::corpus_dir() / file;
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("no corpus");
    return;
  }
  std::string text = testing::read_text(path);
  text.resize(text.size() / parts);
  measure_peak(state, text.size(), [&] {
    const make::CompileResult result = make::compile_plain(text);
    if (!result.ok) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result.book.tco.data());
  });
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// Texts over the limits: they must be refused within 5 s and 30 bytes of
// memory per input byte, however large.
void refuse_too_large(benchmark::State& state, const char* kind) {
  const std::string sherlock = testing::read_text(testing::corpus_dir() / "sherlock.txt");
  std::string text;
  const std::string_view what = kind;
  if (what == "prose_8MB") {
    while (text.size() + sherlock.size() < (8u << 20)) text += sherlock;
  } else if (what == "prose_1MB") {
    text = sherlock + sherlock.substr(0, sherlock.size() * 7 / 10);
  } else if (what == "one_line_8MB") {
    for (int i = 0; text.size() < (8u << 20) - 16; ++i) text += "word" + std::to_string(i % 5000) + ' ';
  } else if (what == "one_word_8MB") {
    text.assign((8u << 20) - 16, 'a');
  } else {
    text.assign((8u << 20) - 16, '\n');
  }
  measure_peak(state, text.size(), [&] {
    const make::CompileResult result = make::compile_plain(text);
    if (result.ok) state.SkipWithError("a text over the limits compiled");
    benchmark::DoNotOptimize(result.error.data());
  });
}

void compile_sample_book(benchmark::State& state) {
  const std::filesystem::path path = testing::source_dir() / "books" / "sample" / "book.txt";
  const std::string text = testing::read_text(path);
  make::CompileOptions options;
  options.baseDir = path.parent_path();
  measure_peak(state, text.size(), [&] {
    const make::CompileResult result = make::compile_source(text, options);
    if (!result.ok) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result.book.tco.data());
  });
}

// jekyll.txt as an EPUB with a document and a table-of-contents entry per
// heading; the same text through --plain is compile_corpus_book/jekyll.
void compile_corpus_epub(benchmark::State& state) {
  const std::filesystem::path path = testing::corpus_dir() / "jekyll.txt";
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("no corpus");
    return;
  }
  std::vector<std::string> headings;
  const std::string epub =
      testing::zip_tree(testing::epub_files(testing::corpus_epub(testing::read_text(path), headings)));
  measure_peak(state, epub.size(), [&] {
    const make::CompileResult result = make::compile_epub(epub);
    if (!result.ok) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result.book.tco.data());
  });
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * epub.size()));
}

// The EPUB reader alone: container, package, XHTML and grouping into the
// book model, without the compile that follows.
void read_corpus_epub(benchmark::State& state) {
  const std::filesystem::path path = testing::corpus_dir() / "jekyll.txt";
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("no corpus");
    return;
  }
  std::vector<std::string> headings;
  const std::string epub =
      testing::zip_tree(testing::epub_files(testing::corpus_epub(testing::read_text(path), headings)));
  const std::string help(make::standard_help_text());
  for (auto _ : state) {
    make::BookSource book;
    make::EpubCover cover;
    std::string error;
    if (!make::parse_epub_book(epub, {}, help, book, cover, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(book.sections.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * epub.size()));
}

BENCHMARK_CAPTURE(compile_corpus_book, jekyll, "jekyll.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compile_corpus_book, sonnets, "sonnets.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compile_corpus_book, opticks, "opticks.txt")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(compile_corpus_book, sherlock, "sherlock.txt")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(compile_corpus_book, sherlock_half, "sherlock.txt", 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compile_corpus_book, sherlock_quarter, "sherlock.txt", 4)->Unit(benchmark::kMillisecond);
BENCHMARK(compile_sample_book)->Unit(benchmark::kMillisecond);
BENCHMARK(compile_corpus_epub)->Unit(benchmark::kMillisecond);
BENCHMARK(read_corpus_epub)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(refuse_too_large, prose_8MB, "prose_8MB")->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(refuse_too_large, prose_1MB, "prose_1MB")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(refuse_too_large, one_line_8MB, "one_line_8MB")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(refuse_too_large, one_word_8MB, "one_word_8MB")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(refuse_too_large, blank_lines_8MB, "blank")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The book compiler's speed: whole corpus books through --plain (the largest
// that fits the limits must compile in at most 5 s), the sample book, and a
// corpus text as an EPUB against --plain of the same text.
#include <benchmark/benchmark.h>

#include "compiler.h"
#include "epub_parser.h"
#include "tools/epub_fixtures.h"
#include "tools/tool_fixtures.h"

namespace {

using namespace folian;

void compile_corpus_book(benchmark::State& state, const char* file) {
  const std::filesystem::path path = testing::corpus_dir() / file;
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("no corpus");
    return;
  }
  const std::string text = testing::read_text(path);
  for (auto _ : state) {
    const make::CompileResult result = make::compile_plain(text);
    if (!result.ok) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result.book.tco.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void compile_sample_book(benchmark::State& state) {
  const std::filesystem::path path = testing::source_dir() / "books" / "sample" / "book.txt";
  const std::string text = testing::read_text(path);
  make::CompileOptions options;
  options.baseDir = path.parent_path();
  for (auto _ : state) {
    const make::CompileResult result = make::compile_source(text, options);
    if (!result.ok) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result.book.tco.data());
  }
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
  for (auto _ : state) {
    const make::CompileResult result = make::compile_epub(epub);
    if (!result.ok) state.SkipWithError(result.error.c_str());
    benchmark::DoNotOptimize(result.book.tco.data());
  }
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
BENCHMARK(compile_sample_book)->Unit(benchmark::kMillisecond);
BENCHMARK(compile_corpus_epub)->Unit(benchmark::kMillisecond);
BENCHMARK(read_corpus_epub)->Unit(benchmark::kMillisecond);

}  // namespace

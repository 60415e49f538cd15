// The layout engine's speed: the whole book laid without showing it (tokens
// per second), and page up from the last page of the largest section.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compiler.h"
#include "layout/book_fixture.h"
#include "support/books.h"

namespace folian::test {
namespace {

// A corpus text compiled in memory. Figures of an empty book would mean
// nothing, so a missing or refused text stops the benchmark with its reason.
BookBytes corpus_book(const char* name) {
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
  BookBytes book;
  const auto& dco = result.book.dco;
  const std::size_t patch = 2 + (dco[0] | static_cast<std::size_t>(dco[1]) << 8);
  book.vocabulary.assign(dco.begin() + static_cast<std::ptrdiff_t>(patch), dco.end());
  const auto& tco = result.book.tco;
  for (std::size_t i = 0; i < tco.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4 && i + k < tco.size(); ++k)
      word |= static_cast<std::uint32_t>(tco[i + k]) << (8 * k);
    book.stream.push_back(word);
  }
  book.stream.push_back(0);
  return book;
}

const BookBytes& opticks() {
  static const BookBytes book = corpus_book("opticks.txt");
  return book;
}

// Every section laid hidden up to its last tokens (a find approach at the
// start of the next section skips every line before it).
void BM_HiddenLayoutWholeBook(benchmark::State& state) {
  Reading reading(opticks());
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
    reading.run_from_section(1, commands);
    benchmark::DoNotOptimize(reading.port.pages.size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * tokens);
}
BENCHMARK(BM_HiddenLayoutWholeBook)->Unit(benchmark::kMillisecond);

int largest_section(const Vocabulary& vocabulary) {
  int largest = 1;
  for (int s = 1; s < 27; ++s) {
    if (vocabulary.section_start(s + 1) - vocabulary.section_start(s) >
        vocabulary.section_start(largest + 1) - vocabulary.section_start(largest))
      largest = s;
  }
  return largest;
}

// The first page of the section after the largest, then (with `pageUp`) a
// page up onto the largest section's last page.
void run_page_up(benchmark::State& state, bool pageUp) {
  Reading reading(opticks());
  const int section = largest_section(*reading.vocabulary);
  state.counters["section_tokens"] = static_cast<double>(reading.vocabulary->section_start(section + 1) -
                                                         reading.vocabulary->section_start(section));
  std::vector<Command> commands;
  if (pageUp) commands.push_back([](Layout& layout) { return layout.page_up(); });
  for (auto _ : state) {
    reading.run_from_section(section + 1, commands);
    benchmark::DoNotOptimize(reading.port.pages.size());
  }
}
void BM_FirstPageAfterLargestSection(benchmark::State& state) {
  run_page_up(state, false);
}
void BM_FirstPageThenPageUp(benchmark::State& state) {
  run_page_up(state, true);
}
BENCHMARK(BM_FirstPageAfterLargestSection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstPageThenPageUp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace folian::test

// Find on the largest corpus book that fits (The Adventures of Sherlock
// Holmes), compiled in memory: a word that is not in the book, a sequence
// whose first word is everywhere but which is not there (the whole text read
// and decoded), and the worst find again, from an occurrence in the first
// section to the end of the book, for one word and for a sequence.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "book/cp437.h"
#include "compiler.h"
#include "layout/book_fixture.h"
#include "layout/huge_section_book.h"
#include "reader/find.h"
#include "support/books.h"

namespace folian::test {
namespace {

BookBytes sherlock() {
  const std::filesystem::path path = testing::corpus_dir() / "sherlock.txt";
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "reader_bench: cannot read %s (set FOLIAN_CORPUS_DIR to the corpus folder)\n",
                 path.c_str());
    std::exit(1);
  }
  std::stringstream text;
  text << file.rdbuf();
  const make::CompileResult result = make::compile_plain(text.str());
  if (!result.ok) {
    std::fprintf(stderr, "reader_bench: %s does not compile: %s\n", path.c_str(), result.error.c_str());
    std::exit(1);
  }
  return test_book_of(result.book).bytes;
}

struct FindBench {
  FindBench() : reading(book()), find(*reading.vocabulary, reading.reader, *reading.layout, characters(), &index) {
    index.build(*reading.vocabulary, reading.reader);
  }
  static const BookBytes& book() {
    static const BookBytes bytes = sherlock();
    return bytes;
  }
  static const std::array<std::uint32_t, 256>& characters() {
    static const std::array<std::uint32_t, 256> map = Cp437ToUnicode;
    return map;
  }
  void set(const std::string& word) {
    find.set_word(reinterpret_cast<const std::uint8_t*>(word.data()), static_cast<int>(word.size()));
  }
  // The first word of section 1 that the book has once only: find again from
  // it reads the rest of the book.
  std::string once_only_word_of_section_one() {
    const Vocabulary& vocabulary = *reading.vocabulary;
    reading.reader.seek_section(vocabulary.section_seek(1));
    for (std::uint32_t t = vocabulary.section_start(1); t < vocabulary.section_start(2); ++t) {
      const WordToken token = reading.reader.read_token();
      if (token.wordClass != 6) continue;
      const Spelling spelling = vocabulary.spelling_of(vocabulary.word_for(token.wordClass, token.value));
      std::string word(reinterpret_cast<const char*>(spelling.bytes), spelling.length);
      bool letters = word.size() > 3;
      for (const char c : word) letters = letters && c >= 'a' && c <= 'z';
      if (letters) return word;
    }
    std::fprintf(stderr, "reader_bench: section 1 has no once-only word\n");
    std::exit(1);
  }
  // The find again that reads the most: for every word of letters, the
  // tokens find again reads from each occurrence to the next (its section
  // again up to the occurrence, then every section on that holds the word);
  // the word and the occurrence it starts from.
  struct Worst {
    std::string word;
    std::uint32_t from = 0;  // the occurrence's token count
    std::uint32_t tokens = 0;
  };
  Worst worst_find_again() {
    const Vocabulary& vocabulary = *reading.vocabulary;
    const auto sections = static_cast<int>(SectionCount);
    std::map<std::string, std::vector<std::uint32_t>> places;  // token counts, by the word in small letters
    for (int s = 1; s < sections; ++s) {
      reading.reader.seek_section(vocabulary.section_seek(s));
      for (std::uint32_t t = vocabulary.section_start(s); t < vocabulary.section_start(s + 1); ++t) {
        const WordToken token = reading.reader.read_token();
        const Spelling spelling = vocabulary.spelling_of(vocabulary.word_for(token.wordClass, token.value));
        std::string word;
        bool letters = spelling.length > 1;
        for (std::uint32_t i = 0; i < spelling.length && letters; ++i) {
          const char c = static_cast<char>(spelling.bytes[i]);
          if (c >= 'A' && c <= 'Z') word += static_cast<char>(c - 'A' + 'a');
          else if (c >= 'a' && c <= 'z') word += c;
          else letters = false;
        }
        if (letters) places[word].push_back(t + 1);
      }
    }
    const auto section_of = [&](std::uint32_t count) {
      int s = sections - 1;
      while (s > 1 && vocabulary.section_start(s) >= count) --s;
      return s;
    };
    Worst worst;
    for (const auto& [word, counts] : places) {
      std::uint32_t holding = 0;
      for (const std::uint32_t c : counts) holding |= 1u << section_of(c);
      for (std::size_t i = 0; i + 1 < counts.size(); ++i) {
        const int from = section_of(counts[i]);
        const int to = section_of(counts[i + 1]);
        std::uint32_t tokens = counts[i] - vocabulary.section_start(from);
        if (from == to) {
          tokens += counts[i + 1] - counts[i];
        } else {
          tokens += vocabulary.section_start(from + 1) - counts[i] + counts[i + 1] - vocabulary.section_start(to);
          for (int s = from + 1; s < to; ++s)
            if ((holding >> s & 1) != 0) tokens += vocabulary.section_start(s + 1) - vocabulary.section_start(s);
        }
        if (tokens > worst.tokens) worst = Worst{word, counts[i], tokens};
      }
    }
    return worst;
  }
  Reading reading;
  SectionWords index;
  Find find;
};

// The index of the sections each word stands in, made when the book loads:
// one read of the whole text.
void BM_SectionWordsBuild(benchmark::State& state) {
  FindBench bench;
  for (auto _ : state) bench.index.build(*bench.reading.vocabulary, bench.reading.reader);
  const auto tokens = static_cast<double>(bench.reading.vocabulary->section_start(static_cast<int>(SectionCount)));
  state.counters["tokens"] = tokens;
  state.counters["per_token"] = benchmark::Counter(tokens, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_SectionWordsBuild)->Unit(benchmark::kMicrosecond);

void BM_FindMissingWord(benchmark::State& state) {
  FindBench bench;
  bench.set("quizzicalness");
  for (auto _ : state) benchmark::DoNotOptimize(bench.find.search_from_beginning());
}
BENCHMARK(BM_FindMissingWord)->Unit(benchmark::kMicrosecond);

void BM_FindMissingSequenceWholeBook(benchmark::State& state) {
  FindBench bench;
  bench.set("the quizzical");
  for (auto _ : state) {
    if (bench.find.search_from_beginning()) state.SkipWithError("found what is not there");
  }
}
BENCHMARK(BM_FindMissingSequenceWholeBook)->Unit(benchmark::kMicrosecond);

// Two words that stand in every section, never together: every section is
// read and every "the" checked. The worst a sequence can cost.
void BM_FindMissingSequenceOfCommonWords(benchmark::State& state) {
  FindBench bench;
  bench.set("the of");
  for (auto _ : state) {
    if (bench.find.search_from_beginning()) state.SkipWithError("found what is not there");
  }
}
BENCHMARK(BM_FindMissingSequenceOfCommonWords)->Unit(benchmark::kMicrosecond);

void BM_FindAgainWorstOneWord(benchmark::State& state) {
  FindBench bench;
  const std::string word = bench.once_only_word_of_section_one();
  for (auto _ : state) {
    bench.set(word);
    if (!bench.find.search_from_beginning()) state.SkipWithError("the word is not found");
    benchmark::DoNotOptimize(bench.find.find_next());
  }
  state.SetLabel(word);
}
BENCHMARK(BM_FindAgainWorstOneWord)->Unit(benchmark::kMicrosecond);

// The find again that reads the most tokens of all, found by reading the book
// first; only the find again is timed.
void BM_FindAgainWorstOfAll(benchmark::State& state) {
  FindBench bench;
  const FindBench::Worst worst = bench.worst_find_again();
  for (auto _ : state) {
    state.PauseTiming();
    bench.set(worst.word);
    bool found = bench.find.search_from_beginning();
    while (found && bench.find.last_match() < worst.from) found = bench.find.find_next();
    if (!found || bench.find.last_match() != worst.from) state.SkipWithError("the occurrence is not found");
    state.ResumeTiming();
    benchmark::DoNotOptimize(bench.find.find_next());
  }
  state.SetLabel(worst.word + ", " + std::to_string(worst.tokens) + " tokens");
}
BENCHMARK(BM_FindAgainWorstOfAll)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace folian::test

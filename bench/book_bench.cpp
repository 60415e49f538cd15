// Decoding speed of the book files: the vocabulary of a maximal book and the
// whole token stream.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "book/token_fixture.h"
#include "book/token_reader.h"
#include "book/token_stream.h"
#include "book/vocabulary.h"
#include "book/vocabulary_fixture.h"

namespace {

using folian::testing::BitWriter;

// About 8,000 distinct words, class sizes as full as the token values allow,
// English-like letters, with a fragment dictionary.
std::vector<std::uint8_t> large_vocabulary() {
  // A fixed seed gives the same vocabulary on every run, so timings from different runs compare.
  std::mt19937 random(42);
  // Letters repeated in this string are drawn more often (e three times, t and a twice), so the
  // words lean toward common English letters.
  const std::string letters = "eeettaaoinshrdlcumwfgypbvkjxqz";
  // These seven sizes total 7,943 words, the "about 8,000" of the vocabulary.
  const std::size_t sizes[] = {15, 32, 128, 256, 512, 3'000, 4'000};
  std::array<std::vector<std::string>, 7> classes;
  std::set<std::string> used;
  for (std::size_t c = 0; c < 7; ++c) {
    while (classes[c].size() < sizes[c]) {
      std::string w;
      // Word lengths run from 2 to 10 letters.
      const std::size_t length = 2 + random() % 9;
      for (std::size_t i = 0; i < length; ++i) w += letters[random() % letters.size()];
      // About one word in ten gets its first lowercase letter raised to a capital by the ASCII
      // offset of 32.
      if (random() % 10 == 0) w[0] = static_cast<char>(w[0] - 32);
      // The set spans all classes, so a word already drawn for any class is rejected and drawn
      // again; capitalised and lowercase forms count as distinct.
      if (used.insert(w).second) classes[c].push_back(w);
    }
    std::sort(classes[c].begin(), classes[c].end());
  }
  return folian::testing::encode_words(classes, {"the", "ing", "tion", "and", "ent", "her"}).bytes();
}

void VocabularyDecode(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = large_vocabulary();
  auto vocabulary = std::make_unique<folian::Vocabulary>();
  for (auto _ : state) {
    const bool loaded = vocabulary->load(bytes.data(), bytes.size());
    benchmark::DoNotOptimize(loaded);
    if (!loaded) state.SkipWithError("the synthetic vocabulary did not load");
  }
  // This reads the state left by the last load in the loop.
  const folian::Spelling last = vocabulary->spelling_of(vocabulary->entry_count() - 1);
  state.counters["entries"] = vocabulary->entry_count();
  // The span from the start of entry 1's spelling to the end of the last entry's spelling.
  state.counters["storeBytes"] =
      static_cast<double>(last.bytes - vocabulary->spelling_of(1).bytes + last.length);
  state.counters["fileBytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(VocabularyDecode)->Unit(benchmark::kMicrosecond);

// A full raw data area of tokens, classes drawn like a book's: mostly short codes.
struct StreamFixture {
  std::unique_ptr<folian::TokenStream> stream = std::make_unique<folian::TokenStream>();
  std::uint32_t tokenCount = 0;

  StreamFixture() {
    std::mt19937 random(9);
    BitWriter w;
    const std::uint32_t limits[] = {15, 32, 128, 256, 512, 4'096};
    // Seven weights, one per class 0 to 6; class 0 is picked 40 times in 100 and the once-only
    // code 2 times.
    const int weights[] = {40, 20, 15, 10, 8, 5, 2};  // class 6: the once-only code
    std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
    // A token is added only while 18 bits stay free before the end of the raw data area.
    while (w.position() + 18 <= folian::RawDataBytes * 8) {
      const int c = pick(random);
      if (c == 6) {
        w.once_only();
      } else {
        // The value stays below its class's limit, for example under 4,096 for class 5.
        w.token(c, static_cast<std::uint32_t>(random() % limits[c]));
      }
      ++tokenCount;
    }
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t word : w.words()) {
      // Each 32-bit word is split low byte first.
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * k)));
    }
    bytes.resize(std::min(bytes.size(), folian::RawDataBytes));  // the last word's padding
    // Figures from a stream that did not load would be meaningless, so the run stops here.
    if (!stream->load(bytes.data(), bytes.size())) {
      std::fprintf(stderr, "the stream fixture does not fit the raw data area\n");
      std::abort();
    }
  }

  // A reader at the stream's first token.
  folian::TokenReader reader() const {
    folian::TokenReader reader;
    reader.attach(stream->words(), stream->word_count());
    reader.prime(32);
    return reader;
  }
};

void TokenStreamRead(benchmark::State& state) {
  // Being static, the fixture is built once and shared by every run of this benchmark.
  static const StreamFixture fixture;
  std::uint64_t tokens = 0;
  for (auto _ : state) {
    folian::TokenReader reader = fixture.reader();
    std::uint32_t sum = 0;
    // Summing the values keeps the reads from being optimised away.
    for (std::uint32_t i = 0; i < fixture.tokenCount; ++i) sum += reader.read_token().value;
    benchmark::DoNotOptimize(sum);
    tokens += fixture.tokenCount;
  }
  // kIsRate divides the token total by the elapsed time.
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
  state.counters["streamTokens"] = fixture.tokenCount;
}
BENCHMARK(TokenStreamRead)->Unit(benchmark::kMicrosecond);

void TokenStreamScan(benchmark::State& state) {
  static const StreamFixture fixture;
  std::uint64_t tokens = 0;
  for (auto _ : state) {
    folian::TokenReader reader = fixture.reader();
    std::uint32_t count = 0;
    // The loop ends once count reaches the stream's token total or the reader overruns the data.
    while (count < fixture.tokenCount && !reader.overran())
      benchmark::DoNotOptimize(reader.scan_to_class(5, count));
    tokens += count;
  }
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(TokenStreamScan)->Unit(benchmark::kMicrosecond);

// The run reader that find and the section index use.
void TokenStreamReadEach(benchmark::State& state) {
  static const StreamFixture fixture;
  std::uint64_t tokens = 0;
  for (auto _ : state) {
    folian::TokenReader reader = fixture.reader();
    std::uint32_t sum = 0;
    // The callback returns true for every token, and read_each's result is added to the token
    // tally.
    tokens += reader.read_each(fixture.tokenCount, [&sum](const folian::WordToken& token) {
      sum += token.value;
      return true;
    });
    benchmark::DoNotOptimize(sum);
  }
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(TokenStreamReadEach)->Unit(benchmark::kMicrosecond);

}  // namespace

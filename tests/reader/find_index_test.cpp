// Find reads only the sections its index allows: whatever it finds, and in
// what order, must be what a read of the whole text finds, on corpus books
// and on a book of tiny sections, for single words and for sequences that
// cross section ends.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "book/cp437.h"
#include "book/section_words.h"
#include "compiler.h"
#include "layout/book_fixture.h"
#include "layout/huge_section_book.h"
#include "reader/find.h"
#include "support/books.h"

namespace folian::test {
namespace {

BookBytes corpus_bytes(const std::string& stem) {
  std::ifstream file(testing::corpus_dir() / (stem + ".txt"), std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const make::CompileResult result = make::compile_plain(text.str());
  EXPECT_TRUE(result.ok) << stem << ": " << result.error;
  if (!result.ok) return {};
  return test_book_of(result.book).bytes;
}

const std::array<std::uint32_t, 256>& cp437() {
  static const std::array<std::uint32_t, 256> map = Cp437ToUnicode;
  return map;
}

// The occurrences one Find reports: the first, then every find again.
std::vector<std::uint32_t> occurrences(const BookBytes& book, const std::string& typed, bool indexed) {
  Reading reading(book);
  SectionWords index;
  if (indexed) index.build(*reading.vocabulary, reading.reader);
  Find find(*reading.vocabulary, reading.reader, *reading.layout, cp437(), indexed ? &index : nullptr);
  find.set_word(reinterpret_cast<const std::uint8_t*>(typed.data()), static_cast<int>(typed.size()));
  std::vector<std::uint32_t> found;
  for (bool more = find.search_from_beginning(); more && found.size() < 60; more = find.find_next())
    found.push_back(find.last_match());
  return found;
}

// What the text shows from token `first` on, `count` tokens that are plain
// words and signs (marks left out); empty where another code stands.
std::string shown_text(const BookBytes& book, std::uint32_t first, int count) {
  Reading reading(book);
  const Vocabulary& vocabulary = *reading.vocabulary;
  int section = 0;
  while (section + 1 < static_cast<int>(SectionCount) && vocabulary.section_start(section + 1) <= first) ++section;
  reading.reader.seek_section(vocabulary.section_seek(section));
  std::string text;
  for (std::uint32_t t = vocabulary.section_start(section); t < first + static_cast<std::uint32_t>(count); ++t) {
    const WordToken token = reading.reader.read_token();
    if (t < first) continue;
    const Spelling spelling = vocabulary.spelling_of(vocabulary.word_for(token.wordClass, token.value));
    for (std::uint32_t i = 0; i < spelling.length; ++i) {
      const std::uint8_t c = spelling.bytes[i];
      if (c == 0xC0 || c == 0xC1 || c == 0xC3 || c == 0xCD || c == 0xCE) continue;
      if (c < 0x20 || c > 0x7E) return {};
      text += static_cast<char>(c);
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text.size() <= 60 ? text : std::string{};
}

void expect_index_agrees(const BookBytes& book, const std::vector<std::string>& typed) {
  for (const std::string& t : typed) {
    if (t.empty()) continue;
    EXPECT_EQ(occurrences(book, t, true), occurrences(book, t, false)) << '"' << t << '"';
  }
}

// Sequences taken from the text: across every section end, and at random.
std::vector<std::string> sequences_of(const BookBytes& book, std::uint32_t seed) {
  Reading reading(book);
  const Vocabulary& vocabulary = *reading.vocabulary;
  std::vector<std::string> typed;
  for (int s = 2; s < static_cast<int>(SectionCount); ++s) {
    const std::uint32_t end = vocabulary.section_start(s);
    for (const int back : {1, 2, 3}) {
      if (end >= vocabulary.section_start(1) + static_cast<std::uint32_t>(back))
        typed.push_back(shown_text(book, end - static_cast<std::uint32_t>(back), back + 2));
    }
  }
  std::mt19937 random(seed);
  const std::uint32_t first = vocabulary.section_start(1);
  const std::uint32_t total = vocabulary.section_start(static_cast<int>(SectionCount));
  for (int i = 0; i < 12 && total > first + 8; ++i)
    typed.push_back(shown_text(book, first + static_cast<std::uint32_t>(random() % (total - first - 8)), 1 + i % 4));
  return typed;
}

TEST(FindIndex, FindsWhatAWholeReadFindsOnCorpusBooks) {
  for (const char* stem : {"jekyll", "sonnets"}) {
    SCOPED_TRACE(stem);
    const BookBytes book = corpus_bytes(stem);
    if (book.stream.empty()) continue;
    std::vector<std::string> typed = sequences_of(book, 7);
    // Words that stand everywhere, in one place, nowhere, and sequences of
    // everywhere-words that are not there.
    for (const char* t : {"the", "and", "of the", "the the", "the and", "utterson", "quizzicalness", "love",
                          "thy love"})
      typed.emplace_back(t);
    expect_index_agrees(book, typed);
  }
}

TEST(FindIndex, SequencesAcrossTinySectionsAreFound) {
  // The space between two words is no token, as the compiler stores text.
  std::vector<Section> sections{{"The", "help", "page", "."}};
  for (const char* w : {"alpha", "beta", "gamma", "delta", "alpha", "gamma", "beta", "alpha"}) sections.push_back({w});
  sections.push_back({"A", "closing", "paragraph", "with", "alpha", "beta", "inside", "it", "."});
  const BookBytes book = build_book(sections);
  for (const char* t : {"alpha beta gamma delta", "gamma beta alpha", "alpha gamma", "beta inside", "delta alpha"}) {
    EXPECT_FALSE(occurrences(book, t, true).empty()) << t;
  }
  expect_index_agrees(book, {"alpha beta gamma delta", "gamma beta alpha", "alpha gamma", "alpha beta",
                             "beta alpha", "delta gamma", "alpha"});
}

}  // namespace
}  // namespace folian::test

// The paging properties on real books compiled from the corpus, at several
// margins and in every notes mode.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "compiler.h"
#include "layout/book_fixture.h"
#include "layout/huge_section_book.h"
#include "layout/paging_properties.h"

namespace folian::test {
namespace {

struct CorpusBook {
  BookBytes bytes;
  ChapterFirstSection chapters{};
};

// Reads a corpus file by name, compiles it and converts the result into fixture bytes and a
// chapter table. A failed compile is reported through EXPECT, and the test goes on with whatever
// result came back.
CorpusBook compile_corpus(const std::string& name) {
  std::ifstream file("/work/shared/corpus/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const make::CompileResult result = make::compile_plain(text.str());
  EXPECT_TRUE(result.ok) << result.error;
  CorpusBook book;
  const CompiledTestBook compiled = test_book_of(result.book);
  book.bytes = compiled.bytes;
  book.chapters = compiled.chapters;
  return book;
}

class Corpus : public ::testing::TestWithParam<const char*> {};

TEST_P(Corpus, PagingForwardAndBackShowsTheSamePages) {
  const CorpusBook book = compile_corpus(GetParam());
  // Each notes mode is paired with its own margins: mode 0 with 12 and 12, mode 1 with none, mode
  // 2 with 19 and 19.
  const int margins[][2] = {{12, 12}, {0, 0}, {19, 19}};
  for (int notesMode = 0; notesMode < 3; ++notesMode) {
    const auto& m = margins[notesMode];
    Reading reading(book.bytes, m[0], m[1], notesMode);
    reading.settings.chapterFirstSection = book.chapters;
    expect_forward_and_back_agree(reading, GetParam(), 20'000);
  }
}

TEST_P(Corpus, AnyCommandSequenceLeavesAPageEqualToAFreshRelay) {
  const CorpusBook book = compile_corpus(GetParam());
  // Passes seeds 1 through 12 to expect_relay_agrees, each with the book's chapter table.
  for (std::uint32_t seed = 1; seed <= 12; ++seed) expect_relay_agrees(book.bytes, book.chapters, seed);
}

// Both tests run once for each of the three corpus files.
INSTANTIATE_TEST_SUITE_P(Books, Corpus, ::testing::Values("jekyll.txt", "sonnets.txt", "opticks.txt"));

}  // namespace
}  // namespace folian::test

// The paging properties on real books compiled from the corpus, at several
// margins and in every notes mode.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "compiler.h"
#include "layout/book_fixture.h"
#include "layout/paging_properties.h"

namespace folian::test {
namespace {

struct CorpusBook {
  BookBytes bytes;
  ChapterFirstSection chapters{};
};

CorpusBook compile_corpus(const std::string& name) {
  std::ifstream file("/work/shared/corpus/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const make::CompileResult result = make::compile_plain(text.str());
  EXPECT_TRUE(result.ok) << result.error;
  CorpusBook book;
  const auto& dco = result.book.dco;
  const std::size_t patch = 2 + (dco[0] | static_cast<std::size_t>(dco[1]) << 8);
  book.bytes.vocabulary.assign(dco.begin() + static_cast<std::ptrdiff_t>(patch), dco.end());
  const auto& tco = result.book.tco;
  for (std::size_t i = 0; i + 3 < tco.size() + 3; i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k)
      if (i + k < tco.size()) word |= static_cast<std::uint32_t>(tco[i + k]) << (8 * k);
    book.bytes.stream.push_back(word);
  }
  book.bytes.stream.push_back(0);
  book.chapters = result.book.info.chapterFirstSection;
  return book;
}

class Corpus : public ::testing::TestWithParam<const char*> {};

TEST_P(Corpus, PagingForwardAndBackShowsTheSamePages) {
  const CorpusBook book = compile_corpus(GetParam());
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
  for (std::uint32_t seed = 1; seed <= 12; ++seed) expect_relay_agrees(book.bytes, book.chapters, seed);
}

INSTANTIATE_TEST_SUITE_P(Books, Corpus, ::testing::Values("jekyll.txt", "sonnets.txt", "opticks.txt"));

}  // namespace
}  // namespace folian::test

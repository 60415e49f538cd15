// Whole books through the compiler and back through the reader's decoders:
// every corpus text that fits the limits reads word for word as its source.
#include <gtest/gtest.h>

#include "engine_reading.h"
#include "tool_fixtures.h"

namespace folian::testing {
namespace {

// The corpus texts that fit the limits; bovary.txt does not, and its refusal
// is checked with the other refusals.
class CorpusRoundTrip : public ::testing::TestWithParam<const char*> {};

// The words of a text without the marks of plain-text emphasis (which become
// the italics switch) and without rule lines (which become a drawn rule).
std::vector<std::string> words_without_marks(const std::string& text) {
  std::vector<std::string> words;
  for (std::string w : words_of(text)) {
    std::erase_if(w, [](char c) { return c == '_' || c == '*'; });
    const bool rule = w.size() >= 3 && w.find_first_not_of("-=~") == std::string::npos;
    if (!w.empty() && !rule) words.push_back(std::move(w));
  }
  return words;
}

TEST_P(CorpusRoundTrip, PlainTextReadsBackWordForWord) {
  const std::filesystem::path path = corpus_dir() / GetParam();
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus at " << path;
  const std::string source = read_text(path);
  const make::CompileResult result = make::compile_plain(source);
  ASSERT_TRUE(result.ok) << result.error;
  const std::vector<std::string> expected = words_without_marks(source);
  const std::vector<std::string> read = words_without_marks(read_sections(result.book, 1, 26));
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(read[i], expected[i]) << "word " << i;
  }
  EXPECT_LE(result.book.tco.size(), 144'930u);
  EXPECT_EQ(result.book.info.chapterFirstSection[0], 1);
  EXPECT_EQ(result.book.info.chapterFirstSection[16], 27);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusRoundTrip,
                         ::testing::Values("jekyll.txt", "sonnets.txt", "opticks.txt", "sherlock.txt"),
                         [](const auto& param) {
                           std::string name = param.param;
                           return name.substr(0, name.find('.'));
                         });

TEST(PlainText, RecognisedHeadingsStartChaptersAndSections) {
  std::string text = "A Title Line\n\nby Some Body\n\n";
  for (int c = 1; c <= 20; ++c) {
    text += "\n\nCHAPTER " + std::to_string(c) + "\n\n";
    for (int p = 0; p < 3; ++p)
      text += "Paragraph " + std::to_string(p) + " of this chapter goes on a while.\n\n";
  }
  const make::CompileResult result = make::compile_plain(text);
  ASSERT_TRUE(result.ok) << result.error;
  for (int s = 1; s <= 26; ++s) {
    const std::string first = read_sections(result.book, s, s);
    const bool chapterStart = std::count(result.book.info.chapterFirstSection.begin(),
                                         result.book.info.chapterFirstSection.end(), s) > 0;
    if (s > 1 && chapterStart) {
      EXPECT_EQ(first.rfind("CHAPTER", 0), 0u) << "section " << s << ": " << first;
    }
  }
  EXPECT_EQ(std::string(result.book.info.titleLine.data(), 37).find("A Title Line"), 12u);
}

TEST(PlainText, TextWithoutHeadingsIsSplitIntoSixteenChapters) {
  std::string text;
  for (int p = 0; p < 100; ++p) text += "Paragraph number " + std::to_string(p) + " says a little.\n\n";
  const make::CompileResult result = make::compile_plain(text);
  ASSERT_TRUE(result.ok) << result.error;
  const auto& first = result.book.info.chapterFirstSection;
  for (int c = 0; c < 16; ++c) EXPECT_LT(first[c], first[c + 1]);
  EXPECT_EQ(words_of(read_sections(result.book, 1, 26)), words_of(text));
}

}  // namespace
}  // namespace folian::testing

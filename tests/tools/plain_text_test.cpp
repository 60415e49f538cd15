// Plain texts as people bring them: a Project Gutenberg header and licence,
// emphasis and rule lines, title lines too long for the title screen, texts
// too large for one book (refused at once, or cut into volumes that read back
// word for word).
#include <gtest/gtest.h>

#include "engine_reading.h"
#include "plain_parser.h"
#include "text_dump.h"
#include "tool_fixtures.h"
#include "utf8.h"

namespace folian::testing {
namespace {

// Each paragraph is followed by a blank line. For example, count 2 gives "Paragraph 0 tells a
// little more." and "Paragraph 1 tells a little more.", each followed by an empty line.
std::string paragraphs(int count, const std::string& prefix = "Paragraph") {
  std::string text;
  for (int p = 0; p < count; ++p) text += prefix + " " + std::to_string(p) + " tells a little more.\n\n";
  return text;
}

// Trims spaces at both ends of any character range, such as the fixed-size lines in BookInfo. For
// example, "  A Tale  " gives "A Tale", and a range of only spaces gives "".
std::string field(const auto& chars) {
  std::string s(chars.begin(), chars.end());
  const std::size_t first = s.find_first_not_of(' '), last = s.find_last_not_of(' ');
  return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

TEST(GutenbergText, HeaderAndLicenceAreLeftOutAndTheirTitleAuthorAndStatusKept) {
  const std::string text =
      "The Project Gutenberg eBook of A Small Tale\n\nThis ebook is for the use of anyone anywhere.\n\n"
      "Title: A Small Tale\n\nAuthor: Ann Writer\n\nRelease date: May 1, 2001 [eBook #99]\n\n"
      "*** START OF THE PROJECT GUTENBERG EBOOK A SMALL TALE ***\n\n" +
      paragraphs(30) +
      "*** END OF THE PROJECT GUTENBERG EBOOK A SMALL TALE ***\n\n"
      "Updated editions will replace the previous one. This work is in the public domain in the USA.\n";
  const make::CompileResult result = make::compile_plain(text);
  ASSERT_TRUE(result.ok) << result.error;
  // The body reads as the thirty paragraphs alone, so no word of the header or the licence is left
  // in it.
  EXPECT_EQ(words_of(read_sections(result.book, 1, 26)), words_of(paragraphs(30)));
  EXPECT_EQ(field(result.book.info.titleLine), "A Small Tale");
  EXPECT_EQ(field(result.book.info.authorLine), "Ann Writer");
  EXPECT_EQ(std::string(result.book.info.copyrightLine.data(), result.book.info.copyrightLength),
            make::GutenbergCopyrightLine);
  EXPECT_EQ(result.chapters[0].line, 13);  // lines keep their numbers in the whole file
}

TEST(PlainEmphasisAndRules, MarksBecomeItalicsAndSignLinesBecomeRules) {
  const std::string text =
      "It was _the_ woman, *quite* so; a snake_case name and a lone _ stays.\n\n"
      "-----------------------------------------------------\n\n"
      "       *       *       *       *       *\n\n" +
      paragraphs(30);
  const make::CompileResult result = make::compile_plain(text);
  ASSERT_TRUE(result.ok) << result.error;
  // Italics switches are read back as "/". So _the_ and *quite* show as /the/ and /quite/, while
  // the underscore inside snake_case and the lone _ stay as written.
  const std::string read = read_sections(result.book, 1, 26, "/");
  EXPECT_EQ(read.rfind("It was /the/ woman, /quite/ so; a snake_case name and a lone _ stays.\n\n\n", 0), 0u)
      << read;
  // Neither the dash line nor the asterisk line leaves its signs in the text.
  EXPECT_EQ(read.find("---"), std::string::npos);
  EXPECT_EQ(read.find("*"), std::string::npos);
}

TEST(TitleLines, TooLongTitleAndAuthorAreShortenedAtAWordWithAWarning) {
  make::PlainOptions given;
  given.title = "The Strange Case Of Dr. Jekyll And Mr. Hyde";
  given.author = "Robert Louis Stevenson";
  const make::CompileResult result = make::compile_plain(paragraphs(30), given);
  ASSERT_TRUE(result.ok) << result.error;
  // The title is cut after "Jekyll", at a word, and the author becomes "R. L. Stevenson", each cut
  // adding one warning.
  EXPECT_EQ(field(result.book.info.titleLine), "The Strange Case Of Dr. Jekyll");
  EXPECT_EQ(field(result.book.info.authorLine), "R. L. Stevenson");
  ASSERT_EQ(result.warnings.size(), 2u);
  EXPECT_NE(result.warnings[0].find("shortened to"), std::string::npos);

  // The same rule for a title found in the text.
  const make::CompileResult found =
      make::compile_plain(*given.title + "\n\nby " + *given.author + "\n\n" + paragraphs(30));
  ASSERT_TRUE(found.ok) << found.error;
  EXPECT_EQ(field(found.book.info.titleLine), "The Strange Case Of Dr. Jekyll");
  // The warnings for a title and author found in the text equal those for the given ones, so both
  // paths shorten in the same way.
  EXPECT_EQ(found.warnings, result.warnings);
}

TEST(Characters, GreekAndCyrillicTakeGlyphsFromTheConsoleFontsAndTheRestIsTransliteratedWithOneWarning) {
  const std::string greek =
      "\u039F \u03BB\u03CC\u03B3\u03BF\u03C2 \u03BA\u03B1\u03B9 \u03C8\u03C5\u03C7\u03AE.";
  const std::string cyrillic = "\u0412 \u043D\u0430\u0447\u0430\u043B\u0435 \u0431\u044B\u043B\u043E.";
  const make::CompileResult few = make::compile_plain(greek + "\n\n" + cyrillic + "\n\n" + paragraphs(30));
  ASSERT_TRUE(few.ok) << few.error;
  // A few Greek and Cyrillic letters fit in the glyph slots, so nothing is transliterated and no
  // warning is given.
  EXPECT_TRUE(few.warnings.empty());
  EXPECT_EQ(read_sections(few.book, 1, 26).rfind(greek + "\n" + cyrillic + "\n", 0), 0u);

  // More letters than glyph slots: the rarest are written in Latin letters.
  std::string many;
  // U+03B1 to U+03C9 is 25 Greek letters and U+0430 to U+044F is 32 Cyrillic ones. Added twice,
  // with the arrow and the box line, they need more slots than there are.
  for (char32_t c = 0x3B1; c <= 0x3C9; ++c) make::append_utf8(many, c);
  many += " ";
  for (char32_t c = 0x430; c <= 0x44F; ++c) make::append_utf8(many, c);
  many += " \u2192 \u2500.\n\n";
  make::PlainOptions titled;
  titled.title = "Letters";
  const make::CompileResult result =
      make::compile_plain(many + many + paragraphs(30) + "\u0436\u0436\u0436.\n\n", titled);
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_EQ(result.warnings.size(), 1u);
  // One warning lists every transliterated character with its count; the box line U+2500 appears
  // twice and is written as a hyphen.
  EXPECT_NE(result.warnings[0].find("U+2500 '\u2500' \u00D72 as \u201C-\u201D"), std::string::npos)
      << result.warnings[0];
  EXPECT_EQ(result.warnings[0].find("U+0436"), std::string::npos) << "the most used letter keeps its glyph";
  // The last paragraph, the one with ж, is found in section 26.
  EXPECT_NE(read_sections(result.book, 26, 26).find("\u0436\u0436\u0436."), std::string::npos);
}

// Three words are over 45 characters: the chemical name, the URL and a run of 100 sevens. Since
// the source line must be a prefix of the read-back text, the pieces they are split into join
// again with no added space.
TEST(LongWords, AWordOfMoreThan45CharactersIsSplitAcrossEntriesAndReadsBackWhole) {
  const std::string longWords =
      "Take methylenedioxymethamphetaminehydrochloridesaltforms now, see "
      "https://example.org/pneumonoultramicroscopicsilicovolcanoconiosis1234567/index.html and " +
      std::string(100, '7') + " too.";
  const make::CompileResult result = make::compile_plain(longWords + "\n\n" + paragraphs(30));
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(read_sections(result.book, 1, 26).rfind(longWords + "\n", 0), 0u);
  std::ostringstream dump;
  std::string error;
  // The text dump must also handle the split entries.
  EXPECT_TRUE(make::write_text_dump(result.book.dco, result.book.tco, result.book.info, dump, error))
      << error;
}

TEST(TooLarge, ATextThatCannotFitIsRefusedWithTheLimitAndTheOvershoot) {
  const std::string sherlock = read_text(corpus_dir() / "sherlock.txt");
  if (sherlock.empty()) GTEST_SKIP() << "no corpus";
  std::string text;
  while (text.size() < (6u << 20)) text += sherlock;
  const make::CompileResult result = make::compile_plain(text);
  ASSERT_FALSE(result.ok);
  EXPECT_TRUE(result.tooLarge);
  // The refusal names the limit and suggests the --volumes option.
  EXPECT_NE(result.error.find("over the limit of 144,930"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("--volumes"), std::string::npos) << result.error;
}

TEST(Volumes, ATextOverTheLimitsReadsBackWordForWordAcrossItsVolumes) {
  const std::filesystem::path path = corpus_dir() / "bovary.txt";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus";
  const std::string source = read_text(path);
  const make::VolumesResult result = make::compile_volumes(source);
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_GE(result.volumes.size(), 2u);
  std::string read;
  for (std::size_t k = 0; k < result.volumes.size(); ++k) {
    const make::CompiledBook& book = result.volumes[k].book;
    // Each volume's sections 1 to 26 are joined with a newline, so the last word of one volume and
    // the first of the next stay separate words.
    read += read_sections(book, 1, 26) + "\n";
    const std::string title = field(book.info.titleLine);
    EXPECT_NE(title.find("Volume " + std::to_string(k + 1) + " of " + std::to_string(result.volumes.size())),
              std::string::npos)
        << title;
    if (k > 0) {
      // Every volume after the first starts at a chapter heading.
      EXPECT_EQ(read_sections(book, 1, 1).rfind("Chapter", 0), 0u);  // cut at a chapter
    }
  }
  // Compares words with the emphasis marks _ and * removed, because the volumes draw them as
  // italics switches. A word that was only marks, such as a lone "*", is dropped.
  const auto without_marks = [](const std::string& text) {
    std::vector<std::string> words;
    for (std::string w : words_of(text)) {
      std::erase_if(w, [](char c) { return c == '_' || c == '*'; });
      if (!w.empty()) words.push_back(w);
    }
    return words;
  };
  const std::vector<std::string> expected = without_marks(source), got = without_marks(read);
  // The counts are asserted first, so the loop can index got without going past its end. Each
  // mismatch reports the index of the word.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "word " << i;
}

}  // namespace
}  // namespace folian::testing

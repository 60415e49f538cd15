// The heading finder on small texts (each form of heading and the false
// friends), and whole plain texts through the compiler: every heading of a
// text with at most 16 is a chapter of its own, more are grouped into ranges,
// and no chapter is ever titled with anything but a heading.
#include "heading_finder.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine_reading.h"
#include "plain_parser.h"
#include "tool_fixtures.h"
#include "utf8.h"

namespace folian::testing {
namespace {

using make::Heading;
using make::TextParagraph;

struct Text {
  std::vector<std::u32string> lines;
  std::vector<TextParagraph> paragraphs;
};

Text paragraphs_of(const std::string& utf8) {
  Text t;
  std::u32string all = make::from_utf8_lossy(utf8);
  std::size_t start = 0;
  while (start <= all.size()) {
    const std::size_t end = std::min(all.find(U'\n', start), all.size());
    t.lines.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  int blanks = 0;
  bool open = false;
  for (std::size_t i = 0; i < t.lines.size(); ++i) {
    if (t.lines[i].empty()) {
      ++blanks;
      open = false;
      continue;
    }
    if (!open) t.paragraphs.push_back(TextParagraph{{}, static_cast<int>(i) + 1, blanks});
    open = true;
    blanks = 0;
    t.paragraphs.back().lines.push_back(t.lines[i]);
  }
  return t;
}

std::vector<std::string> chapter_titles(const std::string& utf8, const make::HeadingOptions& options = {}) {
  const Text text = paragraphs_of(utf8);
  std::vector<std::string> titles;
  for (const Heading& h : make::find_headings(text.paragraphs, options)) {
    if (h.chapter) titles.push_back(make::to_utf8(h.title));
  }
  return titles;
}

const std::string Body = "\n\nSome sentence of the story goes on here.\n\n";

struct HeadingCase {
  const char* name;
  std::string text;
  std::vector<std::string> chapters;
};

std::vector<HeadingCase> heading_cases() {
  return {
      {"KeywordsInTheMajorLanguages",
       "\n\nCHAPTER IV" + Body + "Kapitel 3" + Body + "Chapitre premier" + Body + "Capítulo II" + Body +
           "Canto XII" + Body + "Letter 4" + Body + "Book the First" + Body + "Erstes Buch" + Body,
       {"CHAPTER IV", "Kapitel 3", "Chapitre premier", "Capítulo II", "Canto XII", "Letter 4",
        "Book the First", "Erstes Buch"}},
      {"BareRomanNumeralsAlone", "\n\nI" + Body + "II." + Body + "III" + Body, {"I", "II.", "III"}},
      {"NumeralWithTitle",
       "XII. THE COPPER BEECHES" + Body + "12. The Red Room" + Body,
       {"XII. THE COPPER BEECHES", "12. The Red Room"}},
      {"HeadingOverTwoLines",
       "CHAPTER I.\nThe Beginning" + Body + "CHAPTER II\nTHE END" + Body,
       {"CHAPTER I. The Beginning", "CHAPTER II. THE END"}},
      {"RunOfShortCapitalLines",
       "Front.\n\n\nTHE\n\nSECOND BOOK\n\nOF\n\nOPTICKS" + Body + "\n\nTHE THIRD BOOK" + Body,
       {"THE SECOND BOOK OF OPTICKS", "THE THIRD BOOK"}},
      {"ContentsEntriesNameTheHeadings",
       "Contents\n\nThe Door\nThe Window\n\nThe Door" + Body + "The Window" + Body,
       {"The Door", "The Window"}},
      {"ContentsEndAtRunningText",
       "Contents\n\nChapter the First, 5\nChapter the Second, 9\n\nIt was a dark night when the story began, "
       "and the wind rose over\nthe moor.\n\nCHAPTER I" +
           Body + "CHAPTER II" + Body,
       {"CHAPTER I", "CHAPTER II"}},
      {"CapitalsNeedTwoBlankLines",
       "Text.\n\n\nTHE LAST NIGHT" + Body + "THE END OF IT" + Body,
       {"THE LAST NIGHT"}},
      {"SubPartsInsideStoriesStartNoChapter",
       "I. A SCANDAL IN BOHEMIA" + Body + "I." + Body + "II." + Body + "II. THE RED-HEADED LEAGUE" + Body +
           "I." + Body,
       {"I. A SCANDAL IN BOHEMIA", "II. THE RED-HEADED LEAGUE"}},
      {"FalseFriends",
       "Tyger Tyger, burning bright" + Body + "1 Save me, O God; for the waters are" + Body +
           "May 3rd, 1890." + Body + "12 April 1857" + Body + "1857." + Body +
           "Part of the ensuing Discourse" + Body + "\u201CHUNTER.\u201D" + Body +
           "The steps drew swiftly nearer, and" + Body,
       {}},
  };
}

class HeadingFinder : public ::testing::TestWithParam<HeadingCase> {};

TEST_P(HeadingFinder, FindsTheChapterHeadings) {
  EXPECT_EQ(chapter_titles(GetParam().text), GetParam().chapters);
}

INSTANTIATE_TEST_SUITE_P(Forms, HeadingFinder, ::testing::ValuesIn(heading_cases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(HeadingFinder, APatternOverridesTheSearch) {
  make::HeadingOptions options;
  options.pattern = std::regex("^Day [0-9]+");
  EXPECT_EQ(chapter_titles("CHAPTER I" + Body + "Day 1" + Body + "Day 2" + Body, options),
            (std::vector<std::string>{"Day 1", "Day 2"}));
}

TEST(HeadingFinder, RangeTitles) {
  EXPECT_EQ(make::to_utf8(make::range_title(U"Letter 1", U"Letter 9", 40)), "Letters 1 \u2013 9");
  EXPECT_EQ(make::to_utf8(make::range_title(U"XI", U"XIX", 40)), "XI \u2013 XIX");
  EXPECT_EQ(make::to_utf8(make::range_title(U"CHAPTER I.", U"CHAPTER IX.", 40)), "CHAPTERS I \u2013 IX");
  EXPECT_LE(make::range_title(U"THE BEGINNING OF A VERY LONG TALE", U"AND ITS END, MUCH LATER ON", 40).size(),
            40u);
}

// A plain text of `headings` chapter headings made by `heading(n)`, each with
// a few paragraphs, after a title and an author line.
std::string plain_text(int headings, const std::function<std::string(int)>& heading) {
  std::string text = "A Plain Book\n\nby Some Body\n\n";
  for (int c = 1; c <= headings; ++c) {
    text += "\n\n" + heading(c) + "\n\n";
    for (int p = 0; p < 3; ++p)
      text += "Paragraph " + std::to_string(p) + " of chapter " + std::to_string(c) + " goes on.\n\n";
  }
  return text;
}

std::string title_of(const make::CompiledBook& book, std::size_t chapter) {
  const auto& index = book.info.chapterTitleIndex;
  for (std::size_t slot = 0; slot < index.size() && index[slot] != 0xFF; ++slot) {
    if (index[slot] != chapter) continue;
    std::string title;
    for (const char c : book.info.chapterTitles[slot]) {
      if (c == '$') break;
      make::append_utf8(title, book.info.unicodeMap[static_cast<std::uint8_t>(c)]);
    }
    return title;
  }
  return {};
}

TEST(PlainChapters, SixteenHeadingsAreSixteenChaptersEachStartingAtItsHeading) {
  const std::string text = plain_text(16, [](int c) { return "Chapter " + std::to_string(c) + "."; });
  const make::CompileResult result = make::compile_plain(text);
  ASSERT_TRUE(result.ok) << result.error;
  for (std::size_t c = 1; c <= 16; ++c) {
    EXPECT_EQ(title_of(result.book, c), "Chapter " + std::to_string(c) + ".");
    if (c == 1) continue;  // the first chapter holds the title page too
    const int section = result.book.info.chapterFirstSection[c - 1];
    EXPECT_EQ(read_sections(result.book, section, section).rfind("Chapter " + std::to_string(c) + ".", 0),
              0u);
  }
}

TEST(PlainChapters, ManyHeadingsAreGroupedIntoRangesThatNameTheirHeadings) {
  const std::string text = plain_text(40, [](int c) { return "Letter " + std::to_string(c); });
  const make::CompileResult result = make::compile_plain(text);
  ASSERT_TRUE(result.ok) << result.error;
  int expectedFirst = 1;
  for (std::size_t c = 1; c <= 16; ++c) {
    const std::string title = title_of(result.book, c);
    const std::size_t dash = title.find(" \u2013 ");
    ASSERT_NE(dash, std::string::npos) << title;
    const int first = std::stoi(title.substr(title.find(' ') + 1));
    const int last = std::stoi(title.substr(dash + 5));
    EXPECT_EQ(first, expectedFirst) << title;
    const int section = result.book.info.chapterFirstSection[c - 1];
    const int next = result.book.info.chapterFirstSection[c];
    const std::string chapter = read_sections(result.book, section, next - 1);
    for (int l = first; l <= last; ++l)
      EXPECT_NE(chapter.find("Letter " + std::to_string(l) + "\n"), std::string::npos);
    EXPECT_EQ(chapter.find("Letter " + std::to_string(last + 1) + "\n"), std::string::npos);
    expectedFirst = last + 1;
  }
  EXPECT_EQ(expectedFirst, 41);
}

TEST(PlainChapters, FewHeadingsLeaveTheOtherChaptersUntitledNeverAFragment) {
  std::string text = plain_text(3, [](int c) { return "CHAPTER " + std::to_string(c); });
  for (int p = 0; p < 60; ++p)
    text += "The steps drew swiftly nearer, and a sentence went on " + std::to_string(p) + ".\n\n";
  const make::CompileResult result = make::compile_plain(text);
  ASSERT_TRUE(result.ok) << result.error;
  std::vector<std::string> titles;
  for (std::size_t c = 1; c <= 16; ++c) {
    const std::string title = title_of(result.book, c);
    if (!title.empty()) titles.push_back(title);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"A Plain Book", "CHAPTER 1", "CHAPTER 2", "CHAPTER 3"}));
  ASSERT_EQ(result.chapters.size(), 16u);
  EXPECT_EQ(result.chapters[1].line, 7);
}

TEST(PlainChapters, AKeywordHeadingWithTheTextStraightBelowItStillBeginsAChapter) {
  const std::string text = plain_text(8, [](int c) {
    return "CHAPTER " + std::to_string(c) +
           "\nThe rain fell on the roofs of the town all that night,\nand the wind rose.";
  });
  const make::CompileResult result = make::compile_plain(text);
  ASSERT_TRUE(result.ok) << result.error;
  std::vector<std::string> titles;
  for (std::size_t c = 1; c <= 16; ++c) {
    if (const std::string t = title_of(result.book, c); !t.empty()) titles.push_back(t);
  }
  ASSERT_EQ(titles.size(), 9u);
  EXPECT_EQ(titles[1], "CHAPTER 1");
  EXPECT_EQ(titles[8], "CHAPTER 8");
  EXPECT_EQ(words_of(read_sections(result.book, 1, 26)), words_of(text));
}

TEST(PlainChapters, AChapterPatternChoosesTheHeadings) {
  std::string text = plain_text(20, [](int c) { return "Day " + std::to_string(c) + " begins here"; });
  make::PlainOptions options;
  options.chapterPattern = "^Day (1|5|9) ";
  const make::CompileResult result = make::compile_plain(text, options);
  ASSERT_TRUE(result.ok) << result.error;
  std::vector<std::string> titles;
  for (std::size_t c = 1; c <= 16; ++c) {
    if (const std::string t = title_of(result.book, c); !t.empty()) titles.push_back(t);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"A Plain Book", "Day 1 begins here", "Day 5 begins here",
                                              "Day 9 begins here"}));
  options.chapterPattern = "([";
  EXPECT_FALSE(make::compile_plain(text, options).ok);
}

}  // namespace
}  // namespace folian::testing

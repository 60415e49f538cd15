// Moving at the edges of the book, line up, and the approach to a found word
// with its highlight, also inside hidden notes and page numbers.
#include <gtest/gtest.h>

#include "layout/book_fixture.h"
#include "layout/book_generator.h"

namespace folian::test {
namespace {

TEST(Movement, PageUpAndLineUpAtTheFirstLineOfTheBookDoNothing) {
  Reading reading(build_book(generate_book(2)));
  bool pageUp = true, lineUp = true;
  reading.run_from_section(1, {[&](Layout& layout) {
                             pageUp = layout.page_up();
                             lineUp = layout.line_up();
                             return false;
                           }});
  EXPECT_FALSE(pageUp);
  EXPECT_FALSE(lineUp);
}

TEST(Movement, LineUpMovesTheTextDownByOneLine) {
  Reading reading(build_book(generate_book(4)));
  std::vector<Command> commands(3, [](Layout& layout) { return layout.page_down(); });
  commands.push_back([](Layout& layout) { return layout.line_up(); });
  const auto& pages = reading.run_from_section(1, commands);
  ASSERT_EQ(pages.size(), 5u);
  const Page& before = pages[3];
  const Page& after = pages[4];
  for (int r = 1; r < 25; ++r) EXPECT_EQ(after.rows[r], before.rows[r - 1]) << r;
  EXPECT_NE(after.rows[0], before.rows[0]);
  EXPECT_EQ(reading.layout->row_starts()[1], before.top);
}

TEST(Movement, PageDownAndLineDownAtTheEndOfTheBookDoNothing) {
  Reading reading(build_book({{"help", "|"}, {"short", ".|"}}));
  bool down = true, line = true, end = true;
  reading.run_from_section(26, {[&](Layout& layout) {
                             down = layout.page_down();
                             line = layout.line_down();
                             end = layout.chapter_end();
                             return false;
                           }});
  EXPECT_FALSE(down);
  EXPECT_FALSE(line);
  EXPECT_FALSE(end);
}

// Section 1: forty filler sentences, then a note, then a page reference.
struct FindBook {
  std::vector<Section> sections{{"help", "|"}};
  std::uint32_t inText = 0, inNote = 0, pageNumber = 0;
  FindBook() {
    Section s;
    for (int i = 0; i < 60; ++i) s.insert(s.end(), {"some", " ", "words", " ", "here", ". "});
    auto token_number = [&] { return static_cast<std::uint32_t>(2 + s.size() + 1); };
    inText = token_number();
    s.insert(s.end(), {"target", " ", "text", "\xCC", "see"});
    s.push_back("hidden");
    inNote = token_number() - 1;
    s.insert(s.end(), {".\xCC", " ", "go", "\xC2"});
    pageNumber = token_number();
    s.insert(s.end(), {"217", " ", "on", ".~"});
    for (int i = 0; i < 30; ++i) s.insert(s.end(), {"more", " ", "words", ". "});
    s.push_back("|");
    sections.push_back(s);
  }
};

// The page laid for a find, and the text in attribute 0x53 on it.
std::pair<Page, std::string> find(Reading& reading, std::uint32_t found) {
  const auto& pages = reading.run_from_section(1, {[found](Layout& layout) {
                                                 layout.set_find_approach(layout.find_approach_for(found));
                                                 return true;
                                               }});
  EXPECT_EQ(pages.size(), 2u);
  std::string highlighted;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c)
      if (pages.back().attrs[r][c] == 0x53) highlighted.push_back(pages.back().rows[r][c]);
  return {pages.back(), highlighted};
}

TEST(Movement, AFindShowsTheFoundWordHighlightedAfterSomeContext) {
  FindBook book;
  Reading reading(build_book(book.sections));
  const auto [page, highlighted] = find(reading, book.inText);
  EXPECT_EQ(highlighted, "Target<Note>");  // the note marker shares the highlight attribute
  EXPECT_NE(reading.row_text(page, 0).find("words"), std::string::npos);
  EXPECT_EQ(reading.settings.notesMode, 1);
}

TEST(Movement, AFindInAHiddenNoteSwitchesToFullNotes) {
  FindBook book;
  Reading reading(build_book(book.sections), 12, 12, 0);
  const auto [page, highlighted] = find(reading, book.inNote);
  EXPECT_EQ(highlighted, "hidden");
  EXPECT_EQ(reading.settings.notesMode, 2);
}

TEST(Movement, AFoundPageNumberIsHighlightedInFullNotes) {
  FindBook book;
  Reading reading(build_book(book.sections), 12, 12, 2);
  const auto [page, highlighted] = find(reading, book.pageNumber);
  EXPECT_EQ(highlighted, "217");
}

// Close to the start of section 1 the approach is its first token, and the
// page begins after the line in progress there, unless that line holds the
// found word: then it begins with that line, so the word is on the page.
TEST(Movement, AFindCloseToTheStartOfSectionOneShowsTheLineThatHoldsTheWord) {
  FindBook book;
  Reading reading(build_book(book.sections));
  const FindApproach approach = reading.layout->find_approach_for(5);
  EXPECT_EQ(approach.section, 1);
  EXPECT_EQ(approach.approachToken, 3u);
  const auto& first = reading.run_from_section(1);
  struct Case {
    std::uint32_t found;  // s[found - 3] of the book's section 1
    int firstRow;         // the row of the section's first page that starts the page
    const char* highlighted;
  };
  // Token 3 is the approach token itself; the first line ends with token 21.
  for (const Case& c : {Case{3, 0, "Some"}, Case{7, 0, "here"}, Case{21, 0, "Some"}, Case{23, 1, "words"},
                        Case{41, 1, "words"}}) {
    Reading again(build_book(book.sections));
    const auto [page, highlighted] = find(again, c.found);
    EXPECT_EQ(page.rows[0], first.front().rows[c.firstRow]) << c.found;
    // The note's marker further down shares the highlight attribute.
    EXPECT_EQ(highlighted, std::string(c.highlighted) + "<Note>") << c.found;
  }
}

}  // namespace
}  // namespace folian::test

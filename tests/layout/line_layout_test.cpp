// The layout of single lines: breaks at the right end, hyphens and dashes,
// capitals and case marks, alignment, verse, paragraphs, rules, notes, page
// references and plain characters.
#include <gtest/gtest.h>

#include "layout/book_fixture.h"

namespace folian::test {
namespace {

// Keeps the Reading alive next to its page, since row() and attr() read the margins from its
// layout.
struct Laid {
  std::unique_ptr<Reading> reading;
  Page page;
  std::string row(int r) const { return reading->row_text(page, r); }
  // Columns count from the left margin, so attr(r, 0) is the first text cell.
  std::uint8_t attr(int r, int column) const {
    return page.attrs[static_cast<std::size_t>(r)]
                     [static_cast<std::size_t>(reading->layout->left_margin() + column)];
  }
};

// The first page of section 1 holding `tokens`.
Laid lay(const Section& tokens, int left = 12, int right = 12, int notesMode = 1) {
  // Section 0 is a stub help text, and section 1 holds the tokens followed by a "|". If no page
  // was recorded, the test fails and the returned page stays empty.
  Laid laid;
  Section section = tokens;
  section.push_back("|");
  laid.reading = std::make_unique<Reading>(build_book({{"help", "|"}, section}), left, right, notesMode);
  const auto& pages = laid.reading->run_from_section(1);
  EXPECT_FALSE(pages.empty());
  if (!pages.empty()) laid.page = pages.front();
  return laid;
}

// n cells of text: words of ones (a word holds at most 45 characters).
std::string ones(int n) {
  // When n exceeds 40, the character at index 40 becomes a blank, so no run of ones is longer than
  // 40. Example: ones(51) is 40 ones, a blank and 10 ones, 51 cells in all.
  std::string text(static_cast<std::size_t>(n), '1');
  if (n > 40) text[40] = ' ';
  return text;
}

// Gives the same cells as ones(n) but as separate tokens. Example: n = 51 gives 40 ones, a " "
// token and 10 ones.
Section with_ones(int n, Section rest) {
  Section tokens{ones(n > 40 ? 40 : n)};
  if (n > 40) tokens.insert(tokens.end(), {" ", std::string(static_cast<std::size_t>(n - 41), '1')});
  tokens.insert(tokens.end(), rest.begin(), rest.end());
  return tokens;
}

TEST(LineLayout, WordsAtTheRightEndBreakWhereTheRulesSay) {
  struct Case {
    const char* name;
    Section tokens;
    std::string row0, row1;
  };
  // With margins of 12 and 12 the text area is 56 cells, so 51 ones leave 5 cells free. " 2222"
  // fills them exactly, " 222" leaves one cell, and " 22222" needs 6, so that word moves to the
  // next row. Likewise 50 ones plus " well-" end exactly in cell 56.
  const std::vector<Case> cases = {
      {"ends in the last text cell", with_ones(51, {" ", "2222", " ", "33"}), ones(51) + " 2222", "33"},
      {"ends one cell before the right end", with_ones(51, {" ", "222", " ", "33"}), ones(51) + " 222", "33"},
      {"runs past the right end", with_ones(51, {" ", "22222", " ", "33"}), ones(51), "22222 33"},
      {"hyphen in the last cell", with_ones(50, {" ", "well", "-", "known", " ", "more"}),
       ones(50) + " well-", "known more"},
      {"comma and dash break before the dash", with_ones(50, {",\xC5", "wordxx", " ", "x"}), ones(50) + ",",
       "\xC4\xC5wordxx x"},
      {"dash at the last text cell moves on", with_ones(50, {" ", "word", "\xC5", "more", " ", "x"}),
       ones(50) + " word", "\xC4\xC5more x"},
  };
  // Each case lays a fresh book, and its name labels any failure.
  for (const Case& c : cases) {
    const Laid laid = lay(c.tokens);
    EXPECT_EQ(laid.row(0), c.row0) << c.name;
    EXPECT_EQ(laid.row(1), c.row1) << c.name;
  }
}

// A punctuation run wider than the text area (a table rule) has no break of
// its own: it is cut at the last text cell and goes on in the next row; no row
// reaches into the margins and the row starts stay intact.
TEST(LineLayout, ARunWiderThanTheTextAreaIsCutAtItsLastCell) {
  struct Case {
    int left, right, runTokens;
  };
  // The widths are 56, 42 and 80. The third case uses three 30-cell tokens so that the 90-cell run
  // still exceeds the full row. Row 2 then holds the rest of the run: for width 56 that is 60 - 56
  // = 4 cells, then the next paragraph's indent and "next".
  for (const Case& c : {Case{12, 12, 2}, Case{19, 19, 2}, Case{0, 0, 3}}) {
    Section tokens{"go", " "};
    for (int i = 0; i < c.runTokens; ++i) tokens.push_back(std::string(30, '='));
    tokens.insert(tokens.end(), {"~", "next"});
    const Laid laid = lay(tokens, c.left, c.right);
    const auto width = static_cast<std::size_t>(80 - c.left - c.right);
    EXPECT_EQ(laid.row(0), "Go") << width;
    EXPECT_EQ(laid.row(1), std::string(width, '=')) << width;
    EXPECT_EQ(laid.row(2), std::string(30 * static_cast<std::size_t>(c.runTokens) - width, '=') + "   next")
        << width;
    const auto left = static_cast<std::size_t>(c.left);
    // In all 25 rows, every cell outside the text area must stay blank.
    for (const std::string& row : laid.page.rows)
      EXPECT_EQ(row.substr(0, left) + row.substr(left + width), std::string(80 - width, ' ')) << width;
    const RowStartTable& starts = laid.reading->layout->row_starts();
    // Token numbers count from the start of the book, and section 1 here ends by token 10, so
    // every checked row start must point inside this short section.
    for (std::size_t r = 0; r < 4; ++r) EXPECT_LE(starts[r].tokenNumber, 10u) << "row start " << r;
  }
}

// The command copies row 1's start into row 0 and resumes, so the second page begins at the word
// after the hyphen break and must show "known more" with no repeated hyphen.
TEST(LineLayout, ResumingAtAHyphenBreakDoesNotRepeatTheHyphen) {
  Reading reading(build_book({{"help", "|"}, with_ones(50, {" ", "well", "-", "known", " ", "more", "|"})}));
  const auto& pages = reading.run_from_section(1, {[](Layout& layout) {
                                                 layout.row_starts()[0] = layout.row_starts()[1];
                                                 return layout.resume_at_top();
                                               }});
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(reading.row_text(pages[1], 0), "known more");
}

// The expected rows pin the case rules. "London" after a sentence end comes out in lower case
// unless a mark token precedes it, as in the third case; the last case shows a two-token dash run
// drawn wider.
TEST(LineLayout, CapitalsAndCaseMarks) {
  struct Case {
    Section tokens;
    std::string row0;
  };
  const std::vector<Case> cases = {
      {{"go", ". ", "the"}, "Go. The"},
      {{"go", ". ", "London"}, "Go. london"},
      {{"go", ". ", "\xC3", "London"}, "Go. London"},
      {{"go", " ", "\xCE", "state"}, "Go STATE"},
      {{"go", " ", "\xC3", "state"}, "Go State"},
      {{"go", "\xC5\xC5", "on"}, "Go\xC4\xC4\xC4\xC5on"},
  };
  for (const Case& c : cases) EXPECT_EQ(lay(c.tokens).row(0), c.row0);
}

// Centring puts "Title" at (56 - 5) / 2 = 25 by integer division; right alignment puts it at 56 -
// 5 = 51.
TEST(LineLayout, CentredAndRightAlignedLines) {
  const Laid centred = lay({"\xC7", "title", "~"});
  EXPECT_EQ(centred.row(0), std::string(25, ' ') + "Title");
  const Laid right = lay({"\xC9", "title", "~"});
  EXPECT_EQ(right.row(0), std::string(51, ' ') + "Title");
}

// The wrapped second row must start with 7 blanks and then "w", and both column 0 and column 7
// must carry attribute 0x7A.
TEST(LineLayout, WrappedVerseHangsAfterTheOpeningQuote) {
  Section tokens{"\xCA  \xA9"};
  for (int i = 0; i < 12; ++i) tokens.insert(tokens.end(), {"word", " "});
  tokens.push_back("end");
  const Laid laid = lay(tokens);
  EXPECT_EQ(laid.row(1).substr(0, 8), std::string(7, ' ') + "w");
  EXPECT_EQ(laid.attr(1, 0), 0x7A);
  EXPECT_EQ(laid.attr(1, 7), 0x7A);
}

// Two paragraph ends in a row leave an empty row, and the next paragraph starts with a three-blank
// indent.
TEST(LineLayout, TwoParagraphEndsLeaveALineOfIndentation) {
  const Laid laid = lay({"one", "~", "~", "two"});
  EXPECT_EQ(laid.row(0), "One");
  EXPECT_EQ(laid.row(1), "");
  EXPECT_EQ(laid.row(2), "   two");
}

// The gaps at the two ends match. For width 56 the asterisks run from 5 to 50 in steps of 9,
// leaving 5 cells on each side (56 - 1 - 50). For width 57 they run from 3 to 53, leaving 3. For
// width 80 they run from 8 to 71, leaving 8.
TEST(LineLayout, OrnamentAsterisksStandSymmetrically) {
  struct Case {
    int left, right;
    std::vector<int> columns;
  };
  const std::vector<Case> cases = {{12, 12, {5, 14, 23, 32, 41, 50}},
                                   {12, 11, {3, 13, 23, 33, 43, 53}},
                                   {0, 0, {8, 17, 26, 35, 44, 53, 62, 71}}};
  for (const Case& c : cases) {
    const Laid laid = lay({"\xC8", "after"}, c.left, c.right);
    const std::string row = laid.page.rows[0].substr(static_cast<std::size_t>(c.left),
                                                     static_cast<std::size_t>(80 - c.left - c.right));
    std::vector<int> found;
    for (std::size_t i = 0; i < row.size(); ++i)
      if (row[i] == '*') found.push_back(static_cast<int>(i));
    EXPECT_EQ(found, c.columns) << "width " << 80 - c.left - c.right;
    EXPECT_EQ(laid.row(1), "After");
  }
}

// Mode 0 drops the note, mode 1 shows only a marker, and mode 2 shows the note's text. In "Go
// on<Note: see it.> now", columns 5, 12, 19 and 21 are '<', the 's' of "see", '>' and the 'n' of
// "now".
TEST(LineLayout, NotesInTheThreeModes) {
  const Section tokens{"go", " ", "on", "\xCC", "see", " ", "it", ".\xCC", " ", "now"};
  EXPECT_EQ(lay(tokens, 12, 12, 0).row(0), "Go on now");
  const Laid marker = lay(tokens, 12, 12, 1);
  EXPECT_EQ(marker.row(0), "Go on<Note> now");
  EXPECT_EQ(marker.attr(0, 5), 0x53);
  const Laid full = lay(tokens, 12, 12, 2);
  EXPECT_EQ(full.row(0), "Go on<Note: see it.> now");
  EXPECT_EQ(full.attr(0, 5), 0x7F);
  EXPECT_EQ(full.attr(0, 12), 0x7C);
  EXPECT_EQ(full.attr(0, 19), 0x7F);
  EXPECT_EQ(full.attr(0, 21), 0x79);
}

// In "Go<Note: see> on", column 0 is the italic 'G', column 9 is the 's' of the note's text, and
// column 14 is the italic 'o' after the note.
TEST(LineLayout, ANoteInsideItalicsTakesTheNotesColourAndItalicsResume) {
  const Laid laid = lay({"\xC0", "go", "\xCC", "see", "\xCC", " ", "on", "\xC0"}, 12, 12, 2);
  EXPECT_EQ(laid.row(0), "Go<Note: see> on");
  EXPECT_EQ(laid.attr(0, 0), 0x78);
  EXPECT_EQ(laid.attr(0, 9), 0x7C);
  EXPECT_EQ(laid.attr(0, 14), 0x78);
}

// Columns 2 through 8 cover "<p. 12>" exactly.
TEST(LineLayout, PageReferencesShowOnlyInFullNotesMode) {
  const Section tokens{"go", "\xC2", "12", " ", "on"};
  EXPECT_EQ(lay(tokens, 12, 12, 0).row(0), "Go on");
  EXPECT_EQ(lay(tokens, 12, 12, 1).row(0), "Go on");
  const Laid full = lay(tokens, 12, 12, 2);
  EXPECT_EQ(full.row(0), "Go<p. 12> on");
  for (int column = 2; column < 9; ++column) EXPECT_EQ(full.attr(0, column), 0x7C);
}

// plainCharacters is set after construction but before the run. The expected row has straight
// quotes at both ends and two cells for the dash.
TEST(LineLayout, PlainCharactersReplaceDashesAndQuotes) {
  Reading reading(build_book({{"help", "|"}, {"\xA9", "go", "\xC5", "on", "\xAA", "|"}}));
  reading.settings.plainCharacters = true;
  const auto& pages = reading.run_from_section(1);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(reading.row_text(pages[0], 0), "\"Go\xC4\xC4on\"");
}

}  // namespace
}  // namespace folian::test

// The go-to menu (G, Left and Right) as the reader uses it: the box over the
// page, stepping through the chapters, going to a chapter's first page, and
// the previous position it leaves for Tab.
#include "reader/go_to_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "book/book_info.h"
#include "reader_script.h"
#include "support/books.h"

namespace folian {
namespace {

using testing::attrs;
using testing::book_copy;
using testing::cell_count;
using testing::cells;
using testing::go_to_chapter;
using testing::reading;
using testing::repeat_attr;
using testing::sample_book_dir;
using testing::with;

// The sample book's chapter titles, as its headings give them.
const std::array<std::string, 16> SampleTitles = {"The Lamp at Skerry Head",
                                                  "Dedication",
                                                  "Contents",
                                                  "Introduction",
                                                  "1. The Keeper’s Arrival",
                                                  "2. Oil and Wick",
                                                  "3. The Winter Storm",
                                                  "4. Letters from Bergen",
                                                  "5. The Ship’s Cat",
                                                  "6. A Song for the Fog",
                                                  "7. Notes on the Tides",
                                                  "8. Señor Núñez Visits",
                                                  "9. The Stone of the Æsir",
                                                  "10. Brief Lights",
                                                  "11. The Last Watch",
                                                  "Index"};

// Five pages in, the page lies inside the Introduction (chapter 4).
const std::vector<std::string> InsideChapterFour(5, "PgDn");

std::string frame_row(const char* left, const char* fill, const char* right) {
  std::string row = left;
  for (int i = 0; i < 48; ++i) row += fill;
  return row + right;
}

// The menu's chapter line, columns 1 to 50: frame, "Go to ", the label, frame.
std::string chapter_line(const std::string& label, int labelCells) {
  return "║ Go to " + label + std::string(static_cast<std::size_t>(41 - labelCells), ' ') + "║";
}

TEST(GoToMenu, OpensOverThePageOnTheChapterOfTheTopLine) {
  const ScriptRun page = reading(sample_book_dir(), InsideChapterFour);
  for (const char* key : {"g", "Left", "Right"}) {
    const ScriptRun menu = reading(sample_book_dir(), with(InsideChapterFour, {key}));
    const std::string& title = SampleTitles[3];
    const int n = static_cast<int>(title.size());
    EXPECT_EQ(cells(menu.text[1], 1, 50), frame_row("╔", "═", "╗")) << key;
    EXPECT_EQ(cells(menu.text[2], 1, 50), chapter_line(title, n)) << key;
    // Without bookmarks the box has no bookmark line.
    EXPECT_EQ(cells(menu.text[3], 1, 50), frame_row("╚", "═", "╝")) << key;
    EXPECT_EQ(attrs(menu.attrs[2], 1, 50),
              repeat_attr("06", 8) + repeat_attr("53", n) + repeat_attr("06", 42 - n))
        << key;
    for (int row : {1, 3}) EXPECT_EQ(attrs(menu.attrs[row], 1, 50), repeat_attr("06", 50)) << key;
    // Everything beside and below the box is the page.
    for (int row = 0; row < 25; ++row) {
      const bool boxRow = row >= 1 && row <= 3;
      EXPECT_EQ(cells(menu.text[row], boxRow ? 51 : 0, 80), cells(page.text[row], boxRow ? 51 : 0, 80))
          << key << " row " << row;
      EXPECT_EQ(cells(menu.text[row], 0, 1), cells(page.text[row], 0, 1)) << key << " row " << row;
    }
    EXPECT_EQ(menu.beeps, 0);
  }
}

TEST(GoToMenu, ChapterKeysStepAndWrapAround) {
  struct Case {
    std::vector<std::string> keys;  // after G on the first page (chapter 1)
    int chapter;
  };
  const std::vector<Case> cases = {
      {{}, 1},
      {{"Left"}, 16},
      {{"Left", "Right"}, 1},
      {{"End"}, 16},
      {{"End", "Right"}, 1},
      {{"Right", "Right", "Right"}, 4},
      {{"Right", "Right", "Home"}, 1},
      {{"Left", "Left", "Left"}, 14},
  };
  for (const Case& c : cases) {
    const ScriptRun menu = reading(sample_book_dir(), with({"g"}, c.keys));
    const std::string& title = SampleTitles[static_cast<std::size_t>(c.chapter - 1)];
    EXPECT_EQ(cells(menu.text[2], 1, 50), chapter_line(title, cell_count(title))) << c.chapter;
    EXPECT_EQ(menu.beeps, 0) << c.chapter;
  }
}

TEST(GoToMenu, KeysOutsideTheMenuBeepAndLeaveItOpen) {
  const ScriptRun menu = reading(sample_book_dir(), with(InsideChapterFour, {"g"}));
  // Up and Down beep too: there are no bookmarks to switch to. Space is the mouse's left button.
  const ScriptRun after =
      reading(sample_book_dir(), with(InsideChapterFour, {"g", "x", "Up", "Down", "Space", "PgDn"}));
  EXPECT_EQ(after.beeps, 5);
  EXPECT_EQ(after.text, menu.text);
  EXPECT_EQ(after.attrs, menu.attrs);
}

TEST(GoToMenu, EscLeavesThePageAndRemembersNothing) {
  const ScriptRun page = reading(sample_book_dir(), InsideChapterFour);
  const ScriptRun cancelled =
      reading(sample_book_dir(), with(InsideChapterFour, {"g", "Right", "Right", "Esc"}));
  EXPECT_EQ(cancelled.text, page.text);
  EXPECT_EQ(cancelled.attrs, page.attrs);
  EXPECT_EQ(cancelled.beeps, 0);
  // Nothing was remembered, so Tab still has nowhere to return to.
  EXPECT_EQ(reading(sample_book_dir(), with(InsideChapterFour, {"g", "Esc", "Tab"})).beeps, 1);
}

// Every chapter chosen in the menu shows its first page: the page that Home
// shows from anywhere in the chapter, with the chapter's title at 0 per cent.
TEST(GoToMenu, EnterGoesToTheChaptersFirstPage) {
  for (int chapter = 1; chapter <= 16; ++chapter) {
    const std::vector<std::string> there = go_to_chapter(chapter);
    const ScriptRun first = reading(sample_book_dir(), there);
    EXPECT_EQ(reading(sample_book_dir(), with(there, {"Down", "Home"})).text, first.text) << chapter;
    // On the chapter's first line the menu opens on that chapter again.
    const std::string& title = SampleTitles[static_cast<std::size_t>(chapter - 1)];
    EXPECT_EQ(cells(reading(sample_book_dir(), with(there, {"g"})).text[2], 1, 50),
              chapter_line(title, cell_count(title)))
        << chapter;
    const ScriptRun where = reading(sample_book_dir(), with(there, {"w"}));
    EXPECT_NE(where.text[24].find(title + "; 0 per cent"), std::string::npos)
        << chapter << ": " << where.text[24];
  }
  // From inside a chapter, G then Enter is the chapter's first page too.
  EXPECT_EQ(reading(sample_book_dir(), with(InsideChapterFour, {"g", "Enter"})).text,
            reading(sample_book_dir(), go_to_chapter(4)).text);
}

TEST(GoToMenu, RightOrLeftThenEnterStepsOneChapter) {
  for (const char* key : {"g", "Left", "Right"}) {
    EXPECT_EQ(reading(sample_book_dir(), with(InsideChapterFour, {key, "Right", "Enter"})).text,
              reading(sample_book_dir(), go_to_chapter(5)).text)
        << key;
    EXPECT_EQ(reading(sample_book_dir(), with(InsideChapterFour, {key, "Left", "Enter"})).text,
              reading(sample_book_dir(), go_to_chapter(3)).text)
        << key;
  }
  // From the first chapter Left then Enter goes to the last.
  EXPECT_EQ(reading(sample_book_dir(), {"Left", "Left", "Enter"}).text,
            reading(sample_book_dir(), go_to_chapter(16)).text);
}

TEST(GoToMenu, TabReturnsToThePageBeforeTheGoToAndAgainToTheChapter) {
  const std::vector<std::string> before(7, "PgDn");
  const ScriptRun page = reading(sample_book_dir(), before);
  for (const std::vector<std::string>& goTo :
       std::vector<std::vector<std::string>>{{"Right", "Enter"}, {"g", "End", "Enter"}, {"g", "Enter"}}) {
    const std::vector<std::string> gone = with(before, goTo);
    const ScriptRun chapter = reading(sample_book_dir(), gone);
    ASSERT_NE(chapter.text, page.text) << goTo.front();
    const ScriptRun back = reading(sample_book_dir(), with(gone, {"Tab"}));
    EXPECT_EQ(back.text, page.text) << goTo.front();
    EXPECT_EQ(back.beeps, 0);
    EXPECT_EQ(reading(sample_book_dir(), with(gone, {"Tab", "Tab"})).text, chapter.text) << goTo.front();
    EXPECT_EQ(reading(sample_book_dir(), with(gone, {"Tab", "Tab", "Tab"})).text, page.text) << goTo.front();
  }
}

// A configuration file with one bookmark beside a copy of the sample book.
std::filesystem::path book_with_a_bookmark(const std::string& name) {
  const auto dir = book_copy(sample_book_dir(), name);
  const std::vector<std::uint8_t> record = {1, 0x2C, 0x01, 0, 0, 1, 0x80, 0, 1, 12, 12, 0, 2, 'a', 'b'};
  std::ofstream(dir / "FOLIAN.CNF", std::ios::binary)
      .write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  return dir;
}

TEST(GoToMenu, WithBookmarksUpAndDownSwitchToTheBookmarkLine) {
  const auto book = book_with_a_bookmark("goto-bookmark");
  const ScriptRun menu = reading(book, {"g"});
  const int n = static_cast<int>(SampleTitles[0].size());
  EXPECT_EQ(cells(menu.text[2], 1, 50), chapter_line(SampleTitles[0], n));
  EXPECT_EQ(cells(menu.text[3], 1, 50), "║ Go to a Bookmark" + std::string(31, ' ') + "║");
  EXPECT_EQ(cells(menu.text[4], 1, 50), frame_row("╚", "═", "╝"));
  EXPECT_EQ(attrs(menu.attrs[3], 1, 50), repeat_attr("06", 50));

  // The bookmark line active: the label dims, the line's bar lights, and the
  // chapter keys beep.
  for (const std::vector<std::string>& keys : std::vector<std::vector<std::string>>{{"Down"}, {"Up"}}) {
    const ScriptRun active = reading(book, with({"g"}, with(keys, {"Left", "End"})));
    EXPECT_EQ(active.beeps, 2) << keys.front();
    EXPECT_EQ(cells(active.text[2], 1, 50), chapter_line(SampleTitles[0], n)) << keys.front();
    EXPECT_EQ(attrs(active.attrs[2], 9, 41), repeat_attr("05", n) + repeat_attr("06", 41 - n))
        << keys.front();
    EXPECT_EQ(attrs(active.attrs[3], 1, 50), "0606" + repeat_attr("53", 46) + "0606") << keys.front();
  }
  const ScriptRun back = reading(book, {"g", "Down", "Up"});
  EXPECT_EQ(back.text, menu.text);
  EXPECT_EQ(back.attrs, menu.attrs);
  // Enter there opens the bookmark list; Esc in the list leaves the page as it was.
  const ScriptRun page = reading(book, {});
  EXPECT_EQ(cells(reading(book, {"g", "Down", "Enter"}).text[2], 0, 37),
            "║ Press ENTER to go to this bookmark:");
  const ScriptRun closed = reading(book, {"g", "Down", "Enter", "Esc"});
  EXPECT_EQ(closed.text, page.text);
  EXPECT_EQ(closed.attrs, page.attrs);
}

// A book whose built-in data titles only its first three chapters, the first
// with a title of the full 40 characters.
std::filesystem::path book_with_few_titles(const std::string& name) {
  const auto dir = book_copy(sample_book_dir(), name);
  std::ifstream in(dir / "FOLIAN.BKI", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BookInfo info;
  EXPECT_TRUE(parse_book_info(bytes.data(), bytes.size(), info));
  info.chapterTitleIndex.fill(ChapterTitleIndexEnd);
  for (std::uint8_t c = 1; c <= 3; ++c) info.chapterTitleIndex[c - 1u] = c;
  std::string forty(40, 'M');
  forty.front() = 'A';
  forty.back() = 'Z';
  std::copy(forty.begin(), forty.end(), info.chapterTitles[0].begin());
  info.chapterTitles[0][40] = ChapterTitleEnd;
  std::vector<std::uint8_t> out(BookInfoFileBytes);
  EXPECT_EQ(write_book_info(info, out.data(), out.size()), BookInfoFileBytes);
  std::ofstream(dir / "FOLIAN.BKI", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return dir;
}

TEST(GoToMenu, AChapterWithoutATitleShowsItsNumberAndAFortyCharacterTitleFillsTheLabel) {
  const auto book = book_with_few_titles("goto-titles");
  const ScriptRun untitled = reading(book, {"g", "Right", "Right", "Right", "Right", "Right", "Right"});
  EXPECT_EQ(cells(untitled.text[2], 1, 50), chapter_line("Chapter 07", 10));
  EXPECT_EQ(attrs(untitled.attrs[2], 9, 41), repeat_attr("06", 8) + "5353" + repeat_attr("06", 31));
  const ScriptRun long_title = reading(book, {"g"});
  EXPECT_EQ(cells(long_title.text[2], 1, 50), chapter_line("A" + std::string(38, 'M') + "Z", 40));
  EXPECT_EQ(attrs(long_title.attrs[2], 9, 41), repeat_attr("53", 40) + "06");
  const ScriptRun where = reading(book, with(go_to_chapter(7), {"w"}));
  EXPECT_NE(where.text[24].find("Chapter 7; 0 per cent"), std::string::npos) << where.text[24];
}

TEST(GoToMenu, TheChapterOfASectionCountsTheChapterStartsNotAboveIt) {
  const ChapterFirstSection table{1, 2, 3, 4, 5, 6, 8, 10, 12, 13, 15, 17, 20, 22, 24, 26, 27};
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 1}, {6, 6}, {7, 6}, {8, 7}, {25, 15}, {26, 16}};
  for (const auto& [section, chapter] : cases)
    EXPECT_EQ(chapter_of_section(table, section), chapter) << section;
}

}  // namespace
}  // namespace folian

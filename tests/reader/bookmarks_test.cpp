// Bookmarks through the scripted host: pointing at a word, describing it, the
// menu and the list, going to a bookmark with its word marked, editing and
// deleting, and the records that S writes to FOLIAN.CNF.
#include "reader/bookmarks.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "reader_script.h"
#include "support/books.h"

namespace folian {
namespace {

using testing::attrs;
using testing::book_copy;
using testing::cells;
using testing::reading;
using testing::repeat_attr;
using testing::sample_book_dir;
using testing::with;
using Bytes = std::vector<std::uint8_t>;

// Three pages in: prose on every row, left margin 12.
const std::vector<std::string> ProsePage(3, "PgDn");

// The page's row 0 there reads "a store for the oil": Right twice from the
// first word points at "for" (column 20), whose column in the text area is 8.
const std::vector<std::string> AddOnProsePage = {"b",    "a", "Right", "Right", "Enter", "\"keeper's book\"",
                                                 "Enter"};

// A highlighted run of cells in one attribute.
struct Marked {
  int row = -1;
  int column = -1;
  int length = 0;
  int runs = 0;  // how many separate runs the screen has
};

// Cells in `attr` that the page itself does not show in it.
Marked marked_in(const std::vector<std::string>& rows, const std::string& attr,
                 const std::vector<std::string>& page) {
  Marked found;
  for (int row = 0; row < 25; ++row) {
    bool inside = false;
    for (int column = 0; column < 80; ++column) {
      const auto r = static_cast<std::size_t>(row);
      const bool marked = attrs(rows[r], column, 1) == attr && attrs(page[r], column, 1) != attr;
      if (marked && !inside) {
        ++found.runs;
        if (found.row < 0) found.row = row, found.column = column;
      }
      if (marked && found.row == row && found.runs == 1) ++found.length;
      inside = marked;
    }
  }
  return found;
}

Bytes file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A bookmark record of the file: type, the 12-byte header, the description.
Bytes bookmark_record(const Bytes& header, const std::string& description) {
  Bytes record = {1};
  record.insert(record.end(), header.begin(), header.begin() + 11);
  record.push_back(static_cast<std::uint8_t>(description.size()));
  record.insert(record.end(), description.begin(), description.end());
  return record;
}

// The header of the bookmark that AddOnProsePage makes, as S writes it.
Bytes prose_page_header() {
  const auto dir = book_copy(sample_book_dir(), "bookmark-header");
  reading(dir, with(ProsePage, with(AddOnProsePage, {"s"})));
  const Bytes bytes = file_bytes(dir / "FOLIAN.CNF");
  EXPECT_GE(bytes.size(), 30u + 13u);
  if (bytes.size() < 30u + 13u) return Bytes(12, 0);
  return Bytes(bytes.begin() + 31, bytes.begin() + 43);
}

// A book copy whose FOLIAN.CNF holds the given bookmark records only.
std::filesystem::path book_with(const std::string& name, const std::vector<Bytes>& records) {
  const auto dir = book_copy(sample_book_dir(), name);
  Bytes file;
  for (const Bytes& record : records) file.insert(file.end(), record.begin(), record.end());
  write_file(dir / "FOLIAN.CNF", file);
  return dir;
}

std::string numbered(int i) {
  return std::string("bookmark ") + (i < 10 ? "0" : "") + std::to_string(i);
}

std::filesystem::path book_with_numbered(const std::string& name, int count) {
  const Bytes header = prose_page_header();
  std::vector<Bytes> records;
  for (int i = 1; i <= count; ++i) records.push_back(bookmark_record(header, numbered(i)));
  return book_with(name, records);
}

// The description shown on a list row, without the trailing spaces.
std::string list_row(const ScriptRun& run, int row) {
  std::string text = cells(run.text[static_cast<std::size_t>(row)], 1, 78);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool is_alnum_cell(const std::string& cell) {
  return cell.size() > 1 || std::isalnum(static_cast<unsigned char>(cell[0])) != 0;
}

// --- Word selection ----------------------------------------------------------

TEST(WordSelection, RightVisitsTheWordsInReadingOrderAndLeftComesBack) {
  std::vector<std::string> keys = with(ProsePage, {"b", "a"});
  const int steps = 60;
  for (int i = 0; i < steps; ++i) keys.push_back("Right");
  for (int i = 0; i < steps; ++i) keys.push_back("Left");
  ScriptOptions options;
  options.trace = true;
  const ScriptRun run = reading(sample_book_dir(), keys, options);
  const ScriptRun page = reading(sample_book_dir(), ProsePage);
  ASSERT_GE(run.traced.size(), static_cast<std::size_t>(2 * steps + 1));
  const std::size_t start = run.traced.size() - 2 * steps - 1;
  std::vector<Marked> seen;
  for (std::size_t i = start; i < run.traced.size(); ++i) {
    const ScriptScreen& screen = run.traced[i];
    const Marked word = marked_in(screen.attrs, "53", page.attrs);
    ASSERT_EQ(word.runs, 1) << i;
    // The word is whole: word characters, with none just before or after it.
    const std::string& line = screen.text[static_cast<std::size_t>(word.row)];
    EXPECT_TRUE(is_alnum_cell(cells(line, word.column, 1))) << line;
    EXPECT_FALSE(is_alnum_cell(cells(line, word.column - 1, 1))) << line;
    EXPECT_FALSE(is_alnum_cell(cells(line, word.column + word.length, 1))) << line;
    seen.push_back(word);
  }
  EXPECT_EQ(seen.front().row, 0);
  EXPECT_EQ(seen.front().column, 12);
  for (int i = 1; i <= steps; ++i) {
    const Marked& before = seen[static_cast<std::size_t>(i - 1)];
    const Marked& after = seen[static_cast<std::size_t>(i)];
    EXPECT_TRUE(after.row > before.row || (after.row == before.row && after.column > before.column)) << i;
    // Left undoes each Right.
    const Marked& back = seen[static_cast<std::size_t>(2 * steps - i + 1)];
    EXPECT_EQ(back.row, before.row) << i;
    EXPECT_EQ(back.column, before.column) << i;
  }
  EXPECT_EQ(run.beeps, 0);
}

TEST(WordSelection, MovesWrapAroundThePage) {
  const ScriptRun page = reading(sample_book_dir(), ProsePage);
  const auto word_after = [&page](const std::vector<std::string>& keys) {
    return marked_in(reading(sample_book_dir(), with(ProsePage, with({"b", "a"}, keys))).attrs, "53",
                     page.attrs);
  };
  // Left on the first word: the last word of the last row.
  const Marked last = word_after({"Left"});
  EXPECT_EQ(last.row, 24);
  const std::string& bottom = page.text[24];
  for (int column = last.column + last.length; column < 80; ++column)
    EXPECT_FALSE(is_alnum_cell(cells(bottom, column, 1))) << bottom;
  // Right from there, and Down from row 24, come back to the top.
  EXPECT_EQ(word_after({"Left", "Right"}).row, 0);
  EXPECT_EQ(word_after({"Left", "Right"}).column, 12);
  EXPECT_EQ(word_after({"Left", "Down"}).row, 0);
  EXPECT_EQ(word_after({"Up"}).row, 24);
}

TEST(WordSelection, UpAndDownKeepTheGoalColumn) {
  const ScriptRun page = reading(sample_book_dir(), ProsePage);
  for (int rights = 1; rights <= 8; ++rights) {
    std::vector<std::string> keys(static_cast<std::size_t>(rights), "Right");
    const ScriptRun there = reading(sample_book_dir(), with(ProsePage, with({"b", "a"}, keys)));
    const Marked word = marked_in(there.attrs, "53", page.attrs);
    // Two rows down and back up again: the same word, chosen near the same column.
    const ScriptRun back = reading(
        sample_book_dir(), with(ProsePage, with({"b", "a"}, with(keys, {"Down", "Down", "Up", "Up"}))));
    const Marked again = marked_in(back.attrs, "53", page.attrs);
    EXPECT_EQ(again.row, word.row) << rights;
    EXPECT_EQ(again.column, word.column) << rights;
  }
}

TEST(WordSelection, EscapeAndOtherKeysLeaveThePageAsItWas) {
  const ScriptRun page = reading(sample_book_dir(), ProsePage);
  const ScriptRun cancelled =
      reading(sample_book_dir(), with(ProsePage, {"b", "a", "Right", "Down", "x", "PgDn", "Esc"}));
  EXPECT_EQ(cancelled.text, page.text);
  EXPECT_EQ(cancelled.attrs, page.attrs);
  EXPECT_EQ(cancelled.beeps, 2);  // x, and PgDn outside the final word of a copy
  // Nothing was stored: \ still beeps.
  EXPECT_EQ(reading(sample_book_dir(), with(ProsePage, {"b", "a", "Esc", "\\"})).beeps, 1);
}

// --- Adding, the menu, the list ----------------------------------------------

TEST(Bookmarks, TheMenuWithoutBookmarksOffersOnlyAdding) {
  const ScriptRun menu = reading(sample_book_dir(), with(ProsePage, {"b"}));
  EXPECT_EQ(cells(menu.text[1], 1, 22), "╔════════════════════╗");
  EXPECT_EQ(cells(menu.text[2], 1, 22), "║ Add a new Bookmark ║");
  EXPECT_EQ(cells(menu.text[3], 1, 22), "╚════════════════════╝");
  EXPECT_EQ(attrs(menu.attrs[2], 1, 22), "0606" + std::string("60") + repeat_attr("53", 17) + "0606");
  const ScriptRun refused = reading(sample_book_dir(), with(ProsePage, {"b", "m", "g", "Up", "Down"}));
  EXPECT_EQ(refused.beeps, 4);
  EXPECT_EQ(refused.text, menu.text);
  const ScriptRun page = reading(sample_book_dir(), ProsePage);
  EXPECT_EQ(reading(sample_book_dir(), with(ProsePage, {"b", "Esc"})).text, page.text);
  const ScriptRun backslash = reading(sample_book_dir(), with(ProsePage, {"\\"}));
  EXPECT_EQ(backslash.beeps, 1);
  EXPECT_EQ(backslash.text, page.text);
}

TEST(Bookmarks, AddingAsksForADescriptionAndLeavesThePage) {
  const ScriptRun prompt =
      reading(sample_book_dir(), with(ProsePage, {"b", "a", "Right", "Right", "Enter", "\"keeper's book\""}));
  EXPECT_EQ(cells(prompt.text[2], 0, 52), "║ Please type a few words to identify this bookmark:");
  EXPECT_EQ(cells(prompt.text[3], 0, 80), "║keeper's book" + std::string(65, ' ') + "║");
  EXPECT_EQ(attrs(prompt.attrs[3], 0, 80), "06" + repeat_attr("53", 78) + "06");
  // The chosen word stays marked under the box's rows.
  const ScriptRun page = reading(sample_book_dir(), ProsePage);
  const Marked word = marked_in(prompt.attrs, "53", page.attrs);
  EXPECT_EQ(word.row, 0);
  EXPECT_EQ(word.column, 20);
  EXPECT_EQ(word.length, 3);
  const ScriptRun added = reading(sample_book_dir(), with(ProsePage, AddOnProsePage));
  EXPECT_EQ(added.text, page.text);
  EXPECT_EQ(added.attrs, page.attrs);
  EXPECT_EQ(added.beeps, 0);
  // Escape in the description stores nothing.
  EXPECT_EQ(reading(sample_book_dir(), with(ProsePage, {"b", "a", "Enter", "\"x\"", "Esc", "\\"})).beeps, 1);
}

TEST(Bookmarks, SWritesTheBookmarkRecordsAfterTheSettings) {
  const auto dir = book_copy(sample_book_dir(), "bookmark-save");
  reading(dir, with(ProsePage, with(AddOnProsePage, {"b", "Enter", "Enter", "Enter", "s"})));
  const Bytes bytes = file_bytes(dir / "FOLIAN.CNF");
  // The settings (30 bytes), then "keeper's book" (13 + 13), an empty one (13)
  // and the place kept ("Last read", 13 + 9).
  ASSERT_EQ(bytes.size(), 30u + 26u + 13u + 22u);
  EXPECT_EQ(bytes[0], 2);
  const Bytes first(bytes.begin() + 30, bytes.begin() + 56);
  EXPECT_EQ(first[0], 1);
  EXPECT_EQ(first[8], 1);         // notes mode
  EXPECT_EQ(first[9], 12);        // left margin
  EXPECT_EQ(first[10], 12);       // right margin
  EXPECT_EQ(first[11], 20 - 12);  // "for", counted from the left margin
  EXPECT_EQ(first[12], 13);
  EXPECT_EQ(std::string(first.begin() + 13, first.end()), "keeper's book");
  // The second: the page's first word, at the margin, with no description.
  EXPECT_EQ(Bytes(bytes.begin() + 56, bytes.begin() + 64), Bytes(first.begin(), first.begin() + 8));
  EXPECT_EQ(bytes[56 + 11], 0);
  EXPECT_EQ(bytes[56 + 12], 0);
}

TEST(Bookmarks, GoingToABookmarkShowsItsPageWithTheWordMarked) {
  const ScriptRun page = reading(sample_book_dir(), ProsePage);
  for (const std::vector<std::string>& go :
       std::vector<std::vector<std::string>>{{"\\", "Enter"},
                                             {"b", "g", "Enter"},
                                             {"b", "Down", "Down", "Enter", "Enter"},
                                             {"b", "m", "g"},
                                             {"g", "Down", "Enter", "Enter"}}) {
    const ScriptRun there =
        reading(sample_book_dir(), with(ProsePage, with(AddOnProsePage, with({"Home", "PgDn", "PgDn"}, go))));
    EXPECT_EQ(there.text, page.text) << go.front();
    // "for" in 0x60 on the top row; everything else as the page shows it.
    std::vector<std::string> expected = page.attrs;
    expected[0].replace(20 * 2, 6, "606060");
    EXPECT_EQ(there.attrs, expected) << go.front();
    EXPECT_EQ(there.beeps, 0) << go.front();
    // Tab returns to the page before the jump.
    const ScriptRun before =
        reading(sample_book_dir(), with(ProsePage, with(AddOnProsePage, {"Home", "PgDn"})));
    EXPECT_EQ(reading(sample_book_dir(),
                      with(ProsePage, with(AddOnProsePage, with({"Home", "PgDn"}, with(go, {"Tab"})))))
                  .text,
              before.text)
        << go.front();
  }
}

TEST(Bookmarks, ABookmarkReadAtStartUpIsListedAndBringsBackItsMarginsAndNotesMode) {
  Bytes header = prose_page_header();
  const ScriptRun page = reading(sample_book_dir(), ProsePage);
  const auto book = book_with("bookmark-startup", {bookmark_record(header, "from the file")});
  const ScriptRun list = reading(book, {"\\"});
  EXPECT_EQ(cells(list.text[2], 0, 37), "║ Press ENTER to go to this bookmark:");
  EXPECT_EQ(list_row(list, 3), "from the file");
  EXPECT_EQ(attrs(list.attrs[3], 0, 80), "06" + repeat_attr("53", 78) + "06");
  EXPECT_EQ(cells(list.text[4], 0, 2), "╚═");
  // One bookmark: the arrow keys beep.
  EXPECT_EQ(reading(book, {"\\", "Up", "Down", "Home", "End"}).beeps, 4);
  EXPECT_EQ(reading(book, {"\\", "Enter"}).text, page.text);

  // Made with margins 2 and 4 and notes in full: those come back, and Tab
  // returns to the first page with the margins it had.
  header[8] = 2, header[9] = 4, header[7] = 2;
  const auto other = book_with("bookmark-margins", {bookmark_record(header, "")});
  const ScriptRun there = reading(other, {"\\", "Enter"});
  EXPECT_EQ(cells(there.text[0], 0, 2), "  ");
  EXPECT_NE(cells(there.text[0], 2, 1), " ");
  EXPECT_EQ(attrs(there.attrs[0], 2 + 8, 3), "606060");
  const ScriptRun first = reading(other, {});
  EXPECT_EQ(reading(other, {"\\", "Enter", "Tab"}).text, first.text);
}

TEST(Bookmarks, ABookmarkPastTheEndOfTheBookIsRefused) {
  Bytes header = prose_page_header();
  header[3] = 0x7F;  // a token number far beyond the book
  const auto book = book_with("bookmark-damaged", {bookmark_record(header, "damaged")});
  const ScriptRun list = reading(book, {"\\"});
  const ScriptRun refused = reading(book, {"\\", "Enter"});
  EXPECT_EQ(refused.beeps, 1);
  EXPECT_EQ(refused.text, list.text);
  // It can still be deleted.
  const ScriptRun page = reading(book, {});
  EXPECT_EQ(reading(book, {"b", "m", "d"}).text, page.text);
  EXPECT_EQ(reading(book, {"b", "m", "d", "\\"}).beeps, 1);
}

TEST(Bookmarks, AListOfTwentyFiveScrollsInAWindowOfTwenty) {
  const auto book = book_with_numbered("bookmark-25", 25);
  struct Case {
    std::vector<std::string> keys;
    int firstShown;
    int highlightedRow;  // window row, 1 ... 20
  };
  const std::vector<Case> cases = {
      {{}, 1, 1},
      {std::vector<std::string>(19, "Down"), 1, 20},
      {std::vector<std::string>(20, "Down"), 2, 20},
      {{"End"}, 6, 20},
      {{"End", "Home"}, 1, 1},
      {{"End", "Up"}, 6, 19},
      {with({"End"}, std::vector<std::string>(20, "Up")), 5, 1},
      {{"Up"}, 1, 1},
  };
  for (const Case& c : cases) {
    const ScriptRun list = reading(book, with({"\\"}, c.keys));
    EXPECT_EQ(cells(list.text[2], 0, 68),
              "║ Use arrow keys to select a bookmark; then press ENTER to go to it:");
    for (int k = 0; k < 20; ++k) {
      EXPECT_EQ(list_row(list, 3 + k), numbered(c.firstShown + k)) << c.keys.size() << " row " << k;
      EXPECT_EQ(attrs(list.attrs[static_cast<std::size_t>(3 + k)], 1, 1),
                k + 1 == c.highlightedRow ? "53" : "05");
    }
    EXPECT_EQ(cells(list.text[23], 0, 2), "╚═");
    EXPECT_EQ(list.beeps, 0);
  }
}

TEST(Bookmarks, DeletingKeepsOrMovesTheHighlight) {
  const auto three = book_with_numbered("bookmark-delete", 3);
  // In the middle: the same row now shows the next bookmark; the last row is blanked.
  const ScriptRun middle = reading(three, {"b", "m", "Down", "d"});
  EXPECT_EQ(cells(middle.text[2], 0, 77),
            "║ Press D to DELETE the highlighted bookmark, E to EDIT it, or G to GO TO it:");
  EXPECT_EQ(list_row(middle, 3), numbered(1));
  EXPECT_EQ(list_row(middle, 4), numbered(3));
  EXPECT_EQ(list_row(middle, 5), "");
  EXPECT_EQ(attrs(middle.attrs[4], 1, 1), "53");
  EXPECT_EQ(cells(middle.text[6], 0, 2), "╚═");
  // The last one: the highlight moves up.
  const ScriptRun last = reading(three, {"b", "m", "End", "Del"});
  EXPECT_EQ(list_row(last, 4), numbered(2));
  EXPECT_EQ(attrs(last.attrs[4], 1, 1), "53");
  EXPECT_EQ(attrs(last.attrs[5], 1, 1), "05");
  // Deleting them all closes the list; S then writes the settings and the place kept.
  const ScriptRun page = reading(three, {});
  const ScriptRun none = reading(three, {"b", "m", "d", "d", "d", "s"});
  EXPECT_EQ(none.text, page.text);
  EXPECT_EQ(file_bytes(three / "FOLIAN.CNF").size(), 30u + 22u);
}

TEST(Bookmarks, EditingADescriptionInPlace) {
  const auto book = book_with_numbered("bookmark-edit", 2);
  const ScriptRun editing = reading(book, {"b", "m", "Down", "e"});
  EXPECT_EQ(cells(editing.text[2], 0, 77),
            "║ Edit the line; press ENTER when you are happy with it, or Escape to cancel.");
  EXPECT_EQ(list_row(reading(book, {"b", "m", "Down", "e", "Home", "\"my \"", "Esc"}), 4), numbered(2));
  const ScriptRun edited = reading(book, {"b", "m", "Down", "e", "Home", "\"my \"", "Enter"});
  EXPECT_EQ(cells(edited.text[2], 0, 16), "║ Press D to DEL");
  EXPECT_EQ(list_row(edited, 4), "my " + numbered(2));
  EXPECT_EQ(list_row(edited, 3), numbered(1));
  reading(book, {"b", "m", "Down", "e", "BS", "BS", "Enter", "Esc", "s"});
  const Bytes bytes = file_bytes(book / "FOLIAN.CNF");
  ASSERT_EQ(bytes.size(), 30u + 2 * 13u + 11u + 9u + 22u);
  // The first record is unchanged; the second's length byte says 9 (the place
  // kept follows them).
  EXPECT_EQ(std::string(bytes.begin() + 30 + 13, bytes.begin() + 30 + 24), numbered(1));
  EXPECT_EQ(bytes[30 + 24 + 12], 9);
  EXPECT_EQ(std::string(bytes.end() - 31, bytes.end() - 22), "bookmark ");
}

TEST(Bookmarks, TheDescriptionEditorEmptiesTheFindPrompt) {
  const ScriptRun offered = reading(sample_book_dir(), {"f", "\"lamp\"", "Esc", "f"});
  EXPECT_EQ(cells(offered.text[2], 9, 4), "lamp");
  const ScriptRun emptied =
      reading(sample_book_dir(), {"f", "\"lamp\"", "Esc", "b", "a", "Enter", "\"x\"", "Enter", "f"});
  EXPECT_EQ(cells(emptied.text[2], 9, 4), "    ");
}

}  // namespace
}  // namespace folian

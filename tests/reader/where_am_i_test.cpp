// The where-am-I line (W): the chapter's title and how far into the chapter
// the top line lies, on the last row until the next key, which is then
// carried out as a command unless it is W or Esc.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "reader_script.h"
#include "support/books.h"

namespace folian {
namespace {

using testing::attrs;
using testing::cell_count;
using testing::cells;
using testing::corpus_book;
using testing::go_to_chapter;
using testing::reading;
using testing::repeat_attr;
using testing::sample_book_dir;
using testing::with;

// The line as it stands on row 24: a run of highlighted cells centred on the
// row that ends in " per cent" (a page may highlight other cells of the row:
// a note's marker).
struct ShownLine {
  int column = -1;
  std::string text;
};

ShownLine shown_line(const ScriptRun& run) {
  const std::string& row = run.attrs[24];
  const std::string words = " per cent";
  for (int used = 54; used >= 12; --used) {
    const int column = (80 - used) / 2;
    if (attrs(row, column, used) != repeat_attr("53", used)) continue;
    const std::string text = cells(run.text[24], column, used);
    if (text.compare(text.size() - words.size(), words.size(), words) == 0) return ShownLine{column, text};
  }
  return ShownLine{};
}

// "T; 45 per cent" split into T and 45; -1 when the line does not read so.
int per_cent_of(const std::string& text, std::string& title) {
  const auto semicolon = text.rfind("; ");
  const std::string words = " per cent";
  if (semicolon == std::string::npos || text.size() < words.size() ||
      text.compare(text.size() - words.size(), words.size(), words) != 0)
    return -1;
  title = text.substr(0, semicolon);
  return std::stoi(text.substr(semicolon + 2));
}

TEST(WhereAmI, ShowsTheTitleAndPerCentCentredOnTheLastRow) {
  const std::vector<std::string> inside(5, "PgDn");
  const ScriptRun page = reading(sample_book_dir(), inside);
  const ScriptRun where = reading(sample_book_dir(), with(inside, {"w"}));
  const ShownLine line = shown_line(where);
  std::string title;
  const int perCent = per_cent_of(line.text, title);
  EXPECT_EQ(title, "Introduction");
  EXPECT_GT(perCent, 0);
  EXPECT_LT(perCent, 100);
  const int used = cell_count(line.text);
  EXPECT_EQ(line.column, (80 - used) / 2);
  // Only the line's cells change.
  EXPECT_EQ(attrs(where.attrs[24], line.column, used), repeat_attr("53", used));
  EXPECT_EQ(cells(where.text[24], 0, line.column), cells(page.text[24], 0, line.column));
  EXPECT_EQ(cells(where.text[24], line.column + used, 80), cells(page.text[24], line.column + used, 80));
  for (int row = 0; row < 24; ++row) EXPECT_EQ(where.text[row], page.text[row]) << row;
  EXPECT_EQ(where.beeps, 0);
}

TEST(WhereAmI, WOrEscLeavesThePageUntouchedAndOtherKeysAreCarriedOut) {
  const std::vector<std::string> inside(3, "PgDn");
  const ScriptRun page = reading(sample_book_dir(), inside);
  for (const char* key : {"w", "Esc"}) {
    const ScriptRun closed = reading(sample_book_dir(), with(inside, {"w", key}));
    EXPECT_EQ(closed.text, page.text) << key;
    EXPECT_EQ(closed.attrs, page.attrs) << key;
    EXPECT_EQ(closed.beeps, 0) << key;
    // The reader goes on as before.
    EXPECT_EQ(reading(sample_book_dir(), with(inside, {"w", key, "PgDn"})).text,
              reading(sample_book_dir(), with(inside, {"PgDn"})).text)
        << key;
  }
  for (const char* key : {"PgDn", "PgUp", "End", "g"}) {
    const ScriptRun carried = reading(sample_book_dir(), with(inside, {"w", key}));
    const ScriptRun direct = reading(sample_book_dir(), with(inside, {key}));
    EXPECT_EQ(carried.text, direct.text) << key;
    EXPECT_EQ(carried.attrs, direct.attrs) << key;
  }
  EXPECT_EQ(reading(sample_book_dir(), with(inside, {"w", "x"})).beeps, 1);
}

// Paging through a whole book with W on every page: each chapter's title
// shows on one run of pages, over which the per cent never falls, and no per
// cent passes 100.
TEST(WhereAmI, PerCentGrowsThroughEachChapterOfTheWholeBook) {
  const auto jekyll = corpus_book("jekyll");
  for (const auto& book : {sample_book_dir(), jekyll}) {
    if (book.empty()) continue;
    std::vector<std::string> keys;
    for (int page = 0; page < 400; ++page) keys = with(keys, {"w", "Esc", "PgDn"});
    ScriptOptions options;
    options.trace = true;
    const ScriptRun run = reading(book, keys, options);
    std::string lastTitle;
    int lastPerCent = -1;
    int chapters = 0;
    std::set<std::string> seen;
    for (std::size_t k = 0; k < run.traced.size(); ++k) {
      const ScriptScreen& screen = run.traced[k];
      if (screen.after != "w") continue;
      ScriptRun shown;
      shown.text = screen.text;
      shown.attrs = screen.attrs;
      std::string title;
      const int perCent = per_cent_of(shown_line(shown).text, title);
      ASSERT_GE(perCent, 0) << book << " " << shown.text[24];
      ASSERT_LE(perCent, 100) << book;
      if (title != lastTitle) {
        ++chapters;
        EXPECT_TRUE(seen.insert(title).second) << book << ": " << title << " again";
        lastTitle = title;
      } else {
        EXPECT_GE(perCent, lastPerCent) << book << " " << title;
      }
      lastPerCent = perCent;
    }
    EXPECT_GE(chapters, 2) << book;
  }
}

// In a chapter longer than a page, its first page stands at 0 per cent and
// its last page (End) well past the middle, still in the same chapter.
TEST(WhereAmI, PerCentIsWithinTheChapterNotTheBook) {
  for (int chapter : {4, 14}) {
    std::string title;
    const ScriptRun last = reading(sample_book_dir(), with(go_to_chapter(chapter), {"End", "w"}));
    const int perCent = per_cent_of(shown_line(last).text, title);
    EXPECT_GT(perCent, 50) << chapter;
    EXPECT_LT(perCent, 100) << chapter;
    std::string firstTitle;
    const ScriptRun first = reading(sample_book_dir(), with(go_to_chapter(chapter), {"End", "Home", "w"}));
    EXPECT_EQ(per_cent_of(shown_line(first).text, firstTitle), 0) << chapter;
    EXPECT_EQ(firstTitle, title) << chapter;
  }
}

}  // namespace
}  // namespace folian

// Whole-book properties of paging: forward and back show the same pages, line
// moves agree with page moves, and any sequence of commands leaves a page
// equal to a fresh re-lay of its top row.
#include <gtest/gtest.h>

#include <random>

#include "layout/book_fixture.h"
#include "layout/book_generator.h"
#include "layout/paging_properties.h"

namespace folian::test {
namespace {

// One layout geometry: left and right margin in columns, and the notes mode 0, 1 or 2.
struct Geometry {
  int left, right, notesMode;
};
// The geometries cover the usual margins, no margins, the widest margins, unequal margins, and
// each notes mode.
const Geometry Geometries[] = {{12, 12, 1}, {0, 0, 2}, {19, 19, 0}, {12, 12, 2}, {3, 17, 0}};

TEST(Paging, ForwardToTheEndAndBackShowsTheSamePagesWithTheRowCacheAndWithoutIt) {
  // Four books × five geometries × cache on and off make forty full walks forward and back.
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    for (const Geometry& g : Geometries) {
      for (const bool rowCache : {true, false}) {
        Reading reading(build_book(generate_book(seed)), g.left, g.right, g.notesMode);
        reading.layout->set_row_cache_enabled(rowCache);
        expect_forward_and_back_agree(reading, "seed " + std::to_string(seed) + " margins " +
                                                   std::to_string(g.left) +
                                                   (rowCache ? "" : " without the cache"));
      }
    }
  }
}

// The page is 25 rows, so 25 line moves must reach the same page and top as one page move.
TEST(Paging, TwentyFiveLinesDownEqualOnePageDown) {
  for (const Geometry& g : Geometries) {
    // Two separate readings of the same book keep layout state from being shared between the two
    // walks.
    Reading lines(build_book(generate_book(7)), g.left, g.right, g.notesMode);
    Reading pages(build_book(generate_book(7)), g.left, g.right, g.notesMode);
    // Three page downs first, so the comparison starts away from the book's first page.
    std::vector<Command> down(3, [](Layout& layout) { return layout.page_down(); });
    std::vector<Command> byLine = down;
    for (int i = 0; i < 25; ++i) byLine.push_back([](Layout& layout) { return layout.line_down(); });
    down.push_back([](Layout& layout) { return layout.page_down(); });
    const Page a = lines.run_from_section(1, byLine).back();
    const Page b = pages.run_from_section(1, down).back();
    EXPECT_TRUE(a == b) << g.left;
    EXPECT_EQ(a.top, b.top);
  }
}

TEST(Paging, EndThenHomeReturnsToTheChaptersFirstPage) {
  Reading reading(build_book(generate_book(3)));
  std::vector<Command> commands(4, [](Layout& layout) { return layout.page_down(); });
  commands.push_back([](Layout& layout) { return layout.chapter_end(); });
  commands.push_back([](Layout& layout) { return layout.chapter_start(); });
  const auto& pages = reading.run_from_section(1, commands);
  Reading fresh(build_book(generate_book(3)));
  // The section of the final page's top is found from its token and remaining count. That
  // section's own first page, laid by a fresh reading, must equal the page that Home returned to.
  const int section = reading.layout->section_of(pages.back().top.tokenNumber, pages.back().top.remaining);
  EXPECT_TRUE(fresh.run_from_section(section).front() == pages.back());
}

TEST(Paging, AnyCommandSequenceLeavesAPageEqualToAFreshRelay) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    // seed % 5 + 1 cycles through generated books 1 to 5, while the walk's seed runs 1 to 30, so
    // each book meets six different walks.
    expect_relay_agrees(build_book(generate_book(seed % 5 + 1)), LayoutSettings{}.chapterFirstSection, seed);
  }
}

}  // namespace
}  // namespace folian::test

// Whole-book properties of paging: forward and back show the same pages, line
// moves agree with page moves, and any sequence of commands leaves a page
// equal to a fresh re-lay of its top row.
#include <gtest/gtest.h>

#include <random>

#include "layout/book_fixture.h"
#include "layout/book_generator.h"

namespace folian::test {
namespace {

struct Geometry {
  int left, right, notesMode;
};
const Geometry Geometries[] = {{12, 12, 1}, {0, 0, 2}, {19, 19, 0}, {12, 12, 2}, {3, 17, 0}};

void drop_repeats(std::vector<Page>& pages) {
  std::vector<Page> kept;
  for (const Page& p : pages)
    if (kept.empty() || !(kept.back() == p) || !(kept.back().top == p.top)) kept.push_back(p);
  pages = kept;
}

std::vector<Page> page_forward_then_back(Reading& reading, std::vector<Page>& back) {
  std::vector<Page> forward;
  bool forwardDone = false;
  std::vector<Command> commands(2000, [&](Layout& layout) {
    if (!forwardDone) {
      forward.push_back(reading.page_now());
      if (layout.page_down()) return true;
      forwardDone = true;
    }
    back.push_back(reading.page_now());
    return layout.page_up();
  });
  reading.run_from_section(1, commands);
  drop_repeats(forward);
  drop_repeats(back);
  return forward;
}

TEST(Paging, ForwardToTheEndAndBackShowsTheSamePages) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    for (const Geometry& g : Geometries) {
      Reading reading(build_book(generate_book(seed)), g.left, g.right, g.notesMode);
      std::vector<Page> back;
      const std::vector<Page> forward = page_forward_then_back(reading, back);
      ASSERT_GT(forward.size(), 10u);
      ASSERT_EQ(back.size(), forward.size()) << "seed " << seed << " margins " << g.left << "," << g.right;
      for (std::size_t i = 0; i < forward.size(); ++i) {
        const Page& b = back[back.size() - 1 - i];
        EXPECT_TRUE(forward[i] == b) << "seed " << seed << " page " << i << " margins " << g.left;
        EXPECT_EQ(forward[i].top, b.top) << "seed " << seed << " page " << i;
      }
    }
  }
}

TEST(Paging, TwentyFiveLinesDownEqualOnePageDown) {
  for (const Geometry& g : Geometries) {
    Reading lines(build_book(generate_book(7)), g.left, g.right, g.notesMode);
    Reading pages(build_book(generate_book(7)), g.left, g.right, g.notesMode);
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
  const int section = reading.layout->section_of(pages.back().top.tokenNumber, pages.back().top.remaining);
  EXPECT_TRUE(fresh.run_from_section(section).front() == pages.back());
}

// Random commands, then the page must equal a fresh re-lay of its top row.
TEST(Paging, AnyCommandSequenceLeavesAPageEqualToAFreshRelay) {
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    const BookBytes book = build_book(generate_book(seed % 5 + 1));
    std::mt19937 random(seed);
    Reading reading(book);
    std::vector<Command> commands;
    for (int i = 0; i < 40; ++i) {
      const int kind = static_cast<int>(random() % 10);
      const int left = static_cast<int>(random() % 20), right = static_cast<int>(random() % 20);
      commands.push_back([kind, left, right, &reading](Layout& layout) {
        switch (kind) {
          case 0:
          case 1:
            return layout.page_down();
          case 2:
            return layout.line_down();
          case 3:
            return layout.line_up();
          case 4:
            return layout.page_up();
          case 5:
            return layout.chapter_start();
          case 6:
            return layout.chapter_end();
          case 7:
            reading.settings.notesMode = static_cast<std::uint8_t>((reading.settings.notesMode + 1) % 3);
            return layout.relay_at_top();
          case 8: {
            layout.apply_margins(left, right);
            reading.screen->clear_reading_area(BLANK_CELL);
            const TextPosition top = layout.row_starts()[0];
            layout.set_margins_changed((top.flags & LayoutFlags::ContinuationLine) != 0);
            layout.set_margins_changed_in_note((top.style & StyleBits::Notes) != 0);
            return layout.relay_at_top();
          }
          default:
            reading.settings.plainCharacters = !reading.settings.plainCharacters;
            return layout.relay_at_top();
        }
      });
    }
    reading.run_from_section(1, commands);
    const Page shown = reading.page_now();
    Reading fresh(book, reading.layout->left_margin(),
                  80 - reading.layout->left_margin() - reading.layout->text_width(),
                  reading.settings.notesMode);
    fresh.settings.plainCharacters = reading.settings.plainCharacters;
    const TextPosition top = shown.top;
    const auto& relaid = fresh.run_from_section(1, {[top](Layout& layout) {
                                                  layout.row_starts()[0] = top;
                                                  return layout.relay_at_top();
                                                }});
    ASSERT_EQ(relaid.size(), 2u) << seed;
    EXPECT_TRUE(relaid[1] == shown) << "seed " << seed;
    if (!(relaid[1] == shown)) {
      for (int r = 0; r < 25; ++r) {
        if (relaid[1].rows[r] != shown.rows[r]) {
          ADD_FAILURE() << "row " << r << "\n  shown  [" << shown.rows[r] << "]\n  relaid ["
                        << relaid[1].rows[r] << "]";
          break;
        }
      }
    }
  }
}

}  // namespace
}  // namespace folian::test

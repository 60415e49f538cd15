// Whole-book paging properties shared by the generated-book and corpus tests.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "layout/book_fixture.h"

namespace folian::test {

inline void drop_repeats(std::vector<Page>& pages) {
  std::vector<Page> kept;
  // A page is dropped only when it equals the page kept just before it and also has the same top
  // position, so only back-to-back repeats collapse; a page that shows the same rows but starts at
  // another text position is kept.
  for (const Page& p : pages)
    if (kept.empty() || !(kept.back() == p) || !(kept.back().top == p.top)) kept.push_back(p);
  pages = kept;
}

// Pages down to the end of the book, then up to its start: the pages met on
// the way back are the pages met on the way forward.
inline void expect_forward_and_back_agree(Reading& reading, const std::string& label,
                                          int commandsMax = 3'000) {
  // The lambda's captures are references, so the flag and both lists are shared by all commandsMax
  // copies of the command. forward gets the page seen before each page_down, and back gets the
  // page seen before each page_up.
  std::vector<Page> forward, back;
  bool forwardDone = false;
  std::vector<Command> commands(static_cast<std::size_t>(commandsMax), [&](Layout& layout) {
    if (!forwardDone) {
      forward.push_back(reading.page_now());
      // When page_down fails, the same call records the last page into back as well, then starts
      // paging up. So the last page ends forward and begins back.
      if (layout.page_down()) return true;
      forwardDone = true;
    }
    back.push_back(reading.page_now());
    // If the run calls more commands after page_up fails at the start, each one records the first
    // page again, and drop_repeats collapses them.
    return layout.page_up();
  });
  reading.run_from_section(1, commands);
  drop_repeats(forward);
  drop_repeats(back);
  // More than three distinct pages are required, so that a book of one or two pages cannot pass
  // trivially.
  ASSERT_GT(forward.size(), 3u) << label;
  ASSERT_EQ(back.size(), forward.size()) << label;
  int failures = 0;
  // At most three differing pages are reported, which keeps the output of a broken layout short.
  for (std::size_t i = 0; i < forward.size() && failures < 3; ++i) {
    // back was recorded in reverse order. With forward P0..P4, back holds P4..P0, so i = 0 pairs
    // forward P0 with back[4], which is P0.
    const Page& b = back[back.size() - 1 - i];
    if (forward[i] == b && forward[i].top == b.top) continue;
    ++failures;
    std::string rows;
    for (std::size_t r = 0; r < b.rows.size(); ++r) {
      // Only rows whose text or attributes differ are listed, but the report prints their text
      // only.
      if (b.rows[r] != forward[i].rows[r] || b.attrs[r] != forward[i].attrs[r]) {
        rows += "\n  row " + std::to_string(r) + " forward [" + forward[i].rows[r] + "]\n         back    [" +
                b.rows[r] + "]";
      }
    }
    ADD_FAILURE() << label << ": page " << i << " differs going back" << rows;
  }
}

// A random sequence of commands (movement, notes mode, margins, plain
// characters), then the page must equal a fresh re-lay of its top row.
// The page is compared with a re-lay that lays its section from the start
// (no row-start cache), which is how re-lays are defined.
inline void expect_relay_agrees(const BookBytes& book, const ChapterFirstSection& chapters,
                                std::uint32_t seed, bool rowCache = true) {
  // A seeded generator makes every failure reproducible from the seed printed in its message.
  std::mt19937 random(seed);
  Reading reading(book);
  reading.layout->set_row_cache_enabled(rowCache);
  reading.settings.chapterFirstSection = chapters;
  std::vector<Command> commands;
  for (int i = 0; i < 40; ++i) {
    // Kind 0 to 9. Page down takes two of the ten kinds, so the walk drifts toward the end of the
    // book.
    const int kind = static_cast<int>(random() % 10);
    // The margins are drawn on every step, whatever the kind, so each step consumes the same
    // number of draws.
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
          // The notes mode cycles 0, 1, 2, 0; only the re-lay at the top shows the change.
          reading.settings.notesMode = static_cast<std::uint8_t>((reading.settings.notesMode + 1) % 3);
          return layout.relay_at_top();
        case 8: {
          layout.apply_margins(left, right);
          reading.screen->clear_reading_area(BLANK_CELL);
          const TextPosition top = layout.row_starts()[0];
          // Before the re-lay, the layout is told whether the top row is a continuation line and
          // whether it lies in a note.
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
  // The fresh reading must use the same geometry. Its right margin is rebuilt from the left margin
  // and the text width: if ScreenColumns is 80, left 12 and width 56 give right 12.
  const int left = reading.layout->left_margin();
  Reading fresh(book, left, ScreenColumns - left - reading.layout->text_width(), reading.settings.notesMode);
  fresh.layout->set_row_cache_enabled(false);
  fresh.settings.chapterFirstSection = chapters;
  // Plain characters and the chapter table change what is laid, so they are copied along with the
  // notes mode.
  fresh.settings.plainCharacters = reading.settings.plainCharacters;
  const TextPosition top = shown.top;
  const auto& relaid = fresh.run_from_section(1, {[top](Layout& layout) {
                                                // Writing the shown top into row 0's start and
                                                // re-laying lays that one page from exactly where
                                                // the shown page began.
                                                layout.row_starts()[0] = top;
                                                return layout.relay_at_top();
                                              }});
  // Two pages are expected: the first page of section 1, then the re-laid page.
  ASSERT_EQ(relaid.size(), 2u) << seed;
  // The pages must match by == only; top is not compared here. On a mismatch, only the first
  // differing row is reported.
  if (relaid[1] == shown) return;
  for (std::size_t r = 0; r < shown.rows.size(); ++r) {
    if (relaid[1].rows[r] == shown.rows[r] && relaid[1].attrs[r] == shown.attrs[r]) continue;
    ADD_FAILURE() << "seed " << seed << " row " << r << "\n  shown  [" << shown.rows[r] << "]\n  relaid ["
                  << relaid[1].rows[r] << "]";
    return;
  }
}

}  // namespace folian::test

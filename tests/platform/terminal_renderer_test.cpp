#include "platform/hosts/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/hosts/script/script_host.h"
#include "vt_screen.h"

namespace folian {
namespace {

struct Screen {
  ScriptHost host{std::vector<ScriptStep>{}};
  Pc pc{host, PcConfig{}};
  CharacterMap map;
  TerminalRenderer renderer;

  explicit Screen(RendererOptions options = RendererOptions{}) : renderer(map, options) {
    pc.set_mode(3);
    pc.set_cursor_type(0x20, 0);
  }
  std::string frame() {
    std::string out;
    renderer.render(DisplayView::of(pc), out);
    return out;
  }
  ScreenCell& cell(int row, int column) { return pc.text_memory()[row * ScreenColumns + column]; }
};

TEST(TerminalRenderer, AChangedCellSendsOnlyThatCell) {
  Screen screen;
  const std::string first = screen.frame();
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(screen.frame(), "");  // nothing changed: nothing sent
  screen.cell(3, 10).ch = 'X';
  const std::string change = screen.frame();
  // The blank page set only a black background: the ink comes with the first letter.
  EXPECT_EQ(change, "\x1b[4;11H\x1b[38;2;170;170;170mX");
  screen.cell(3, 11) = ScreenCell{0xC9, 0x1E};
  EXPECT_EQ(screen.frame(), "\x1b[38;2;255;255;85;48;2;0;0;170m\xe2\x95\x94");
}

TEST(TerminalRenderer, ColoursAreResolvedThroughTheDacAtDrawTime) {
  Screen screen;
  screen.cell(0, 0) = ScreenCell{'A', 0x19};
  screen.frame();
  // Slot 9 goes through palette register 9 (0x39 by default) to DAC slot 0x39.
  screen.pc.set_dac(0x39, Rgb6{63, 0, 0});
  const std::string change = screen.frame();
  EXPECT_NE(change.find("38;2;255;0;0"), std::string::npos);
  EXPECT_NE(change.find("\x1b[1H"), std::string::npos);
  EXPECT_EQ(change.find("\x1b[1;2H"), std::string::npos);  // cells in other colours stay
}

TEST(TerminalRenderer, TheWindowFollowsTheStartAddressAndTheTerminalSize) {
  Screen screen;
  screen.renderer.resize(30, 100);
  screen.cell(25, 0).ch = 'Z';  // row 25 of the reading area
  screen.pc.crtc_set_start_address(80);
  const std::string frame = screen.frame();
  EXPECT_NE(frame.find("\x1b[27;11H"),
            std::string::npos);  // centred: origin row 2, column 10; row 24 shows row 25
  EXPECT_NE(frame.find("Z"), std::string::npos);
  screen.renderer.resize(23, 80);
  EXPECT_TRUE(screen.renderer.too_small());
  EXPECT_NE(screen.frame().find("at least 80 x 24"), std::string::npos);
  screen.renderer.resize(25, 80);
  EXPECT_FALSE(screen.renderer.too_small());
  EXPECT_NE(screen.frame().find("\x1b[2J"), std::string::npos);
}

TEST(TerminalRenderer, BlinkAndTheCursorShapeAreSent) {
  Screen screen;
  screen.cell(1, 44) = ScreenCell{'c', 0x8E};
  screen.pc.set_cursor_type(13, 14);
  screen.pc.set_cursor_position(2, 5);
  const std::string frame = screen.frame();
  EXPECT_NE(frame.find("\x1b[5;"), std::string::npos);
  EXPECT_NE(frame.find("\x1b[3 q\x1b[3;6H\x1b[?25h"), std::string::npos);
  screen.pc.set_cursor_type(0, 15);
  EXPECT_NE(screen.frame().find("\x1b[1 q"), std::string::npos);
  screen.pc.set_cursor_type(0x20, 0);
  EXPECT_EQ(screen.frame(), "\x1b[?25l");
}

TEST(TerminalRenderer, TheTwoHundredFiftySixColourFallbackPicksTheNearestEntry) {
  EXPECT_EQ(nearest_palette256(Rgb8{0, 0, 0}), 16);
  EXPECT_EQ(nearest_palette256(Rgb8{255, 255, 255}), 231);
  EXPECT_EQ(nearest_palette256(Rgb8{255, 0, 0}), 196);
  EXPECT_EQ(nearest_palette256(Rgb8{128, 128, 128}), 244);
  EXPECT_EQ(colour_depth_from("truecolor"), ColourDepth::TrueColour);
  EXPECT_EQ(colour_depth_from("24bit"), ColourDepth::TrueColour);
  EXPECT_EQ(colour_depth_from(nullptr), ColourDepth::Palette256);
}

// Text memory as a book's pages: rows of words in the text and italics
// colours, some rows blank, so that whole rows repeat as they do on a page.
void fill_book(Pc& pc, std::mt19937& random) {
  ScreenCell* cells = pc.text_memory();
  for (std::size_t row = 0; row < TextMemoryCells / ScreenColumns; ++row) {
    const bool blank = random() % 6 == 0;
    const int margin = static_cast<int>(random() % 4);
    const int end = ScreenColumns - static_cast<int>(random() % 30);
    for (int column = 0; column < ScreenColumns; ++column) {
      ScreenCell& cell = cells[row * ScreenColumns + static_cast<std::size_t>(column)];
      const bool inText = !blank && column >= margin && column < end && random() % 6 != 0;
      cell.ch = inText ? static_cast<std::uint8_t>('a' + random() % 26) : 0x20;
      cell.attr = random() % 9 == 0 ? 0x78 : 0x79;
    }
  }
}

// One change of the display such as the reader makes: scrolling by lines,
// turning a page, a dialog drawn over the page, a colour changed, the cursor moved.
void change_display(Pc& pc, std::mt19937& random) {
  const int rowsInMemory = static_cast<int>(TextMemoryCells / ScreenColumns);
  int top = pc.start_address() / ScreenColumns;
  switch (random() % 8) {
    case 0:
    case 1:
      top += 1 + static_cast<int>(random() % 3);
      break;
    case 2:
      top -= 1 + static_cast<int>(random() % 3);
      break;
    case 3:
      top += ScreenRows;
      break;
    case 4: {
      const int row = static_cast<int>(random() % ScreenRows);
      for (int column = 1; column < 30; ++column) {
        pc.text_memory()[(static_cast<std::size_t>(top + row) * ScreenColumns +
                          static_cast<std::size_t>(column)) %
                         TextMemoryCells] = ScreenCell{static_cast<std::uint8_t>('A' + column % 26), 0x53};
      }
      break;
    }
    case 5:
      pc.set_dac(static_cast<std::uint8_t>(0x38 + random() % 2),
                 Rgb6{static_cast<std::uint8_t>(random() % 64), static_cast<std::uint8_t>(random() % 64),
                      static_cast<std::uint8_t>(random() % 64)});
      break;
    case 6:
      pc.set_cursor_type(random() % 2 == 0 ? 0x20 : 13, 14);
      pc.crtc_set_cursor_location(static_cast<std::uint16_t>(pc.start_address() + random() % 2000));
      break;
    default:
      pc.text_memory()[(pc.start_address() + random() % 2000) % TextMemoryCells].ch =
          static_cast<std::uint8_t>('a' + random() % 26);
      break;
  }
  const int span = rowsInMemory - ScreenRows;
  top = (top % span + span) % span;
  pc.crtc_set_start_address(static_cast<std::uint16_t>(top * ScreenColumns));
}

TEST(TerminalRenderer, WhatItSendsLeavesTheSameScreenAsAFullRedrawEveryFrame) {
  struct Setup {
    int rows;
    int columns;
    RendererOptions options;
  };
  const Setup setups[] = {
      {25, 80, {ColourDepth::TrueColour, false, true}},  {24, 80, {ColourDepth::Palette256, false, true}},
      {30, 100, {ColourDepth::Palette16, false, false}}, {24, 80, {ColourDepth::None, true, false}},
      {25, 80, {ColourDepth::Palette8, false, true}},    {24, 80, {ColourDepth::TrueColour, true, false}},
  };
  for (const Setup& setup : setups) {
    std::mt19937 random(7);
    Screen screen;
    fill_book(screen.pc, random);
    TerminalRenderer incremental(screen.map, setup.options);
    TerminalRenderer redraw(screen.map, setup.options);
    incremental.resize(setup.rows, setup.columns);
    redraw.resize(setup.rows, setup.columns);
    test::VtScreen terminal(setup.rows, setup.columns, setup.options.backgroundColourErase);
    std::size_t incrementalBytes = 0;
    std::size_t redrawBytes = 0;
    for (int step = 0; step < 400; ++step) {
      change_display(screen.pc, random);
      std::string out;
      incremental.render(DisplayView::of(screen.pc), out);
      terminal.write(out);
      incrementalBytes += out.size();
      out.clear();
      redraw.invalidate();
      redraw.render(DisplayView::of(screen.pc), out);
      redrawBytes += out.size();
      test::VtScreen fresh(setup.rows, setup.columns, setup.options.backgroundColourErase);
      fresh.write(out);
      ASSERT_EQ(incremental.view_top(), redraw.view_top());
      ASSERT_TRUE(terminal.looks_like(fresh)) << "rows " << setup.rows << ", step " << step << ", row 0 "
                                              << terminal.row_text(0) << " / " << fresh.row_text(0);
    }
    EXPECT_LT(incrementalBytes * 2, redrawBytes) << "rows " << setup.rows;
  }
}

TEST(TerminalRenderer, ATwentyFourRowTerminalFollowsTheReading) {
  std::mt19937 random(3);
  Screen screen;
  fill_book(screen.pc, random);
  screen.renderer.resize(24, 80);
  test::VtScreen terminal(24, 80, false);
  auto show = [&] {
    std::string out;
    screen.renderer.render(DisplayView::of(screen.pc), out);
    terminal.write(out);
  };
  auto page_row = [&](int row) {
    std::string text;
    for (int column = 0; column < ScreenColumns; ++column) {
      text += static_cast<char>(
          screen.pc
              .text_memory()[(screen.pc.start_address() + static_cast<std::size_t>(row) * ScreenColumns +
                              static_cast<std::size_t>(column))]
              .ch);
    }
    return text;
  };
  // A new page shows its top 24 rows, and its last row is waiting to be seen.
  for (int row = 0; row < 50; ++row)
    screen.pc.text_memory()[row * ScreenColumns].ch = static_cast<std::uint8_t>('A' + row % 26);
  show();
  EXPECT_EQ(terminal.row_text(0), page_row(0));
  EXPECT_TRUE(screen.renderer.hides_unseen_row());
  // Revealed, the view shows rows 1-24.
  screen.renderer.reveal();
  show();
  EXPECT_EQ(terminal.row_text(23), page_row(24));
  EXPECT_FALSE(screen.renderer.hides_unseen_row());
  // A line forwards: the new line is in view at the bottom.
  screen.pc.crtc_set_start_address(ScreenColumns);
  show();
  EXPECT_EQ(terminal.row_text(23), page_row(24));
  // A line back: the new line is in view at the top.
  screen.pc.crtc_set_start_address(0);
  show();
  EXPECT_EQ(terminal.row_text(0), page_row(0));
  EXPECT_FALSE(screen.renderer.hides_unseen_row());  // seen a moment ago
  // A new page that shares blank rows with the last one, shifted, is a new
  // page: its top is shown and its last row waits to be seen.
  for (int row = 0; row < 50; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      screen.pc.text_memory()[row * ScreenColumns + column].ch =
          row % 3 == 0 ? ' ' : static_cast<std::uint8_t>('a' + (row * 7 + column) % 26);
    }
  }
  show();
  screen.pc.crtc_set_start_address(ScreenRows * ScreenColumns);
  show();
  EXPECT_EQ(screen.renderer.view_top(), 0);
  EXPECT_TRUE(screen.renderer.hides_unseen_row());
  screen.pc.crtc_set_start_address(0);
  show();
  // A cursor on the last row brings it into view.
  screen.pc.set_cursor_type(13, 14);
  screen.pc.crtc_set_cursor_location(24 * ScreenColumns + 5);
  show();
  EXPECT_EQ(screen.renderer.view_top(), 1);
}

}  // namespace
}  // namespace folian

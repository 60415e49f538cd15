/*
 * Exercises Screen's drawing on emulated text memory: row writes, the second page, message boxes,
 * the saved area, box frames, digits and attribute-only bars. Most cases first fill memory with a
 * pattern, so any cell written or restored wrongly differs from the copy taken before. Cells are
 * read through screen.cell or raw text memory at 80 per row.
 */
#include <gtest/gtest.h>

#include <string>

#include "machine.h"

namespace folian::test {
namespace {

constexpr std::uint8_t FrameAttr = 0x06;

TEST(WriteRow, CopiesCountCellsThenBlanksTheRestOfTheWidth) {
  struct Case {
    int count, width;
  };
  // Count 0 only blanks. Count 80 with width 80 fills all of row 30, past the 25 visible rows.
  const Case cases[] = {{0, 10}, {10, 10}, {3, 7}, {80, 80}};
  for (const Case& c : cases) {
    Machine m;
    m.fill_pattern();
    const auto before = m.text_memory();
    ScreenCell source[80];
    for (int i = 0; i < 80; ++i) source[i] = ScreenCell{static_cast<std::uint8_t>('a' + i % 26), 0x09};
    // column = 80 - width, so each run ends on the row's last column.
    const int row = 30, column = 80 - c.width;
    m.screen.write_row(row, column, source, c.count, c.width);
    const auto after = m.text_memory();
    for (int i = 0; i < static_cast<int>(TextMemoryBytes / 2); ++i) {
      // The offset from the run's start in linear memory; only offsets below width may change.
      const int offset = i - (row * 80 + column);
      ScreenCell expected = before[i];
      if (offset >= 0 && offset < c.count)
        expected = source[offset];
      else if (offset >= c.count && offset < c.width)
        expected = BLANK_CELL;
      ASSERT_EQ(after[i], expected) << "count " << c.count << " width " << c.width << " cell " << i;
    }
  }
}

TEST(Pages, SwappingSendsDrawingToTheHelpPageAndClearsKeepToTheReadingArea) {
  Machine m;
  m.fill_pattern();
  m.screen.swap_pages();
  m.screen.write_text(24, 69, "1.56 JUL95", 10, 0x05);
  EXPECT_EQ(m.pc.text_memory()[HelpPageOffset / 2 + 24 * 80 + 69], (ScreenCell{'1', 0x05}));
  m.screen.clear_below_screen();
  m.screen.swap_pages();
  // The write went to the help page only, so row 24 column 69 still shows the pattern on page 0.
  EXPECT_EQ(m.screen.cell(24, 69)->ch, 'A' + (24 * 80 + 69) % 26);  // page 0 untouched by that write
  EXPECT_NE(*m.screen.cell(24, 79), BLANK_CELL);
  // clear_below_screen was called while swapped. It blanks rows 25 up to ReadingAreaRows counted
  // from the start of text memory, and the cell after that range keeps its pattern.
  for (int i = 25 * 80; i < ReadingAreaRows * 80; ++i) ASSERT_EQ(m.pc.text_memory()[i], BLANK_CELL);
  EXPECT_EQ(m.pc.text_memory()[ReadingAreaRows * 80 + 5].ch, 'A' + (ReadingAreaRows * 80 + 5) % 26);
}

TEST(MessageBox, SeventyCharactersCoverColumnsOneToSeventyFourAndAreRestoredExactly) {
  Machine m;
  m.fill_pattern();
  const auto before = m.text_memory();
  const std::string text(70, 'x');
  std::vector<ScreenCell> shown;
  m.host.onIdle = [&](Pc& pc) {
    if (shown.empty()) shown = m.text_memory();
    pc.push_key(KeyPress{0x1C, 0x0D});
  };
  // A width of 74 at column 1 puts the frame on columns 1 and 74, a space on 2 and 73, and the 70
  // characters on 3 to 72. With these flags the box beeps once, waits, returns the key and
  // restores the screen.
  const MessageResult result = m.screen.show_message(BoxedText{74, 70, text.c_str()}, 1, 1, true, false);
  EXPECT_FALSE(result.kept);
  EXPECT_EQ(result.key, (KeyPress{0x1C, 0x0D}));
  EXPECT_EQ(m.host.speakerOnEvents, 1);
  EXPECT_EQ(m.text_memory(), before);

  ASSERT_FALSE(shown.empty());
  auto at = [&](int row, int column) { return shown[static_cast<std::size_t>(row * 80 + column)]; };
  EXPECT_EQ(at(1, 1), (ScreenCell{0xC9, FrameAttr}));
  EXPECT_EQ(at(1, 74), (ScreenCell{0xBB, FrameAttr}));
  EXPECT_EQ(at(2, 1), (ScreenCell{0xBA, FrameAttr}));
  EXPECT_EQ(at(2, 2), (ScreenCell{' ', FrameAttr}));
  EXPECT_EQ(at(2, 3), (ScreenCell{'x', FrameAttr}));
  EXPECT_EQ(at(2, 72), (ScreenCell{'x', FrameAttr}));
  EXPECT_EQ(at(2, 73), (ScreenCell{' ', FrameAttr}));
  EXPECT_EQ(at(2, 74), (ScreenCell{0xBA, FrameAttr}));
  EXPECT_EQ(at(3, 1), (ScreenCell{0xC8, FrameAttr}));
  EXPECT_EQ(at(3, 74), (ScreenCell{0xBC, FrameAttr}));
  for (int row : {0, 4}) EXPECT_EQ(at(row, 1), before[static_cast<std::size_t>(row * 80 + 1)]);
  for (int row = 1; row <= 3; ++row) {
    EXPECT_EQ(at(row, 0), before[static_cast<std::size_t>(row * 80)]);
    EXPECT_EQ(at(row, 75), before[static_cast<std::size_t>(row * 80 + 75)]);
  }
}

TEST(MessageBox, KeptBoxReturnsAtOnceAndStaysUntilRestored) {
  Machine m;
  m.fill_pattern();
  const auto before = m.text_memory();
  m.press(0x1C, 0x0D);
  // With these flags the box neither beeps nor reads a key; it returns kept and stays on rows 21
  // to 23 until restore_area.
  const MessageResult result = m.screen.show_message(BoxedText{14, 10, "Not Found!"}, 21, 1, false, true);
  EXPECT_TRUE(result.kept);
  EXPECT_TRUE(m.pc.key_waiting());  // no key was read
  EXPECT_EQ(m.host.speakerOnEvents, 0);
  EXPECT_EQ(m.chars(22, 1, 14), "\xBA Not Found! \xBA");
  m.screen.restore_area();
  EXPECT_EQ(m.text_memory(), before);
}

TEST(SaveArea, ASecondSaveReplacesTheFirst) {
  Machine m;
  m.fill_pattern();
  const auto before = m.text_memory();
  m.screen.save_area(1, 1, 3, 20);
  // Arguments go row, column, rows, columns, so this saves rows 10 to 22, columns 5 to 34.
  m.screen.save_area(10, 5, 23 - 10, 30);
  m.screen.fill_cells(Screen::row_offset(1), 80 * 23, BLANK_CELL);
  m.screen.restore_area();
  const auto after = m.text_memory();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const auto i = static_cast<std::size_t>(row * 80 + column);
      const bool second = row >= 10 && row < 23 && column >= 5 && column < 35;
      const bool cleared = row >= 1 && row < 24;
      // Only the second area comes back; the first area stays blank, so the saves do not stack.
      ASSERT_EQ(after[i], second || !cleared ? before[i] : BLANK_CELL) << row << "," << column;
    }
  }
}

TEST(Box, LineOfWidthMinusThreeHasNoFillAndShorterLinesAreFilled) {
  Machine m;
  m.screen.box_top(5, 10, 10);
  // With width 10, a 7-character line exactly fills the space between the border and its blank.
  // The 2-character line is padded with spaces.
  m.screen.box_line("1234567", 7, 10);
  m.screen.box_line("ab", 2, 10);
  m.screen.box_bottom();
  EXPECT_EQ(m.chars(5, 10, 10), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(m.chars(6, 10, 10), "\xBA 1234567\xBA");
  EXPECT_EQ(m.chars(7, 10, 10),
            "\xBA"
            " ab     \xBA");
  EXPECT_EQ(m.chars(8, 10, 10), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  for (int row = 5; row <= 8; ++row) {
    for (int column = 10; column < 20; ++column) ASSERT_EQ(m.screen.cell(row, column)->attr, FrameAttr);
  }
  // The cell right of the box keeps a space with attribute 0x07.
  EXPECT_EQ(*m.screen.cell(6, 20), (ScreenCell{0x20, 0x07}));
}

TEST(Box, ACellColouredAfterTheTopFrameKeepsItsColourOnEveryLineUntilTheBottomFrame) {
  Machine m;
  m.screen.box_top(1, 1, 20);
  // The attribute set in the row buffer carries onto each box_line until box_bottom. Both the
  // bottom frame and a new box_top draw in the plain frame attribute.
  m.screen.row_buffer()[2].attr = 0x04;
  m.screen.box_line("Add", 3, 20);
  m.screen.box_line("Delete", 6, 20);
  m.screen.box_bottom();
  for (int row : {2, 3}) {
    EXPECT_EQ(m.screen.cell(row, 3)->attr, 0x04);
    EXPECT_EQ(m.screen.cell(row, 4)->attr, FrameAttr);
  }
  EXPECT_EQ(m.screen.cell(4, 3)->attr, FrameAttr);
  m.screen.box_top(10, 1, 20);
  m.screen.box_line("Next", 4, 20);
  EXPECT_EQ(m.screen.cell(11, 3)->attr, FrameAttr);
}

TEST(Numbers, TwoDigitsKeepTheLeadingZeroAndNumbersWriteOnlyTheirDigits) {
  ScreenCell cells[4];
  Screen::put_two_digits(cells, 7, 0x05);
  EXPECT_EQ(cells[0], (ScreenCell{'0', 0x05}));
  EXPECT_EQ(cells[1], (ScreenCell{'7', 0x05}));

  struct Case {
    int value;
    const char* digits;
  };
  // 109 needs three digits and 0 one; cells after the digits keep their '.'.
  const Case cases[] = {{0, "0"}, {7, "7"}, {42, "42"}, {99, "99"}, {100, "100"}, {109, "109"}};
  for (const Case& c : cases) {
    // Each cell has its own attribute so the check can show that put_number changes characters
    // only.
    ScreenCell row[4] = {{'.', 0x31}, {'.', 0x32}, {'.', 0x33}, {'.', 0x34}};
    Screen::put_number(row, c.value);
    std::string shown;
    for (const ScreenCell& cell : row) shown.push_back(static_cast<char>(cell.ch));
    EXPECT_EQ(shown, std::string(c.digits) + std::string(4 - std::string(c.digits).size(), '.')) << c.value;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row[i].attr, 0x31 + i);
  }
}

TEST(Bars, PaintOnlyAttributes) {
  Machine m;
  m.fill_pattern();
  const std::string text = m.chars(4, 0, 80);
  // The bar colours columns 3 to 47. The hotkey bar gives column 50 its first attribute and the
  // next 5 cells, 51 to 55, the second.
  m.screen.paint_bar(4, 3, 45, 0x53);
  m.screen.paint_hotkey_bar(4, 50, 5, 0x60, 0x53);
  EXPECT_EQ(m.chars(4, 0, 80), text);
  EXPECT_NE(m.screen.cell(4, 2)->attr, 0x53);
  EXPECT_EQ(m.screen.cell(4, 47)->attr, 0x53);
  EXPECT_NE(m.screen.cell(4, 48)->attr, 0x53);
  EXPECT_EQ(m.screen.cell(4, 50)->attr, 0x60);
  EXPECT_EQ(m.screen.cell(4, 55)->attr, 0x53);
  EXPECT_NE(m.screen.cell(4, 56)->attr, 0x53);
}

}  // namespace
}  // namespace folian::test

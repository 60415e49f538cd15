// The text screen toolkit every dialog shares: row writes with blank fill,
// clears, frame boxes built row by row, the one save slot, message boxes,
// highlight bars and small number writers. All of it writes straight into the
// emulated text video memory, into the current page.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "folian_limits.h"
#include "platform/pc.h"

namespace folian {

class Input;

inline constexpr ScreenCell BLANK_CELL{0x20, 0x79};

// A message record: box width (text length + 4), text length, text.
struct BoxedText {
  std::uint8_t width;
  std::uint8_t length;
  const char* text;
};

// The text cursor: a block (scan lines 0-13) in insert mode, an underline
// (11-13) in overwrite mode, hidden whenever no edit runs.
enum class CursorShape : std::uint8_t { Block, Underline, Hidden };

// The key that closed a message box; `kept` when the box stays on screen.
struct MessageResult {
  KeyPress key;
  bool kept = false;
};

class Screen {
 public:
  // Starts with the reading area as the current page and the help page as
  // the other page.
  explicit Screen(Pc& pc);

  // The two page references: the current page (all drawing goes there) and
  // the other page. Start-up sets them to the reading area and the help page.
  void set_pages(ScreenCell* current, ScreenCell* other);
  void swap_pages();
  ScreenCell* current_page() { return current_; }
  ScreenCell* other_page() { return other_; }

  static int row_offset(int row) { return row * RowBytes; }
  // Copies `count` cells to (row, column), then BLANK_CELL up to `width` cells.
  void write_row(int row, int column, const ScreenCell* source, int count, int width);
  void fill_cells(std::size_t byteOffset, int count, ScreenCell value);
  // Both clears act on the reading area itself, whichever page is current.
  void clear_reading_area(ScreenCell value);  // 179 rows
  void clear_below_screen();                  // rows 25-178, BLANK_CELL

  void save_area(int top, int left, int height, int width);
  void restore_area();

  void box_top(int row, int column, int width);
  void box_line(const char* text, int length, int lineWidth);
  void box_bottom();
  std::array<ScreenCell, ScreenColumns>& row_buffer() { return rowBuffer_; }

  // Draws the three-row box at (row, column); beeps when asked; unless kept,
  // waits for a key (read_key), restores the rectangle and returns that key.
  MessageResult show_message(const BoxedText& message, int row, int column, bool beep, bool keep);

  void paint_bar(int row, int column, int count, std::uint8_t attr);
  void paint_hotkey_bar(int row, int column, int count, std::uint8_t hotkeyAttr, std::uint8_t restAttr);
  // The cell writers below take a cell of the current page or of the row
  // buffer. They do not mark the display changed: every wait for a key or a
  // tick does (Input), and a host compares frames anyway.
  static void put_text(ScreenCell* first, const char* text, int length);
  static void put_text_attr(ScreenCell* first, const char* text, int length, std::uint8_t attr);
  void write_text(int row, int column, const char* text, int length, std::uint8_t attr);
  static void put_two_digits(ScreenCell* first, int value, std::uint8_t attr);
  static void put_number(ScreenCell* first, int value);

  // A cell of the current page.
  ScreenCell* cell(int row, int column) { return current_ + row * ScreenColumns + column; }

  // The text cursor, through the video BIOS: shape and place on display page 0.
  void set_cursor_shape(CursorShape shape);
  void place_cursor(int row, int column);

  void attach_input(Input* input) { input_ = input; }

 private:
  bool span_in_text_memory(const ScreenCell* first, std::size_t cells) const;

  Pc& pc_;
  Input* input_ = nullptr;
  ScreenCell* current_ = nullptr;
  ScreenCell* other_ = nullptr;
  std::array<ScreenCell, ScreenColumns> rowBuffer_{};
  struct {
    int row = 0, column = 0, frameWidth = 0, lineWidth = 0;
  } boxCursor_;
  struct {
    int top = 0, left = 0, height = 0, width = 0;
    std::array<ScreenCell, SaveAreaBytes / 2> cells{};
  } saved_;
};

}  // namespace folian

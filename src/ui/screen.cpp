/*
 * Writes text-mode cells into the emulated video memory. Most drawing goes through cell(), which
 * addresses the current page. The exceptions are the two clears, which use the start of text
 * memory directly. Frame boxes are built in the row buffer: box_top records where the box is, and
 * each box_line and box_bottom advances one row from there. save_area and restore_area share a
 * single slot. show_message combines a save, a three-row box and a key wait. The bar painters
 * change attributes only, and put_text changes characters only.
 */
#include "ui/screen.h"

#include <cassert>

#include "ui/input.h"

namespace folian {

namespace {

constexpr std::uint8_t FrameAttr = 0x06;
constexpr std::uint8_t FrameTopLeft = 0xC9;
constexpr std::uint8_t FrameHorizontal = 0xCD;
constexpr std::uint8_t FrameTopRight = 0xBB;
constexpr std::uint8_t FrameVertical = 0xBA;
constexpr std::uint8_t FrameBottomLeft = 0xC8;
constexpr std::uint8_t FrameBottomRight = 0xBC;

constexpr int ReadingAreaCells = ReadingAreaRows * ScreenColumns;   // 14,320
// A cell is two bytes, a character and an attribute, so byte sizes and offsets are halved to count
// cells.
constexpr int SavedCellsMax = static_cast<int>(SaveAreaBytes / 2);  // 1,920

}  // namespace

// The other page starts HelpPageOffset bytes into text memory, converted to a cell offset.
Screen::Screen(Pc& pc) : pc_(pc), current_(pc.text_memory()), other_(pc.text_memory() + HelpPageOffset / 2) {}

bool Screen::span_in_text_memory(const ScreenCell* first, std::size_t cells) const {
  const ScreenCell* begin = pc_.text_memory();
  const ScreenCell* end = begin + TextMemoryBytes / 2;
  // The start may equal the end, so an empty span at the very end passes. The count is checked
  // against the cells remaining, which avoids forming a pointer past the end.
  return first >= begin && first <= end && cells <= static_cast<std::size_t>(end - first);
}

void Screen::set_pages(ScreenCell* current, ScreenCell* other) {
  // Each page must hold a full ScreenRows by ScreenColumns screen inside text memory.
  assert(span_in_text_memory(current, ScreenRows * ScreenColumns));
  assert(span_in_text_memory(other, ScreenRows * ScreenColumns));
  current_ = current;
  other_ = other;
}

void Screen::swap_pages() {
  ScreenCell* previous = current_;
  current_ = other_;
  other_ = previous;
}

void Screen::write_row(int row, int column, const ScreenCell* source, int count, int width) {
  // Rows may reach ReadingAreaRows, beyond the visible screen rows.
  assert(row >= 0 && row < ReadingAreaRows);
  assert(column >= 0 && count >= 0 && count <= width && width <= ScreenColumns - column);
  ScreenCell* destination = cell(row, column);
  assert(span_in_text_memory(destination, static_cast<std::size_t>(width)));
  for (int i = 0; i < count; ++i) destination[i] = source[i];
  // E.g. count 3 and width 5 copy three cells and blank two.
  for (int i = count; i < width; ++i) destination[i] = BLANK_CELL;
  pc_.touch_display();
}

void Screen::fill_cells(std::size_t byteOffset, int count, ScreenCell value) {
  assert(byteOffset % 2 == 0 && count >= 0);
  // The offset is in bytes from the current page and must be even, so it lands on a cell boundary.
  ScreenCell* first = current_ + byteOffset / 2;
  assert(span_in_text_memory(first, static_cast<std::size_t>(count)));
  for (int i = 0; i < count; ++i) first[i] = value;
  pc_.touch_display();
}

// Both clears name the reading area itself, whichever page is current.
void Screen::clear_reading_area(ScreenCell value) {
  ScreenCell* area = pc_.text_memory();
  for (int i = 0; i < ReadingAreaCells; ++i) area[i] = value;
  pc_.touch_display();
}

void Screen::clear_below_screen() {
  ScreenCell* area = pc_.text_memory();
  // Starts at the first cell after the visible screen rows and blanks the rest of the reading
  // area.
  for (int i = ScreenRows * ScreenColumns; i < ReadingAreaCells; ++i) area[i] = BLANK_CELL;
  pc_.touch_display();
}

// There is one slot, so a second save replaces the first rectangle. Cells are stored row by row
// from the current page.
void Screen::save_area(int top, int left, int height, int width) {
  assert(top >= 0 && left >= 0 && height >= 0 && width >= 0);
  assert(height * width <= SavedCellsMax);
  assert(left + width <= ScreenColumns && top + height <= ReadingAreaRows);
  saved_.top = top;
  saved_.left = left;
  saved_.height = height;
  saved_.width = width;
  int next = 0;
  for (int k = 0; k < height; ++k) {
    const ScreenCell* from = cell(top + k, left);
    for (int i = 0; i < width; ++i) saved_.cells[static_cast<std::size_t>(next++)] = from[i];
  }
}

// Writes back to the current page at the saved position. Before any save the height is 0 and
// nothing is written.
void Screen::restore_area() {
  int next = 0;
  for (int k = 0; k < saved_.height; ++k) {
    ScreenCell* to = cell(saved_.top + k, saved_.left);
    for (int i = 0; i < saved_.width; ++i) to[i] = saved_.cells[static_cast<std::size_t>(next++)];
  }
  pc_.touch_display();
}

void Screen::box_top(int row, int column, int width) {
  assert(width >= 2 && width <= ScreenColumns - column);
  rowBuffer_[0] = {FrameTopLeft, FrameAttr};
  for (int i = 1; i < width - 1; ++i) rowBuffer_[static_cast<std::size_t>(i)] = {FrameHorizontal, FrameAttr};
  rowBuffer_[static_cast<std::size_t>(width - 1)] = {FrameTopRight, FrameAttr};
  write_row(row, column, rowBuffer_.data(), width, width);
  // box_line and box_bottom take their row, column and width from this record, so box_top must
  // come first.
  boxCursor_.row = row;
  boxCursor_.column = column;
  boxCursor_.frameWidth = width;
  boxCursor_.lineWidth = width;
}

// The frame cells and the text write characters only: their attributes stay as
// box_top left them in the row buffer, so a caller may colour one cell of every
// line (a hotkey letter) between box_top and the first line.
void Screen::box_line(const char* text, int length, int lineWidth) {
  // Three cells are reserved: the frame and the space before the text, and the closing frame. E.g.
  // lineWidth 10 allows at most 7 characters in cells 2 to 8.
  assert(length >= 0 && length <= lineWidth - 3);
  // The row advances before writing, so the first line lands just below the top frame.
  boxCursor_.row += 1;
  boxCursor_.lineWidth = lineWidth;
  rowBuffer_[0].ch = FrameVertical;
  rowBuffer_[1].ch = ' ';
  put_text(&rowBuffer_[2], text, length);
  // Only the padding cells between the text and the closing frame get a full cell (space and frame
  // attribute).
  for (int i = length + 2; i <= lineWidth - 2; ++i)
    rowBuffer_[static_cast<std::size_t>(i)] = {' ', FrameAttr};
  rowBuffer_[static_cast<std::size_t>(lineWidth - 1)].ch = FrameVertical;
  write_row(boxCursor_.row, boxCursor_.column, rowBuffer_.data(), lineWidth, lineWidth);
}

void Screen::box_bottom() {
  // The bottom uses the width given to box_top, not the width of the last line.
  const int width = boxCursor_.frameWidth;
  boxCursor_.row += 1;
  rowBuffer_[0] = {FrameBottomLeft, FrameAttr};
  for (int i = 1; i < width - 1; ++i) rowBuffer_[static_cast<std::size_t>(i)] = {FrameHorizontal, FrameAttr};
  rowBuffer_[static_cast<std::size_t>(width - 1)] = {FrameBottomRight, FrameAttr};
  write_row(boxCursor_.row, boxCursor_.column, rowBuffer_.data(), width, width);
}

MessageResult Screen::show_message(const BoxedText& message, int row, int column, bool beep, bool keep) {
  // A width of length + 4 leaves one padding space after the text, within box_line's limit of
  // width - 3.
  assert(message.width == message.length + 4);
  save_area(row, column, 3, message.width);
  box_top(row, column, message.width);
  box_line(message.text, message.length, message.width);
  box_bottom();
  // An input must be attached unless the box neither beeps nor waits.
  assert(input_ != nullptr || (!beep && keep));
  if (beep) input_->beep();
  // A kept box is not restored, so the slot still holds the rectangle for a later restore_area by
  // the caller.
  if (keep) return MessageResult{KeyPress{}, true};
  const KeyPress key = input_->read_key();
  restore_area();
  return MessageResult{key, false};
}

// Only attributes change; the characters already in the cells stay.
void Screen::paint_bar(int row, int column, int count, std::uint8_t attr) {
  assert(column >= 0 && count >= 0 && count <= ScreenColumns - column);
  ScreenCell* first = cell(row, column);
  for (int i = 0; i < count; ++i) first[i].attr = attr;
  pc_.touch_display();
}

void Screen::paint_hotkey_bar(int row, int column, int count, std::uint8_t hotkeyAttr,
                              std::uint8_t restAttr) {
  // The hotkey cell plus count cells must fit on the row.
  assert(column >= 0 && count >= 0 && count + 1 <= ScreenColumns - column);
  ScreenCell* first = cell(row, column);
  first[0].attr = hotkeyAttr;
  for (int i = 1; i <= count; ++i) first[i].attr = restAttr;
  pc_.touch_display();
}

void Screen::put_text(ScreenCell* first, const char* text, int length) {
  for (int i = 0; i < length; ++i) first[i].ch = static_cast<std::uint8_t>(text[i]);
}

void Screen::put_text_attr(ScreenCell* first, const char* text, int length, std::uint8_t attr) {
  for (int i = 0; i < length; ++i) first[i] = {static_cast<std::uint8_t>(text[i]), attr};
}

// This goes through the shared row buffer, so calling it between box_top and box_line replaces the
// attributes that box_line relies on.
void Screen::write_text(int row, int column, const char* text, int length, std::uint8_t attr) {
  assert(length >= 0 && length <= ScreenColumns);
  put_text_attr(rowBuffer_.data(), text, length, attr);
  write_row(row, column, rowBuffer_.data(), length, length);
}

// Always two cells with a leading zero, e.g. 7 gives "07".
void Screen::put_two_digits(ScreenCell* first, int value, std::uint8_t attr) {
  assert(value >= 0 && value <= 99);
  first[0] = {static_cast<std::uint8_t>('0' + value / 10), attr};
  first[1] = {static_cast<std::uint8_t>('0' + value % 10), attr};
}

// Writes one to three characters without a leading zero and leaves the attributes and any cells
// after the number untouched. E.g. 105 has tens 10 and gives "105", 42 gives "42", and 7 gives
// "7".
void Screen::put_number(ScreenCell* first, int value) {
  assert(value >= 0 && value <= 109);
  const int tens = value / 10;
  const auto units = static_cast<std::uint8_t>('0' + value % 10);
  if (tens == 10) {
    first[0].ch = '1';
    first[1].ch = '0';
    first[2].ch = units;
  } else if (tens == 0) {
    first[0].ch = units;
  } else {
    first[0].ch = static_cast<std::uint8_t>('0' + tens);
    first[1].ch = units;
  }
}

void Screen::set_cursor_shape(CursorShape shape) {
  switch (shape) {
    case CursorShape::Block:
      // The two arguments are the cursor's start and end scan lines.
      pc_.set_cursor_type(0, 13);
      break;
    case CursorShape::Underline:
      pc_.set_cursor_type(11, 13);
      break;
    case CursorShape::Hidden:
      pc_.set_cursor_type(0x20, 0);  // bit 5 of the start line hides it
      break;
  }
}

void Screen::place_cursor(int row, int column) {
  // The cursor is limited to the visible screen rows, not the whole reading area.
  assert(row >= 0 && row < ScreenRows && column >= 0 && column < ScreenColumns);
  pc_.set_cursor_position(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
}

}  // namespace folian

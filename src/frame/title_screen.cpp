/*
 * Draws the start-up title screen into the Screen's cells: a background over the reading area, a
 * frame round a box holding title, "by" and author, the years line, and a loading line that
 * draw_title_prompts later overwrites.
 */
#include "frame/title_screen.h"

#include <cstring>

namespace folian {

namespace {

constexpr std::uint8_t BackgroundAttr = 0x02;
constexpr std::uint8_t FrameAttr = 0x50;
constexpr std::uint8_t InsideAttr = 0x26;
constexpr std::uint8_t YearsAttr = 0x06;
constexpr std::uint8_t PromptAttr = 0x05;

constexpr char LoadingLine[] = "Reading in the text; please wait a moment . . .";
constexpr char PromptLine1[] = "Press F1 whenever you are not sure how to control this program;";
constexpr char PromptLine2[] = "press any other key now to begin reading the book.";

// Fills columns first to last inclusive of one row with blanks in `attr`; first above last writes
// nothing.
void fill_run(Screen& screen, int row, int first, int last, std::uint8_t attr) {
  for (int column = first; column <= last; ++column) *screen.cell(row, column) = ScreenCell{0x20, attr};
}

// Writes all N characters of the fixed array, so each line fills its whole field.
template <std::size_t N>
void put_line(Screen& screen, int row, int column, const std::array<char, N>& text, std::uint8_t attr) {
  Screen::put_text_attr(screen.cell(row, column), text.data(), static_cast<int>(N), attr);
}

}  // namespace

void draw_title_screen(Screen& screen, const BookInfo& info) {
  screen.clear_reading_area(ScreenCell{0x20, BackgroundAttr});
  // Rows 4 and 12 are the frame's top and bottom over columns 18 to 62; rows 5 to 11 have two
  // frame columns each side and the inside at 20 to 60.
  fill_run(screen, 4, 18, 62, FrameAttr);
  fill_run(screen, 12, 18, 62, FrameAttr);
  for (int row = 5; row <= 11; ++row) {
    fill_run(screen, row, 18, 19, FrameAttr);
    fill_run(screen, row, 20, 60, InsideAttr);
    fill_run(screen, row, 61, 62, FrameAttr);
  }
  put_line(screen, 6, 22, info.titleLine, InsideAttr);
  Screen::put_text_attr(screen.cell(8, 39), "by", 2, InsideAttr);
  put_line(screen, 10, 31, info.authorLine, InsideAttr);
  put_line(screen, 19, 35, info.yearsLine, YearsAttr);
  screen.write_text(24, 3, LoadingLine, static_cast<int>(std::strlen(LoadingLine)), PromptAttr);
}

void draw_title_prompts(Screen& screen) {
  // The second prompt is longer than the loading line, so it covers it whole.
  screen.write_text(23, 3, PromptLine1, static_cast<int>(std::strlen(PromptLine1)), PromptAttr);
  screen.write_text(24, 3, PromptLine2, static_cast<int>(std::strlen(PromptLine2)), PromptAttr);
}

}  // namespace folian

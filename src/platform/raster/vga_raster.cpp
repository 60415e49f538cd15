/*
 * Turns a DisplayView into RGB pixels. rasterise sizes and zeroes the image for the mode. In text
 * mode it draws cells from font glyphs and attributes, with the cursor drawn over its scan lines;
 * in graphics mode it combines the four planes bit by bit into colour indices. Every colour goes
 * through DisplayView::colour.
 */
#include "platform/raster/vga_raster.h"

namespace folian {

namespace {

void put(Image& image, int x, int y, Rgb8 colour) {
  const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 3;
  image.rgb[at] = colour.red;
  image.rgb[at + 1] = colour.green;
  image.rgb[at + 2] = colour.blue;
}

// The nine dots of one scan line of a glyph: the line-graphics codes repeat
// their eighth dot in the ninth column so frames join up.
std::uint16_t nine_dots(const DisplayView& display, std::uint8_t ch, int line) {
  const std::uint8_t bits = display.font[ch * CellHeightPixels + line];
  const bool lineGraphics = ch >= 0xC0 && ch <= 0xDF;
  // The glyph's eight dots move up to bits 8-1, and bit 0 is the ninth column: line-graphics byte
  // 0x81 gives 0x103, lighting the ninth dot too.
  return static_cast<std::uint16_t>(bits << 1 | (lineGraphics ? (bits & 1) : 0));
}

// The screen row and column of the cursor, or false when it is not on screen.
bool cursor_cell(const DisplayView& display, int& row, int& column) {
  if (display.cursor_hidden()) return false;
  // The cursor position relative to the start address, wrapped: start 80 and cursor 85 give 5,
  // which is row 0, column 5.
  const std::size_t relative =
      (display.cursorLocation + TextMemoryCells - display.startAddress % TextMemoryCells) % TextMemoryCells;
  // A preset row scan can bring one row past the screen into view.
  if (relative >= static_cast<std::size_t>((ScreenRows + 1) * ScreenColumns)) return false;
  row = static_cast<int>(relative / ScreenColumns);
  column = static_cast<int>(relative % ScreenColumns);
  return true;
}

void rasterise_text(const DisplayView& display, Image& image) {
  int cursorRow = -1;
  int cursorColumn = -1;
  const bool cursorShown = cursor_cell(display, cursorRow, cursorColumn);
  const int cursorFirst = display.cursorStart & 0x1F;
  const int cursorLast = display.cursorEnd & 0x1F;
  for (int y = 0; y < TextHeightPixels; ++y) {
    const int scan = y + (display.presetRowScan & 0x1F);
    const int row = scan / CellHeightPixels;
    const int line = scan % CellHeightPixels;
    for (int column = 0; column < ScreenColumns; ++column) {
      const ScreenCell& cell = display.visible_cell(row, column);
      const Rgb8 foreground = display.colour(cell.attr & 0x0F);
      // Only three background bits are used, so the blink bit never changes the picture.
      const Rgb8 background = display.colour((cell.attr >> 4) & 0x07);
      std::uint16_t dots = nine_dots(display, cell.ch, line);
      // The cursor fills all nine dots with the foreground on lines from its start to its end;
      // when start is past end, no line matches.
      if (cursorShown && row == cursorRow && column == cursorColumn && line >= cursorFirst &&
          line <= cursorLast) {
        dots = 0x1FF;
      }
      const int x0 = column * CellWidthPixels;
      for (int dot = 0; dot < CellWidthPixels; ++dot) {
        put(image, x0 + dot, y, ((dots >> (8 - dot)) & 1) != 0 ? foreground : background);
      }
    }
  }
}

void rasterise_planes(const DisplayView& display, Image& image) {
  Rgb8 colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = display.colour(static_cast<std::uint8_t>(i));
  for (int y = 0; y < GraphicsHeightPixels; ++y) {
    for (int x = 0; x < GraphicsWidthPixels; ++x) {
      // Each plane holds one bit per pixel, 640 / 8 = 80 bytes a row. x = 10 reads byte 1 of the
      // row at bit 5, and plane p gives bit p of the colour index.
      const std::size_t offset = static_cast<std::size_t>(y) * (GraphicsWidthPixels / 8) + x / 8;
      const int bit = 7 - (x % 8);
      int index = 0;
      for (int p = 0; p < 4; ++p)
        index |= ((display.planes[static_cast<std::size_t>(p)][offset] >> bit) & 1) << p;
      put(image, x, y, colours[index]);
    }
  }
}

}  // namespace

void rasterise(const DisplayView& display, Image& image) {
  image.width = display.graphics() ? GraphicsWidthPixels : TextWidthPixels;
  image.height = display.graphics() ? GraphicsHeightPixels : TextHeightPixels;
  image.rgb.assign(static_cast<std::size_t>(image.width) * image.height * 3, 0);
  if (display.graphics()) {
    rasterise_planes(display, image);
  } else {
    rasterise_text(display, image);
  }
}

}  // namespace folian

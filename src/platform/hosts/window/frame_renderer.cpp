#include "platform/hosts/window/frame_renderer.h"

#include <array>

#include "platform/raster/vga_raster.h"

namespace folian {

namespace {

constexpr std::uint64_t CursorBlinkFrames = 8;
constexpr std::uint64_t CharacterBlinkFrames = 16;

using Colours = std::array<Pixel, 16>;

Colours colours_of(const DisplayView& display) {
  Colours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = pixel_of(display.colour(static_cast<std::uint8_t>(i)));
  return colours;
}

// Where the cursor's cell lies on the screen, as a cell count from the top
// left (rows 0-25: with a preset row scan a 26th row shows); -1 when hidden.
int cursor_cell(const DisplayView& display, BlinkPhase phase) {
  if (display.cursor_hidden() || !phase.cursorShown) return -1;
  const std::size_t relative =
      (display.cursorLocation + TextMemoryCells - display.startAddress % TextMemoryCells) % TextMemoryCells;
  if (relative >= static_cast<std::size_t>((ScreenRows + 1) * ScreenColumns)) return -1;
  return static_cast<int>(relative);
}

// The nine dots of one scan line of a cell, bit 8 leftmost: the line-graphics
// codes repeat their eighth dot in the ninth column so frames join up.
std::uint32_t nine_dots(const std::uint8_t* font, std::uint8_t ch, int line) {
  const std::uint32_t bits = font[ch * CellHeightPixels + line];
  const bool lineGraphics = ch >= 0xC0 && ch <= 0xDF;
  return bits << 1 | (lineGraphics ? (bits & 1) : 0);
}

void render_scan_line(const DisplayView& display, const Colours& colours, int scan, int cursor,
                      BlinkPhase phase, Pixel* out) {
  const int row = scan / CellHeightPixels;
  const int line = scan % CellHeightPixels;
  const bool cursorLine = cursor >= 0 && cursor / ScreenColumns == row &&
                          line >= (display.cursorStart & 0x1F) && line <= (display.cursorEnd & 0x1F);
  for (int column = 0; column < ScreenColumns; ++column, out += CellWidthPixels) {
    const ScreenCell cell = display.visible_cell(row, column);
    const Pixel foreground = colours[cell.attr & 0x0F];
    const Pixel background = colours[(cell.attr >> 4) & 0x07];
    std::uint32_t dots = nine_dots(display.font, cell.ch, line);
    if ((cell.attr & 0x80) != 0 && !phase.charactersShown) dots = 0;
    if (cursorLine && cursor % ScreenColumns == column) dots = 0x1FF;
    for (int dot = 0; dot < CellWidthPixels; ++dot)
      out[dot] = (dots >> (8 - dot)) & 1 ? foreground : background;
  }
}

void render_text(const DisplayView& display, BlinkPhase phase, Frame& frame) {
  const Colours colours = colours_of(display);
  const int cursor = cursor_cell(display, phase);
  const int shift = display.presetRowScan & 0x1F;
  for (int y = 0; y < TextHeightPixels; ++y) {
    render_scan_line(display, colours, y + shift, cursor, phase,
                     frame.pixels.data() + static_cast<std::size_t>(y) * TextWidthPixels);
  }
}

void render_planes(const DisplayView& display, Frame& frame) {
  const Colours colours = colours_of(display);
  constexpr int BytesPerRow = GraphicsWidthPixels / 8;
  Pixel* out = frame.pixels.data();
  for (int offset = 0; offset < BytesPerRow * GraphicsHeightPixels; ++offset) {
    const std::uint32_t p0 = display.planes[0][offset];
    const std::uint32_t p1 = display.planes[1][offset];
    const std::uint32_t p2 = display.planes[2][offset];
    const std::uint32_t p3 = display.planes[3][offset];
    for (int bit = 7; bit >= 0; --bit) {
      const std::uint32_t index =
          ((p0 >> bit) & 1) | ((p1 >> bit) & 1) << 1 | ((p2 >> bit) & 1) << 2 | ((p3 >> bit) & 1) << 3;
      *out++ = colours[index];
    }
  }
}

}  // namespace

BlinkPhase blink_phase_at(std::uint64_t frame) {
  BlinkPhase phase;
  phase.cursorShown = (frame / CursorBlinkFrames) % 2 == 0;
  phase.charactersShown = (frame / CharacterBlinkFrames) % 2 == 0;
  return phase;
}

void render_frame(const DisplayView& display, BlinkPhase phase, Frame& frame) {
  frame.width = display.graphics() ? GraphicsWidthPixels : TextWidthPixels;
  frame.height = display.graphics() ? GraphicsHeightPixels : TextHeightPixels;
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
  if (display.graphics()) {
    render_planes(display, frame);
  } else {
    render_text(display, phase, frame);
  }
}

}  // namespace folian
